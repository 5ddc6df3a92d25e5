#pragma once
// Title-bar buttons: the push button that answers for its window, the text form of the action
// entries the server defines them with, and the one builder every kind of window uses.

#include "core/jvprotocol.h"

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVector>

class QBoxLayout;
class QLabel;

class Trigger : public QPushButton
{
    Q_OBJECT
public:
    // At most this many title-bar buttons per window; later entries are refused.
    static constexpr int MAXTRIGGERS = 50;

    Trigger(const QString &labelText, QWidget *parent, const char *name);

    void setCommand(const QString &commandTag);
    void setNumber(const QString &windowNumber);
    void setResponse(const QString &responseCode);
    void setBackground(const QColor &colour);
    void showLabel(bool show);

    QString getCommand() const { return command; }
    QString getNumber() const { return number; }
    QString getResponse() const { return response; }
    QString getLabel() const { return label; }

signals:
    void sendTrigger(const QString &command, const QString &strOut);
    void sendQuit(int winid);
    void sendSubmit();

public slots:
    void gotClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString command = QStringLiteral("<COMMAND>");
    QString number = QStringLiteral("00000");
    QString response = QStringLiteral("response");
    QString label;
};

// One action entry: name ":" label "," code "," text.
struct ActionEntry
{
    // False when the entry has fewer than two comma parts or no ":" in its first one.
    bool valid = false;
    QString name;
    // The label as the server sent it: the button's object name, so the end of its answer.
    QString label;
    // The label decoded, for the button's text and picture name.
    QString shownLabel;
    QString code;
    // The tool tip, decoded; hasText is false when the entry has no third comma part.
    QString text;
    bool hasText = false;

    static ActionEntry parse(const QString &entry);
    // A window's entries field split at "^", empty parts kept.
    static QStringList splitEntries(const QString &field);
};

// How one kind of window turns its action entries into title-bar buttons.
struct TriggerOwner
{
    enum Rule {
        // Forms, tab forms, grid editors: Save, Cancel and Exit icons, other labels a picture
        // or their text.
        StandardRule,
        // List windows: code "900" is a gap as wide as the label, no icons, labels of at least
        // two characters.
        ListRule,
        // File windows: text buttons.
        FileWindowRule
    };
    enum HeightRule {
        // Fixed at the caption font's line height + 5 (style sheets) or + 7 (palettes).
        CaptionHeight,
        // Natural size, at least the button font's line height (grid editors).
        OwnFontMinimum
    };

    Rule rule = StandardRule;
    HeightRule height = CaptionHeight;
    QString command = commandTags[CMD_FORM];
    QString number;
    // Forms mark their Cancel button "opaque" for the style sheets.
    bool opaqueCancel = false;
    // The caption label that parents the buttons and gives their colours and font.
    QLabel *caption = nullptr;
    // The caption's button box that receives them.
    QBoxLayout *buttonBox = nullptr;
};

// A tool tip that shows `text` as it stands: tool tips take rich text, and mark-up in a server's
// text would load the files it names.
QString plainToolTip(const QString &text);

// Makes the buttons of `entries` by the owner's rule. The result holds each button at its
// entry's index, null where the entry makes none; entries past MAXTRIGGERS are refused with a
// diagnostic line. The owner connects the buttons' signals.
QVector<Trigger *> makeTitleButtons(const QStringList &entries, const TriggerOwner &owner);
