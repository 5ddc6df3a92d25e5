#pragma once
// One typed entry field of a tab form: it builds its widgets on a page by data type, keeps the
// value last known to the server, and reports each key or event that ends an input to its tab
// form as (action code, text, query number). The texts it reports are already encoded for the
// wire; the change test compares decoded texts.

#include "CheckBoxQuery.h"
#include "JVbaseQuery.h"
#include "MemoQuery.h"
#include "RadioQuery.h"
#include "Selector.h"
#include "TQButton.h"
#include "YesNo.h"
#include "buttonEdit.h"

#include "forms/Tab.h"
#include "forms/TabForm.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

class TQuery : public JVbaseQuery
{
    Q_OBJECT
public:
    enum Type {
        Text = 0,
        Date = 1,
        Lookup = 2,
        Button = 3,
        Display = 4,
        None = 5,
        YesNoType = 6,
        Money = 7,
        RecordKey = 8,
        Phone = 9,
        Time = 10,
        DateAge = 11,
        Masked12 = 12,
        Browse = 13,
        Masked14 = 14,
        Masked15 = 15,
        Masked16 = 16,
        Memo = 17,
        BlankRow = 18,
        Radio = 19,
        CheckBoxes = 20,
        ThemeButton = 21,
        Composite = 22,
        Digits = 23,
        LookupSearch = 24,
        TextAlias = 25
    };

    static bool isValid(int DataType);
    // The "=" and digits option of a text field's options, else TEXT_FIELD_MAX_LENGTH.
    static int maximumLength(const QString &options);

    TQuery(int qn, int DataType, TabForm *tabForm, Tab *page, int tabIndex, int columnGroup,
           const char *name = nullptr);
    ~TQuery() override;

    // The building operations, in the order the dispatcher calls them.
    void setStyleSheet(const QString &text);
    void setPrompt(const QString &prompt, const QString &format, const QString &toolTip);
    void setText(const QString &value, const QString &mask, const QString &options,
                 const QString &toolTip);
    void setDescription(const QString &description, const QString &options);
    void setListNumber(int list);

    // The current value, encoded as the protocol carries it (the composite unencoded).
    QString value();
    // The comparison value of the change test, decoded; an edited text is completed first.
    QString compareValue();
    // The change test: the comparison value against the stored value, like with like.
    bool hasChanged();
    // True when the line editor's validator does not accept `text` as it stands.
    bool validatorRefuses(QString text) const;
    // A value as the server sent it, ready for setText and updateValue: decoded, except that a
    // composite value stays encoded until it is split into its parts.
    QString serverValue(const QString &wire) const;
    void updateValue(const QString &value, const QString &extra);
    void updateDescription(const QString &description, const QString &options);
    void setPromptText(const QString &text);
    void setFocus();

    int editorHeight() override;
    int editorWidth() override;
    void setEditorText(const QString &text) override;
    QWidget *editorWidget() override;

    // Reports an action with a text already encoded for the wire; false when the tab form is
    // waiting for a submit's message box and drops it.
    bool report(const QString &actionkey, const QString &wireText);
    // End in an editor of this field: the change test's value goes out with "999".
    void endPressed();
    // Shift+Tab in a widget of this field: back to the field before, as Tab leaves.
    void backtabPressed();
    // True once after leaving the field refused a text it could not make sense of.
    bool takeLeaveRefused() { return std::exchange(leaveRefused, false); }
    // The line editor is being left by the user's own move (a key or the mouse).
    void setLeftByUser(bool user) { leftByUser = user; }
    // The line editor shows again the value the server holds (the last one it sent or
    // received), in place of an edit.
    void restoreShownValue();
    // The server gave the field its value: a refusal or hint about the text it replaces
    // stands no longer, whether the value differs or not.
    void takeBackMarks();
    // The encoded form of a comparison value.
    QString wire(const QString &raw) const;

