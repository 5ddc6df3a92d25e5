#pragma once
// The grid editor the server builds inside a form with "<GEDIT>" CREATE: an optional caption bar
// with title-bar buttons, a top display grid, the table and a bottom display grid. It frames the
// table's reports as "<GEDIT>" answers and takes the later "<GEDIT>" sub-commands.

#include "core/jvprotocol.h"
#include "core/widgets/FocusWayOut.h"
#include "forms/GridLabel.h"
#include "forms/Trigger.h"

#include <QAction>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <array>

class GridEdit;

class GEdit : public QFrame, public FocusStop
{
    Q_OBJECT
public:
    // Window numbers are GEDITOFFSET + gridNumber, below the file pickers' range: numbers
    // 1..MAXGEDITS-1 are given in turn, then those of grid editors that are gone, the one free
    // longest first.
    static constexpr int GEDITOFFSET = windowRangeStarts[WINDOW_GEDIT];
    static constexpr int MAXGEDITS = 1000;
    static constexpr int MAXCOLUMNS = 25;
    static constexpr int MAXENTRYACTIONS = 33;

    // `fields` is the whole CREATE command; `controller` the session that makes the grid editor,
    // only compared; `formType` the type of the parent form.
    GEdit(QObject *controller, const QStringList &fields, QObject *mainWindow, QWidget *parent,
          int formType);
    ~GEdit() override;

    // The live grid editor with window number `number`; with `session`, one that another session
    // made counts as missing. A miss writes one diagnostic line.
    static GEdit *getGEdit(int number, const QObject *session = nullptr);
    // Asked before construction: false while every number is held by a grid editor that is not
    // yet freed.
    static bool hasFreeNumber();
    // Forgets every grid editor, the list requests and a lowered count of numbers (between test
    // cases).
    static void resetTable();
    // Tests lower the count of numbers (2..MAXGEDITS) to reach its end quickly.
    static void setNumberLimit(int limit);
    static int numberLimit();
    // The highest number given so far.
    static int gEditCount;

    // The keyboard coming from another window lands on the table, at its current cell.
    bool landKeyboard(Qt::FocusReason reason) override;

    void doAction(const QStringList &fields);

    int windowNumber() const { return GEDITOFFSET + gridNumber; }
    QObject *owningController() const { return controller; }
    QStringList getActionEntries() const { return actionEntries; }
    QLabel *getTitleLabel() const { return titleLabel; }
    Trigger *titleButton(int index) const;
    GridLabel *topDisplay() const { return tDisplay; }
    GridLabel *bottomDisplay() const { return bDisplay; }
    GridEdit *table() const;
    int columnList(int col) const;

    // The popup items of the table's menu last built.
    QPointer<QAction> helpAction;
    QPointer<QAction> submitAction;
    QPointer<QAction> cancelAction;
    std::array<QPointer<QAction>, MAXENTRYACTIONS> entryActions;

signals:
    void GEditSend(const QString &TypeOut, const QString &OutStr);
    void SubmitClick();
    void QuitPressed(int winid);
    void getList(ulong qId, int queryId, int lnumber);
    void gotList(ulong qId, int queryId, int listnumber, QStringList *choicelist, bool Show);
    void gotList(ulong qId, int queryId, int listnumber, QStringList *choicelist);

public slots:
    void settoSend();
    void slotGEdit(const QString &code, const QString &text, int row, int col);
    // `caption` is decoded text.
    void setCaption(const QString &caption, const QColor &foreground, const QColor &background);
    void show_active();
    void show_inactive();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GridLabel *makeDisplay(const QString &spec, const char *name);
    void readColumns(const QString &specs);
    void setDisplay(const QStringList &fields);
    void newTitle(const QStringList &fields);
    void setFocusCell(const QStringList &fields);

    QStringList actionEntries;
    QPointer<QLabel> titleLabel;
    QPointer<GridLabel> tDisplay;
    QPointer<GridEdit> gridEdit;
    QPointer<GridLabel> bDisplay;
    QPointer<QVBoxLayout> frameLayout;
    int gridNumber = 0;
    // The grid's and the columns' themes are kept as the server sent them; the table's colours
    // do not follow them.
    int theme = 0;
    std::array<QPointer<Trigger>, Trigger::MAXTRIGGERS> titleButtons;
    std::array<int, MAXCOLUMNS> columnTypes{};
    std::array<int, MAXCOLUMNS> columnLists{};
    std::array<int, MAXCOLUMNS> columnThemes{};
    QPointer<QObject> controller;

    static std::array<QPointer<GEdit>, MAXGEDITS> gEditTable;
    // Numbers of grid editors that were freed, in the order they were freed.
    static QQueue<int> freeNumbers;
    static int limit;
};
