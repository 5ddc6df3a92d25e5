#pragma once
// The data-entry window the server builds inside a form with "<TF>" CREATE: an optional caption
// bar with title-bar buttons, optional top and bottom display grids and a tab widget whose pages
// carry the entry fields. It frames the fields' reports as "<TF>" answers, takes the later
// "<TF>" sub-commands and moves the focus between its fields.

#include "GridLabel.h"
#include "SubmitTarget.h"
#include "Tab.h"
#include "Trigger.h"

#include "core/jvprotocol.h"
#include "core/widgets/FocusWayOut.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <array>

class Form;
class JVTabWidget;
class TQuery;

class TabForm : public QFrame, public SubmitTarget, public FocusStop
{
    Q_OBJECT
public:
    static constexpr int MAXTABFORMS = 100;
    static constexpr int TABFORMOFFSET = windowRangeStarts[WINDOW_TABFORM];
    static constexpr int MAXPAGES = 50;
    static constexpr int MAXQUERIES = 200;

    // `session` is the dispatcher that makes the tab form; the tab form only compares it.
    TabForm(QObject *session, const QStringList &args, QWidget *parent);
    ~TabForm() override;

    // The live tab form with window number `number`. With `session`, a tab form another session
    // made counts as missing: one server never reaches another server's windows.
    // True for the types whose Enter the tab form answers (the others only move on).
    static bool sendsEnterAnswer(int type);
    static TabForm *getTabForm(int number, const QObject *session = nullptr);
    // Asked before construction: a full table shows the fatal box and nothing is built.
    static bool hasFreeSlot();
    static void reportTableFull();
    static int tabFormCount;
    // Forgets every tab form (between test cases).
    static void resetTable();
    // A tab form on its way out is found by its number no more.
    void takeOutOfTable();

    void createTabs(const QStringList &args);
    Tab *gettab(int index) const;
    TQuery *getTQuery(int qn) const;
    void setCurrentTab(int index);

    int windowNumber() const { return TABFORMOFFSET + slot; }
    int getThemeNumber() const { return themeNumber; }
    // The session that made this tab form (null once it is gone).
    QObject *owningController() const { return controller; }
    bool isTitleActive() const { return titleActive; }
    bool isValidationPending() const { return validationPending; }
    bool reportsFocus() const { return focusReport; }
    QLabel *getTitleLabel() const { return titleLabel; }
    Trigger *titleButton(int index) const;
    JVTabWidget *getTabWidget() const { return tabWidget; }
    GridLabel *topDisplay() const { return tDisplay; }
    GridLabel *bottomDisplay() const { return bDisplay; }
    Tab *page(int index) const;

    // The answers and commands.
    void doSubmit() override;
    // The caption is active, or the focus left this tab form last for something that is no
    // other tab form (a title-bar button takes the focus before it submits).
    bool submitActive() const override { return titleActive || lastActive == this; }
    void setQueryData(const QStringList &args);
    void refreshQueries(const QStringList &args);
    void setDispaly(const QStringList &args);
    void doAction(const QStringList &args);
    void setBusy(bool busy);

    // The focus walks over the fields that can take the focus.
    void setFocusOnNextQueryAfter(int qn);
    void setFocusOnPreviousQueryBefore(int qn);
    void setFocusOnQuery(int start);
    // Shift+Tab: back to the field Tab would leave for field `qn`, over the pages and round.
    void setFocusOnTabStopBefore(int qn);
    // The server's FOCUS: a field on its own page; a page alone on its first field, else (a
    // page without fields) the keyboard on the tab bar.
    void focusFromServer(int pageIndex, int qn);

    // The keyboard coming from another window: onto the current field when it stands on the
    // page shown, else onto the shown page's first field, else onto the current (or first)
    // field, showing its page. A tab form without a field that takes keys takes none.
    bool landKeyboard(Qt::FocusReason reason) override;
    // Ctrl+PageDown and Ctrl+PageUp turn to the next and previous page the keyboard can land
    // on; Tab and Shift+Tab do the same while the keyboard is on no field (the tab bar, or a
    // page without fields shown by the mouse).
    bool windowKey(QKeyEvent *event, QWidget *focus) override;
    // The field the keyboard lands on, null when no field takes keys.
    TQuery *landingField() const;