    int getQn() const { return qn; }
    int dataType() const { return DataType; }
    int getTabIndex() const { return tabIndex; }
    int getListNumber() const { return listNumber; }
    QString getStoredValue() const { return storedValue; }
    TabForm *getTabForm() const { return tabForm; }
    Tab *getTab() const { return tab; }
    // The line editor's frame: only where there is a button, an extra box or sub-fields.
    buttonEdit *getEditor() const { return editor; }
    TQueryEdit *lineEditor() const { return edit; }
    QLabel *getPromptLabel() const { return promptLabel; }
    QLabel *getDescriptionLabel() const { return descriptionLabel; }
    TQButton *getButton() const { return button; }
    YesNo *getYesNo() const { return yesNo; }
    RadioQuery *getRadio() const { return radio; }
    CheckBoxQuery *getCheckBoxes() const { return checkBoxes; }
    MemoQuery *getMemo() const { return memo; }
    Selector *getSelector() const { return selector; }
    // The copy of the lookup list the dispatcher handed over last (empty until then).
    QStringList getChoices() const { return choices; }
    // The stored value is set by the choice groups' own reports.
    void setStoredValue(const QString &value) { storedValue = value; }

signals:
    void TQuerySend(const QString &actionkey, const QString &text, int qn);
    void getList(ulong queryId, int qNumber, int listnumber);

public slots:
    void SubmitPressed();
    void EnterPressed();
    void SpacePressed();
    void focusChange() override;
    void ProcessActionKey(const QString &actionkey);
    void popupChoice(ulong queryId, int qNumber, int listnumber, QStringList *choicelist,
                     bool ShowNow = true);

private:
    enum ReportKind { AfterEnter, AfterKey, AfterFocusOut };
    void updateStored(ReportKind kind);
    void connectReports();
    void connectLineEditor();
    void placeEditorWidget(QWidget *widget);
    // Returns the height a plain editor asked for as it was built, -1 when it may since ask
    // for another (or the editor has a frame).
    int buildLineEditor(const QString &W, const QString &mask, const QString &options,
                        const QString &toolTip);
    // True for the types whose line editor has a button, an extra box or sub-fields.
    bool framedType() const;
    // A line editor without a frame takes its frame's place and face; `ownHeight` as
    // buildLineEditor returned it.
    void standInFramesPlace(bool noEdit, int ownHeight);
    // The editors of the choice groups and of the memo plug in here.
    void buildChoiceGroup(const QStringList &choices, const QString &toolTip);
    void setChoiceValue(const QString &W, const QString &options, const QString &toolTip);
    void buildMemo(const QString &W, const QString &options, const QString &toolTip);
    // A memo option item's maximum length, or -1 when it names none.
    static int memoMaximumLength(const QString &item);
    QString groupValue() const;
    // A date as the field reports it: the placeholder is the empty value.
    static QString dateValue(const QString &shown);
    // A change the field cannot make sense of is not sent: true, with the entry beep.
    bool refusesChange(const QString &v);
    // The value the field shows, as the change test reads it; nothing is completed.
    QString shownValue() const;
    // What the field shows becomes the value it compares against: after a server value and
    // after a report that went out.
    void keepShownValue();
    // A server value into the line editor in the type's form, or as it came when the field
    // cannot read it (one diagnostic line).
    void showServerValue(const QString &W);
    // An edited line editor's text in the type's form (money, date, time); nothing runs on an
    // untouched text. False when the field cannot make sense of it.
    bool completeEdit();
    // `text` in the type's form; false when the field cannot make sense of it.
    bool completes(QString &text) const;
    // The line editor's text differs from what the field last took or reported.
    bool isEdited() const;
    // A leave was refused: the sign, with what the field cannot take.
    void refuseLeave();
    // A key the tab form would drop while its submit waits for the server: true, with the hint
    // on the field that keeps the keyboard.
    bool heldBack();
    // The edited text still is one the field cannot leave with.
    bool leaveStillRefused() const;
    // A date or time that the field completes to a text other than the one shown: the
    // completion is shown, and true (nothing goes out yet).
    bool showsCompletionFirst();
    // Lookup: true when the typed key is no key of the list; the popup then opens.
    bool lookupWantsPopup(const QString &key);
    // The selector for the list held, made on first need.
    Selector *ensureSelector();
    bool changedAgainst(const QString &v) const;
    bool lineEditorRefusesFocus() const;
    void showDateDescription();

    QPointer<TabForm> tabForm;
    QPointer<Tab> tab;
    int row = 0;
    int promptColumn = 1;
    int editorColumn = 2;
    int tabIndex = 0;
    int columnGroup = 0;
    QPointer<QLabel> promptLabel;
    QPointer<buttonEdit> editor;
    QPointer<TQueryEdit> edit;
    QPointer<QLabel> descriptionLabel;
    QPointer<MemoQuery> memo;
    QPointer<YesNo> yesNo;
    QPointer<RadioQuery> radio;
    QPointer<CheckBoxQuery> checkBoxes;
    int listNumber = -1;
    QPointer<Selector> selector;
    QStringList choices;
    // The editor's text when the field last took or reported its value.
    QString shownText;
    // An answer the tab form sends is on its way: leaving the field inside it is the same
    // user action.
    bool answering = false;
    bool leaveRefused = false;
    bool leftByUser = false;
    QPointer<TQButton> button;
    int qn = 0;
    int DataType = 0;
    QString storedValue;
    QString prompt;
    QString format;
    QString styleSheet;
};
