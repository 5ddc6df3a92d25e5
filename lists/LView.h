#pragma once
// The list window the server creates with "<LV>" CREATE inside a form or a tab page: an optional
// caption bar with title-bar buttons, optional top and bottom display grids and the list. It
// takes the later "<LV>" sub-commands and sends the list's reports as "<LV>" answers.

#include "ListView.h"

#include "core/jvprotocol.h"
#include "core/widgets/FocusWayOut.h"
#include "forms/GridLabel.h"
#include "forms/Trigger.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <array>

class LView : public QFrame, public FocusStop
{
    Q_OBJECT
public:
    // Size of the window table; slot 0 is never used.
    static constexpr int MAXLVIEWS = 500;
    static constexpr int LVIEWOFFSET = windowRangeStarts[WINDOW_LVIEW];

    LView(const QStringList &fields, QObject *mainWindow, QWidget *parent, int formType);
    ~LView() override;

    // The live list window with this number; any other number raises the fatal error. With
    // `session`, a window another session made counts as missing (one diagnostic line).
    static LView *getLView(int number);
    static LView *getLView(int number, const QObject *session);
    // Asked before construction: a full table shows the fatal box and nothing is built.
    static bool hasFreeSlot();
    static void reportTableFull();
    // Forgets every list window (between test cases).
    static void resetTable();
    static int lviewCount;

    // The keyboard coming from another window lands on the list.
    bool landKeyboard(Qt::FocusReason reason) override;

    void doAction(const QStringList &fields);
    void focusItem(const QString &key);
    void setDisplay(const QStringList &fields);

    // The session (its controller) that made the window.
    void setOwner(QObject *session) { controller = session; }
    QObject *owningController() const { return controller; }
    // Out of the table, its header layout saved, hidden and cut off; freed once no nested loop
    // runs any more.
    void release();

    int windowNumber() const { return LVIEWOFFSET + slot; }
    int getTheme() const { return theme; }
    bool isBusy() const { return busy; }
    QString getSettingsTag() const { return settingsTag; }
    ListView *getListView() const { return listView; }
    QLabel *getTitleLabel() const { return titleLabel; }
    GridLabel *topDisplay() const { return tDisplay; }
    GridLabel *bottomDisplay() const { return bDisplay; }
    Trigger *titleButton(int index) const;

    QWidget *container = nullptr;

signals:
    void LViewSend(const QString &TypeOut, const QString &OutStr);
    void busyStatus(bool isBusy);

public slots:
    void settoSend();
    void setCaption(const QString &caption, const QColor &foreground, const QColor &background);
    void slotLView(const QString &code, const QString &text, int number);
    void show_active();
    void show_inactive();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void saveSettings(const QString &tag, const QString &orderMap);
    QString restoreSettings(const QString &tag);

private:
    static int firstFreeSlot();
    void setBusy(bool on);
    void buildColumns(const QString &spec);
    GridLabel *makeDisplay(const QString &spec, const char *name);
    void restoreColumnOrder();
    // Once per window: when it is released, or when it is freed without a release.
    void saveHeaderLayout();

    QPointer<QLabel> titleLabel;
    int slot = 0;
    QPointer<ListView> listView;
    QPointer<QVBoxLayout> frameLayout;
    std::array<QPointer<Trigger>, Trigger::MAXTRIGGERS> titleButtons;
    QPointer<GridLabel> bDisplay;
    QPointer<GridLabel> tDisplay;
    int theme = 0;
    QString settingsTag;
    bool busy = false;
    QPointer<QObject> mainWindowRef;
    QPointer<QObject> controller;
    bool settingsSaved = false;

    static std::array<QPointer<LView>, MAXLVIEWS> lviewTable;
};