    Form *parentForm = nullptr;
    QWidget *popupParent = nullptr;
    int currentQuery = 0;

signals:
    void TabFormSend(const QString &TypeOut, const QString &OutStr);
    void QuitPressed(int winid);
    void SubmitPressed();
    void SubmitClick();

public slots:
    void setTitleBarInactive();
    void show_active();
    void show_inactive();
    void setCaption(const QString &caption, const QColor &foreground, const QColor &background);
    void AddTabQuery(TQuery *query);
    void TQueryReceive(const QString &actionkey, const QString &text, int qn);
    void settoSend();
    void sendQueryFocus(int qNumber);
    void onClickTab(int tabIndex);
    // Connected by the dispatcher to its message-box signal: a pending submit is answered.
    void onValidationMessageBox();

private slots:
    // The program's focus moved: a tab form left for another window is no longer the last one.
    void focusMoved(QWidget *old, QWidget *now);

private:
    static int firstFreeSlot();
    static bool qualifies(const TQuery *query);
    // The widget a field gives the keyboard to, null for none.
    static QWidget *keyTarget(const TQuery *query);
    // A field the walks may focus whose widget takes keys now.
    static bool takesKeyboard(const TQuery *query);
    // The first such field on page `index` in the order of the query numbers.
    TQuery *firstFieldOn(int index) const;
    // The index of `widget` among the pages; 0 when it is none of them (the placeholder).
    int pageIndexOf(const QWidget *widget) const;
    // The index of the page the tab widget shows; 0 for the placeholder (or none).
    int shownPage() const;
    // Shows page `index` with the keyboard on its first field, or on the first window of the
    // page that takes it; false (and nothing changed) when nothing there takes keys.
    bool landOnPage(int index);
    bool turnPage(bool forward);
    // The keyboard is in the tab form but on no field: the tab bar, a page itself.
    bool isAdrift(const QWidget *focus) const;
    void focusField(TQuery *query);
    // As focusField, coming backwards: a field of parts takes the keyboard on its last part.
    void focusFieldFromBehind(TQuery *query);
    // The first field from slot `i` on (round to 0 at a gap or the end, at most `steps` slots)
    // that `accepts` takes; null when there is none.
    TQuery *firstFrom(int i, int steps, bool (*accepts)(const TQuery *)) const;
    // The field Tab goes to from field `qn`, and the one it comes to `qn` from; null for none.
    TQuery *tabStopAfter(int qn) const;
    TQuery *tabStopBefore(int qn) const;
    // The field whose widgets hold `focus`, null for none.
    TQuery *fieldHolding(const QWidget *focus) const;
    void focusFirstFrom(int slot, int steps);
    void makeDisplays(const QString &spec);
    void makePage(int index, const QString &spec);
    void showTitleLook(bool active);
    QString number() const { return QString::number(windowNumber()); }

    QPointer<QLabel> titleLabel;
    bool validationPending = false;
    bool titleActive = false;
    int slot = 0;
    int themeNumber = 0;
    JVTabWidget *tabWidget = nullptr;
    std::array<QPointer<Tab>, MAXPAGES> pages;
    QVBoxLayout *frameLayout = nullptr;
    std::array<QPointer<TQuery>, MAXQUERIES> queries;
    QStringList actionEntries;
    std::array<QPointer<Trigger>, Trigger::MAXTRIGGERS> titleButtons;
    QPointer<GridLabel> bDisplay;
    QPointer<GridLabel> tDisplay;
    QPointer<QObject> controller;
    bool focusReport = false;
    // The wait cursor this tab form pushed for F2/F3; only that one is taken back.
    bool ownsWaitCursor = false;
    // A walk is turning the page to the field it lands on.
    bool placingField = false;

    static std::array<QPointer<TabForm>, MAXTABFORMS> tabFormTable;
    static QPointer<TabForm> lastActive;
};
