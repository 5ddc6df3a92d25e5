#pragma once
// The modal editor of the session settings. A title containing "Advanced" gives the full variant
// (server, port, user, application, multi-server and language); any other title the short one
// (user-name and inactivity switches, style and font). Saving restarts the program so that every
// window comes up with the new settings.

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QEvent;
class QFile;
class QLabel;
class QLineEdit;
class QPushButton;
class SessionData;
class SessionRecord;

class SessionDialog : public QDialog
{
    Q_OBJECT
public:
    SessionDialog(QWidget *parent, const QString &title);

    // Fills the dialog from the settings file and the settings store; applies the stored font to
    // the program at once.
    void loadSettings(QFile &file);
    // Stores the dialog's values and, once they are written, restarts the program. Returns whether
    // they were written; on failure the user has been told and the program keeps running.
    bool saveSettings(QFile &file);

    // Return and Enter move the focus on, like Tab, instead of closing the dialog.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // "family, size, Bold" or "family, size, Normal".
    static QString fontDescription(const QFont &font);

public slots:
    void SelectFont();
    void slot_displayPingInfo();
    void slotUseStyleSheets(int classicStyleState);
    void slotInactivityWarning(int enableWarning);

private:
    QPointer<QLabel> addressLabel;
    QPointer<QLineEdit> addressEdit;
    QPointer<QLabel> portLabel;
    QPointer<QLineEdit> portEdit;
    QPointer<QLabel> userLabel;
    QPointer<QLineEdit> userEdit;
    QPointer<QLabel> applicationLabel;
    QPointer<QLineEdit> applicationEdit;
    QPointer<QPushButton> fontButton;
    QPointer<QLineEdit> fontEdit;
    QPointer<QCheckBox> rememberUserCheck;
    QPointer<QCheckBox> multiServerCheck;
    QPointer<QCheckBox> pingCheck;
    QPointer<QLabel> languageLabel;
    QPointer<QComboBox> languageCombo;
    QPointer<QCheckBox> styleSheetsCheck;
    QPointer<QCheckBox> classicCheck;
    QPointer<QCheckBox> themesCheck;
    QPointer<QCheckBox> inactivityCheck;
    QPointer<QPushButton> saveButton;
    QPointer<QPushButton> cancelButton;

    SessionRecord *record = nullptr;
    QFont dialogFont;
    SessionData *sessionData = nullptr;
};
