#pragma once
// The numbered window the server creates with "<FORM>" LAYOUT and POPUP: the container of the
// session's other windows, with an inner layout chosen by its type, an optional caption bar
// with title-bar buttons, and a theme. A form that does not fill the page can be dragged by its
// caption bar and resized by its edges.

#include "Trigger.h"

#include <QBoxLayout>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class Form : public QFrame
{
    Q_OBJECT
public:
    // Size of the form table; slot 0 is never used, so the numbers are 1..MAXFORMS-1.
    static constexpr int MAXFORMS = 100;
    static constexpr int MAXSECTIONS = 20;
    // Slots 1..MAXSLOTS-1 can carry a stretch.
    static constexpr int MAXSLOTS = 50;

    // Spans already have 0 replaced by 100. `args` is the whole command's field list; a list of
    // one element means no theme, caption or title-bar buttons from a command.
    Form(int formType, int rowSpan, int colSpan, int row, int col, const QStringList &args,
         QWidget *parent);
    ~Form() override;

    // The live form with that number; for any other number the fatal box, and null. A removed
    // form waiting to be freed is refused with one diagnostic line.
    static Form *getForm(int number);
    // The same for one session: a live form that another session made is refused with one
    // diagnostic line (and null), so that no server reaches another server's windows.
    static Form *getForm(int number, const QObject *session);
    // The live form of this session with that number, or null without the fatal box: for the
    // commands that go on without a form when it is gone (another session's form is refused
    // as above).
    static Form *findForm(int number, const QObject *session);
    // True while the number names a removed form that still holds its place in the table.
    static bool isRemoved(int number);
    // Creators ask first: the full-table box then runs before any form is half built, so
    // nothing deleted during its loop can be under construction.
    static bool hasFreeSlot();
    static void reportTableFull();
    // Frees every form still in the table, so that the table and the count start empty.
    static void resetTable();
    // Live forms (registered or not).
    static int formCount;
    static int liveFormCount() { return formCount; }

    // Out of the table and the count: a removed form whose time is up, while it waits to be
    // freed.
    void takeOutOfTable();
    // 0 when the form table was full: such a form is not registered and has no number.
    int getFormNumber() const { return formNumber; }
    bool isRegistered() const { return formNumber > 0; }
    int getFormType() const { return formType; }
    // The session (its controller) that made the form; null for none.
    void setOwner(QObject *session) { owner = session; }
    QObject *getOwner() const { return owner; }
    int getThemeNumber() const { return themeNumber; }
    bool isFloating() const { return floating; }
    QVBoxLayout *getFormLayout() const { return formLayout; }
    QSplitter *getMainSplitter() const { return mainSplitter; }
    QSplitter *getLeftPane() const { return leftPane; }
    QSplitter *getRightPane() const { return rightPane; }
    // The stretch of a layout slot, 0 when unset or outside 1..MAXSLOTS-1.
    int slotStretch(int slot) const;
    QLabel *getTitleLabel() const { return titleLabel; }
    QStringList getActionEntries() const { return actionEntries; }
    // The title-bar button made from action entry `index`, or null.
    Trigger *titleButton(int index) const;

    // The floating forms holding `widget` come on top of the forms they lie under, so that the
    // keyboard goes only where the user sees it: this runs whenever it goes into a floating form.
    static void bringIntoView(const QWidget *widget);

    // "<FORM>" sub-commands the dispatcher passes on: only NEWTITLE is known.
    void doAction(const QStringList &args);
    void addSection(int index);
    void deleteSection(int index);
    // Out of the form and hidden, for the caller to release; null (and one diagnostic line)
    // when there is no such section.
    QSplitter *takeSection(int index);
    QSplitter *section(int index) const;
    void setSlotStretch(int slot, int value);
    void addToLayout(QWidget *child, int slot);
    void setFormTheme(int theme);

signals:
    void FormSend(const QString &TypeOut, const QString &OutStr);
    void sendTrigger(const QString &command, const QString &strOut);
    void SubmitPressed();
    void QuitPressed(int WinId);
    void busyStatus(bool isBusy);
    void sendFormNumber(int Win);

public slots:
    // `caption` is the server's text, not yet decoded: "@" and the alignment letter may follow.
    void setCaption(const QString &caption, const QColor &foreground, const QColor &background);
    void SubmitCheck();
    void calcSplitter();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Theme number from a server value: outside 0..999 (or no number) selects 0.
    static int validTheme(int theme);

private:
    bool hasSplitterSizes() const;
    bool isSectionIndex(int index, const char *operation) const;
    void applyThemeLook();
    void makeSplitters();
    void makeCaptionBar();
    static int firstFreeSlot();
    // True (with one diagnostic line) when the number names a removed form.
    static bool isRemovedEntry(int number);
    void registerForm();
    void resizeFloating(int x, int y);
    void comeOnTop();
    void moveFloating(const QPoint &globalPosition);

    int themeNumber = 0;
    int formNumber = 0;
    int formType = 0;
    QPointer<QVBoxLayout> formLayout;
    QPointer<QSplitter> mainSplitter;
    QList<int> splitterPercentages;
    QPointer<QSplitter> leftPane;
    QPointer<QSplitter> rightPane;
    std::array<QPointer<QSplitter>, MAXSECTIONS> sections;
    QPointer<QLabel> titleLabel;
    QBoxLayout *buttonsBox = nullptr;
    std::array<int, MAXSLOTS> slotStretches{};
    QStringList actionEntries;
    QVector<QPointer<Trigger>> titleButtons;
    bool floating = true;
    bool moving = false;
    bool resizeCorner = false;
    bool resizeEdge = false;
    bool resizeSide = false;
    int pressOffsetX = 0;
    QPointer<QObject> owner;
    // Still counted in formCount.
    bool counted = true;

    static std::array<QPointer<Form>, MAXFORMS> formTable;
};
