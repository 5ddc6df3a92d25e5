#pragma once
// The login screen of the main window: its frame, the user-name and password fields, the server
// picker with its add and remove buttons, the four buttons and their menus, and the error and
// notice lines. The window builds it row by row; the widgets act through the window's slots.

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class BlinkLabel;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;
class jvMain;
class jvMainFrame;

class jvLoginScreen : public QObject
{
    Q_OBJECT
public:
    explicit jvLoginScreen(jvMain *window);

    // ---- building, in this order ----
    // The frame in `backgroundArea` with its title row and its middle row of form and logo.
    void addFrame(QWidget *backgroundArea);
    // The bold copy of the application font that the title and the field labels use.
    static QFont labelFont();
    void addTitle(const QFont &bold);
    void addLoginFields(const QFont &bold, const QString &userName);
    void addServerRow(const QFont &bold, const QStringList &servers, bool addEditServers);
    void addButtons();
    void addLogo();
    // The button row, the error line and the notice line below the middle row.
    void addMessageRows();
    // The frame into the centre cell of the background's grid.
    void place(QWidget *backgroundArea);

    // ---- what the window asks of it ----
    void showScreen();
    void hideScreen();
    // The user-name field when it is empty, otherwise the password field.
    void focusField();
    void showNotice(const QString &text);
    void clearNotice();
    void blinkError(const QString &text);
    // Null once the screen is gone.
    QLineEdit *userNameField() const;
    QLineEdit *passwordField() const;
    QComboBox *picker() const;
    QStringList serverEntries() const;
    void popUpPasswordMenu();
    void popUpSettingsMenu();
    void addServerToList();
    void rmServerFromList();

private:
    friend class JVmainWindowFixture;

    jvMain *window;
    QPointer<jvMainFrame> loginFrame;
    // Rows of the frame's layout, kept while it is built.
    QPointer<QVBoxLayout> frameLayout;
    QPointer<QHBoxLayout> titleRow;
    QPointer<QVBoxLayout> formColumn;
    QPointer<QVBoxLayout> logoColumn;
    bool hasBackground = false;

    QPointer<QLabel> titleLabel;
    QPointer<QLabel> userLabel;
    QPointer<QLabel> passwordLabel;
    QPointer<QLineEdit> userNameEdit;
    QPointer<QLineEdit> passwordEdit;
    QPointer<QComboBox> serverPicker;
    QPointer<QPushButton> addServerButton;
    QPointer<QPushButton> removeServerButton;
    QPointer<QPushButton> connectButton;
    QPointer<QPushButton> passwordButton;
    QPointer<QPushButton> settingsButton;
    QPointer<QPushButton> quitButton;
    QPointer<QMenu> passwordMenu;
    QPointer<QMenu> settingsMenu;
    QPointer<QLabel> logoLabel;
    QPointer<BlinkLabel> loginErrorLabel;
    QPointer<QLabel> noticeLabel;
};
