/*
 * Exercises SessionDialog, the modal settings dialog, against a real settings file in a temporary
 * folder and the QSettings store under "/SessionData/". Each test builds a dialog from a title,
 * fills it with loadSettings() from the file written by initTest(), then drives widgets by object
 * name and checks what saveSettings() writes back to the file, the store and globals such as
 * normalFont, useStyleSheets and ::inactivityWarning. JVdialogs records every dialog or picker the
 * code asks for and returns queued answers, so font picks and warning boxes run without a user.
 * JVlauncher counts restarts, which only a successful save should trigger.
 */
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JvTranslate.h"
#include "core/SessionData.h"
#include "core/SessionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Every named child the tests look up; each must exist in both variants, because widget() aborts
// the run on a missing name.
const QStringList allWidgets = {
    "addressLabel",  "addressEdit",      "portLabel",       "portEdit",          "userLabel",
    "userEdit",      "applicationLabel", "applicationEdit", "rememberUserCheck", "inactivityCheck",
    "pingCheck",     "multiServerCheck", "classicCheck",    "styleSheetsCheck",  "themesCheck",
    "languageLabel", "languageCombo",    "fontButton",      "fontEdit",          "saveButton",
    "cancelButton"};
// Widgets shown in the short variant, which is any title that does not contain "Advanced".
// pingCheck, styleSheetsCheck and themesCheck are in neither this list nor fullOnly, so they stay
// hidden in both variants.
const QStringList shortVisible = {"rememberUserCheck", "inactivityCheck", "classicCheck",
                                  "fontButton",        "fontEdit",        "saveButton",
                                  "cancelButton"};
// Widgets shown only in the full variant. The first nine entries, from addressLabel through
// multiServerCheck, are also the ones expected to be disabled in the short variant.
const QStringList fullOnly = {"addressLabel",     "addressEdit",     "portLabel",
                              "portEdit",         "userLabel",       "userEdit",
                              "applicationLabel", "applicationEdit", "multiServerCheck",
                              "languageLabel",    "languageCombo"};

// Empties the whole QSettings store and syncs, so switches written by one test cannot leak into
// the next.
void clearStore()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

// Reads a switch straight from the store under the "/SessionData/" group, the same place the
// dialog saves to. An unset key gives an invalid QVariant, whose toBool() is false.
QVariant storedSwitch(const QString &key)
{
    return QSettings().value(QStringLiteral("/SessionData/") + key);
}

// Encodes a 32-bit value low byte first, the layout used for numbers in the settings file. For
// example, 1 becomes 01 00 00 00 and 75 becomes 4B 00 00 00.
QByteArray int32Bytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint32(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// A settings file whose reserved bytes and default directory are not zero, so a save must clear
// them.
QByteArray storedImage()
{
    // The record fields set here are the values the load tests expect to read back, such as port
    // 8443 and point size 12.
    SessionRecord record;
    record.setServerAddress(QStringLiteral("host.example"));
    record.setUserName(QStringLiteral("alice"));
    record.setStartApplication(QStringLiteral("ACCOUNTS"));
    record.setFontFamily(QStringLiteral("DejaVu Sans"));
    record.setPointSize(12);
    record.setServerPort(8443);
    // The image is produced first and overwritten afterwards, so the junk and the directory text
    // sit in bytes that SessionRecord's setters do not touch.
    QByteArray image = record.bytes();
    image.replace(0, 4, "junk");
    image.replace(128, 4, "junk");
    image.replace(SessionRecord::DefaultDirectoryOffset, 8, "C:\\data\0");
    image.replace(1336, 4, "junk");
    return image;
}

// Finds a child by object name and type. It calls qFatal when none matches, so a renamed or
// retyped widget stops the whole run instead of failing one check.
template<class T>
T *widget(const SessionDialog &dialog, const QString &name)
{
    T *w = dialog.findChild<T *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

// Counts only font-picker requests recorded by JVdialogs, so message boxes asked for during the
// same test do not change the count.
int fontRequests()
{
    int n = 0;
    for (const JVdialogs::Request &r : JVdialogs::requests())
        n += r.kind == JVdialogs::Font;
    return n;
}
} // namespace

class TestSessionDialog : public JVtestCase
{
    Q_OBJECT

private:
    // Holds the settings file for the whole test object, and each test rewrites it through
    // initTest().
    QTemporaryDir dir;
    QString settingsPath() const { return dir.filePath(QStringLiteral("sessionsettings.dat")); }
    // QVERIFY returns from this void function on failure, so a failed write ends only this helper.
    // The calling test still runs on.
    void writeSettings(const QByteArray &image)
    {
        QVERIFY(JVtest::writeFile(settingsPath(), image));
    }

protected:
    // Each test starts from an empty store and a settings file holding the junk-filled image from
    // storedImage().
    void initTest() override
    {
        clearStore();
        writeSettings(storedImage());
    }

private slots:
    // The variant depends on whether the title contains "Advanced", and the match is
    // case-sensitive. So "Server - Advanced" gives the full dialog, while "advanced settings"
    // gives the short one.
    void variantsShowTheirWidgets_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("full");

        QTest::newRow("session settings") << "Session Settings" << false;
        QTest::newRow("advanced settings") << "Advanced Settings" << true;
        QTest::newRow("advanced anywhere in the title") << "Server - Advanced" << true;
        QTest::newRow("lower-case advanced is short") << "advanced settings" << false;
    }

    void variantsShowTheirWidgets()
    {
        QFETCH(QString, title);
        QFETCH(bool, full);

        SessionDialog dialog(nullptr, title);
        QFile file(settingsPath());
        dialog.loadSettings(file);
        QCOMPARE(dialog.windowTitle(), title);
        QVERIFY(dialog.isModal());
        // In the full variant the shown set is shortVisible plus fullOnly. The check uses
        // isVisibleTo(), because the dialog itself is never shown in this test.
        const QStringList visible = full ? shortVisible + fullOnly : shortVisible;
        for (const QString &name : allWidgets) {
            QWidget *w = widget<QWidget>(dialog, name);
            QVERIFY2(w->isVisibleTo(&dialog) == visible.contains(name), qPrintable(name));
        }
        // The text rows and the hidden switches of the short variant cannot be reached at all;
        // its language row is only hidden.
        const QStringList disabledWhenShort = fullOnly.mid(0, 9) << QStringLiteral("pingCheck");
        for (const QString &name : disabledWhenShort)
            QVERIFY2(widget<QWidget>(dialog, name)->isEnabled() == full, qPrintable(name));
        // Only the full variant puts the focus on addressEdit. The short variant has no focus
        // target to check.
        if (full)
            QCOMPARE(dialog.focusWidget(), widget<QWidget>(dialog, "addressEdit"));
    }

    // In these rows Return and keypad Enter act like Tab, and Shift+Return acts like Shift+Tab.
    // Hidden widgets are skipped: in the short dialog, classicCheck jumps to fontButton past the
    // hidden styleSheetsCheck and themesCheck.
    void returnMovesTheFocusOn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");

        const int none = Qt::NoModifier;
        QTest::newRow("address edit to port edit")
            << "Advanced Settings"
            << "addressEdit" << int(Qt::Key_Return) << none << "portEdit";
        QTest::newRow("keypad Enter in the user edit")
            << "Advanced Settings"
            << "userEdit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "applicationEdit";
        QTest::newRow("shift Return goes back")
            << "Advanced Settings"
            << "portEdit" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "addressEdit";
        QTest::newRow("application edit to the first box")
            << "Advanced Settings"
            << "applicationEdit" << int(Qt::Key_Return) << none << "rememberUserCheck";
        QTest::newRow("language combo to font button")
            << "Advanced Settings"
            << "languageCombo" << int(Qt::Key_Return) << none << "fontButton";
        QTest::newRow("remember box")
            << "Session Settings"
            << "rememberUserCheck" << int(Qt::Key_Return) << none << "inactivityCheck";
        QTest::newRow("classic box skips the hidden ones")
            << "Session Settings"
            << "classicCheck" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "fontButton";
        // Return on fontButton moves on and does not press it, which the test checks by finding no
        // font request afterwards.
        QTest::newRow("font button does not open the picker")
            << "Session Settings"
            << "fontButton" << int(Qt::Key_Return) << none << "fontEdit";
        QTest::newRow("font edit to save")
            << "Session Settings"
            << "fontEdit" << int(Qt::Key_Return) << none << "saveButton";
        // Nothing takes Return by default, so it reaching the dialog does nothing.
        QTest::newRow("on the save button")
            << "Session Settings"
            << "saveButton" << int(Qt::Key_Return) << none << "saveButton";
        QTest::newRow("on the cancel button")
            << "Session Settings"
            << "cancelButton" << int(Qt::Key_Return) << none << "cancelButton";
    }

    // Besides where the focus ends up, the test checks that the key closed nothing: finished() was
    // not emitted, the result is still 0, no picker opened and a check box kept its state.
    void returnMovesTheFocusOn()
    {
        QFETCH(QString, title);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);

        SessionDialog dialog(nullptr, title);
        QFile file(settingsPath());
        dialog.loadSettings(file);
        QSignalSpy finished(&dialog, &QDialog::finished);
        // Shown, so the dialog would pick a default button if any button could be one.
        dialog.show();
        QWidget *start = widget<QWidget>(dialog, from);
        start->setFocus();
        QCOMPARE(dialog.focusWidget(), start);
        // The check state is recorded before the key press, so the test can prove that Return did
        // not toggle the box.
        auto *box = qobject_cast<QCheckBox *>(start);
        const bool checked = box && box->isChecked();

        QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(dialog.focusWidget(), widget<QWidget>(dialog, to));
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(fontRequests(), 0);
        if (box)
            QCOMPARE(box->isChecked(), checked);
    }

    // Save must accept the dialog and Cancel must reject it. Neither button alone may restart the
    // program.
    void buttonsEndTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("save") << "saveButton" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancelButton" << int(QDialog::Rejected);
    }

    void buttonsEndTheDialog()
    {
        QFETCH(QString, button);
        QFETCH(int, result);

        SessionDialog dialog(nullptr, QStringLiteral("Session Settings"));
        QFile file(settingsPath());
        dialog.loadSettings(file);
        // The handler stands in for the modal event loop. It runs with the dialog already handed
        // to JVdialogs::exec(), clicks the button, and returns whatever result the button set.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *shown) {
            // Mark the result so that a button that does nothing is noticed.
            shown->setResult(-1);
            QTest::mouseClick(widget<QPushButton>(dialog, button), Qt::LeftButton);
            return QVariant(shown->result());
        });
        // Besides the result, the test checks that exec() recorded the request under the dialog's
        // class name.
        QCOMPARE(JVdialogs::exec(&dialog), result);
        QCOMPARE(JVdialogs::lastRequest().className, QStringLiteral("SessionDialog"));
        QCOMPARE(JVlauncher::restartCount(), 0);
    }

    // Each row seeds the store, then checks what the dialog shows. The "Language" value must name
    // a known language, so "French" falls back to "English". Without "UserNameSave", the user name
    // is remembered; with it false, the user edit is empty and the remember box is cleared.
    void loadFillsTheDialog_data()
    {
        QTest::addColumn<QVariantMap>("store");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("classic");
        QTest::addColumn<bool>("multiServer");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("fontText");

        QTest::newRow("empty store")
            << QVariantMap() << false << "alice"
            << "English" << false << false << false << "DejaVu Sans, 12, Normal";
        QTest::newRow("everything switched")
            << QVariantMap{{"Language", "Spanish"},
                           {"cssStylesheets", false},
                           {"MultiServer", true},
                           {"inactivityWarning", true},
                           {"useThemes", false}}
            << true << "alice"
            << "Spanish" << true << true << true << "DejaVu Sans, 12, Bold";
        QTest::newRow("unknown language, user forgotten")
            << QVariantMap{{"Language", "French"}, {"UserNameSave", false}} << false << ""
            << "English" << false << false << false << "DejaVu Sans, 12, Normal";
    }

    void loadFillsTheDialog()
    {
        QFETCH(QVariantMap, store);
        QFETCH(bool, bold);
        QFETCH(QString, user);
        QFETCH(QString, language);
        QFETCH(bool, classic);
        QFETCH(bool, multiServer);
        QFETCH(bool, warning);
        QFETCH(QString, fontText);

        {
            // The settings object is scoped so it is destroyed, and its values written, before the
            // dialog reads the store.
            QSettings settings;
            for (auto it = store.cbegin(); it != store.cend(); ++it)
                settings.setValue(QStringLiteral("/SessionData/") + it.key(), it.value());
        }
        // The bold flag changes per row while italic is always 1. This shows that both flags are
        // read from the file and not from the previous font.
        QByteArray image = storedImage();
        image.replace(SessionRecord::BoldOffset, 4, int32Bytes(bold));
        image.replace(SessionRecord::ItalicOffset, 4, int32Bytes(1));
        writeSettings(image);
        // Each global is set to the opposite of what loading must leave, and normalFont to an
        // unrelated font, so the checks below prove that loadSettings() overwrote them.
        useStyleSheets = classic;
        ::useThemes = false;
        ::inactivityWarning = !warning;
        normalFont = QFont(QStringLiteral("Serif"), 7);

        SessionDialog dialog(nullptr, QStringLiteral("Advanced Settings"));
        QFile file(settingsPath());
        dialog.loadSettings(file);

        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(widget<QLineEdit>(dialog, "addressEdit")->text(), QStringLiteral("host.example"));
        QCOMPARE(widget<QLineEdit>(dialog, "portEdit")->text(), QStringLiteral("8443"));
        QCOMPARE(widget<QLineEdit>(dialog, "applicationEdit")->text(), QStringLiteral("ACCOUNTS"));
        QCOMPARE(widget<QLineEdit>(dialog, "userEdit")->text(), user);
        QCOMPARE(widget<QCheckBox>(dialog, "rememberUserCheck")->isChecked(), !user.isEmpty());
        QCOMPARE(widget<QLineEdit>(dialog, "fontEdit")->text(), fontText);
        QCOMPARE(normalFont.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(normalFont.pointSize(), 12);
        // The bold flag maps to weight 75 when set and 50 when clear, and the weight shown in
        // fontEdit follows the same flag.
        QCOMPARE(normalFont.weight(), bold ? 75 : 50);
        QVERIFY(normalFont.italic());
        QCOMPARE(widget<QComboBox>(dialog, "languageCombo")->currentText(), language);
        QCOMPARE(widget<QCheckBox>(dialog, "classicCheck")->isChecked(), classic);
        QCOMPARE(widget<QCheckBox>(dialog, "styleSheetsCheck")->isChecked(), !classic);
        QCOMPARE(useStyleSheets, !classic);
        QCOMPARE(widget<QCheckBox>(dialog, "multiServerCheck")->isChecked(), multiServer);
        // Themes come out on in every row, even in the row that stores useThemes as false.
        QCOMPARE(widget<QCheckBox>(dialog, "themesCheck")->isChecked(), true);
        QCOMPARE(::useThemes, true);
        QCOMPARE(widget<QCheckBox>(dialog, "inactivityCheck")->isChecked(), warning);
        QCOMPARE(::inactivityWarning, warning);
    }

    // The rows check what gets clipped on save. The address field is 64 bytes at offset 32 and
    // takes at most 63 characters, so the 70-character address keeps its first 63. The user name
    // field is 32 bytes at offset 96, so 40 characters are cut to 31. A port that is not a number
    // from 0 to 65535, such as "abc", "70000" or "-1", is stored as 0.
    void saveStoresWhatTheDialogShows_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("cssAtLoad");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<bool>("classic");
        QTest::addColumn<QByteArray>("storedAddress");
        QTest::addColumn<int>("storedPort");
        QTest::addColumn<QByteArray>("storedUser");

        const QString seventy = QString(60, QLatin1Char('a')) + QString(10, QLatin1Char('z'));
        const QByteArray alice("alice");
        QTest::newRow("70-character address")
            << true << true << seventy << "8443" << QString() << false
            << seventy.left(63).toLatin1() << 8443 << alice;
        QTest::newRow("port abc") << true << true << "h"
                                  << "abc" << QString() << false << QByteArray("h") << 0 << alice;
        QTest::newRow("port past 16 bits")
            << true << true << "h"
            << "70000" << QString() << false << QByteArray("h") << 0 << alice;
        QTest::newRow("negative port")
            << true << true << "h"
            << "-1" << QString() << false << QByteArray("h") << 0 << alice;
        QTest::newRow("highest port")
            << true << true << "h"
            << "65535" << QString() << false << QByteArray("h") << 65535 << alice;
        QTest::newRow("classic style checked")
            << true << true << "h"
            << "1" << QString() << true << QByteArray("h") << 1 << alice;
        QTest::newRow("classic style unchecked")
            << true << false << "h"
            << "1" << QString() << false << QByteArray("h") << 1 << alice;
        // With remembering off, the user edit loads empty, so an empty name is stored. A name
        // typed into the edit is still stored, as the next row shows.
        QTest::newRow("user name not remembered")
            << false << true << "h"
            << "1" << QString() << false << QByteArray("h") << 1 << QByteArray();
        QTest::newRow("user name typed, not remembered")
            << false << true << "h"
            << "1" << QStringLiteral("bob") << false << QByteArray("h") << 1 << QByteArray("bob");
        QTest::newRow("long user name cut") << true << true << "h"
                                            << "1" << QString(40, QLatin1Char('u')) << false
                                            << QByteArray("h") << 1 << QByteArray(31, 'u');
    }

    void saveStoresWhatTheDialogShows()
    {
        QFETCH(bool, remember);
        QFETCH(bool, cssAtLoad);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, typedUser);
        QFETCH(bool, classic);
        QFETCH(QByteArray, storedAddress);
        QFETCH(int, storedPort);
        QFETCH(QByteArray, storedUser);

        // Each QSettings temporary writes its value when it is destroyed at the end of the
        // statement, before the dialog loads.
        QSettings().setValue(QStringLiteral("/SessionData/UserNameSave"), remember);
        QSettings().setValue(QStringLiteral("/SessionData/cssStylesheets"), cssAtLoad);
        SessionDialog dialog(nullptr, QStringLiteral("Advanced Settings"));
        QFile file(settingsPath());
        dialog.loadSettings(file);

        auto *userEdit = widget<QLineEdit>(dialog, "userEdit");
        QCOMPARE(userEdit->text(), remember ? QStringLiteral("alice") : QString());
        // A null typedUser means the row keeps the loaded name. Otherwise the name is typed key by
        // key into a cleared edit.
        if (!typedUser.isNull()) {
            userEdit->clear();
            QTest::keyClicks(userEdit, typedUser);
        }
        widget<QLineEdit>(dialog, "addressEdit")->setText(address);
        widget<QLineEdit>(dialog, "portEdit")->setText(port);
        auto *classicCheck = widget<QCheckBox>(dialog, "classicCheck");
        // The click lands 8 pixels from the left, on the box's indicator, and only when the state
        // must change, so the test ends up in the row's classic state either way.
        if (classicCheck->isChecked() != classic)
            QTest::mouseClick(classicCheck, Qt::LeftButton, {},
                              QPoint(8, classicCheck->height() / 2));
        QCOMPARE(classicCheck->isChecked(), classic);

        QVERIFY(dialog.saveSettings(file));

        const QByteArray bytes = JVtest::readFile(settingsPath());
        QCOMPARE(bytes.size(), SessionRecord::Size);
        // Fields are compared with their zero padding, so leftover bytes from the loaded "alice"
        // or "host.example" would show up as a mismatch.
        QCOMPARE(bytes.mid(32, 64), storedAddress + QByteArray(64 - storedAddress.size(), '\0'));
        QCOMPARE(bytes.mid(96, 32), storedUser + QByteArray(32 - storedUser.size(), '\0'));
        // The port is two bytes, low byte first, at offset 308.
        QCOMPARE(quint8(bytes.at(308)) | quint8(bytes.at(309)) << 8, storedPort);
        // The classic box is the inverse of "cssStylesheets", both in the store and in
        // useStyleSheets.
        QCOMPARE(storedSwitch("cssStylesheets").toBool(), !classic);
        QCOMPARE(storedSwitch("UserNameSave").toBool(), remember);
        QCOMPARE(useStyleSheets, !classic);
        QCOMPARE(JVlauncher::restartCount(), 1);
    }

    // Compares the whole saved file against an image that is all zeros apart from the fields set
    // here. The junk bytes and default directory that storedImage() planted are therefore expected
    // as zeros after the save.
    void saveWritesTheWholeRecord()
    {
        ::inactivityWarning = false;
        SessionDialog dialog(nullptr, QStringLiteral("Advanced Settings"));
        QFile file(settingsPath());
        dialog.loadSettings(file);

        widget<QLineEdit>(dialog, "addressEdit")->setText(QStringLiteral("srv.example"));
        widget<QLineEdit>(dialog, "portEdit")->setText(QStringLiteral("10783"));
        widget<QLineEdit>(dialog, "userEdit")->setText(QStringLiteral("carol"));
        widget<QLineEdit>(dialog, "applicationEdit")->setText(QStringLiteral("PAYROLL"));
        widget<QCheckBox>(dialog, "multiServerCheck")->setChecked(true);
        widget<QCheckBox>(dialog, "inactivityCheck")->setChecked(true);
        widget<QComboBox>(dialog, "languageCombo")->setCurrentText(QStringLiteral("Spanish"));
        QFont chosen(QStringLiteral("DejaVu Serif"), 13, 63, true);
        // The queued font answers the picker opened by the click below, and it becomes the font
        // that is saved.
        JVdialogs::queueAnswer(chosen);
        QTest::mouseClick(widget<QPushButton>(dialog, "fontButton"), Qt::LeftButton);

        QVERIFY(dialog.saveSettings(file));

        QByteArray expected(1340, '\0');
        expected.replace(32, 11, "srv.example");
        expected.replace(96, 5, "carol");
        expected.replace(160, 7, "PAYROLL");
        expected.replace(224, 12, "DejaVu Serif");
        expected.replace(288, 4, QByteArray("\x0d\0\0\0", 4));
        expected.replace(292, 4, QByteArray("\x3f\0\0\0", 4));
        expected.replace(296, 4, QByteArray("\x01\0\0\0", 4));
        expected.replace(300, 4, QByteArray("\x01\0\0\0", 4));
        expected.replace(304, 4, QByteArray("\xe2\xe3\x80\x00", 4));
        // Port 10783 is 0x2A1F, so it is stored low byte first as 1F 2A.
        expected.replace(308, 2, QByteArray("\x1f\x2a", 2));
        QCOMPARE(JVtest::readFile(settingsPath()), expected);

        // Values are compared as strings, so a stored bool must read back as "true" or "false".
        // Checking multiServerCheck also sets "AddEditServers", and the hidden ping switch is
        // saved as false.
        const QVariantMap switches = {{"UserNameSave", true},     {"MultiServer", true},
                                      {"AddEditServers", true},   {"Language", "Spanish"},
                                      {"displayPingInfo", false}, {"cssStylesheets", true},
                                      {"useThemes", true},        {"inactivityWarning", true}};
        for (auto it = switches.cbegin(); it != switches.cend(); ++it)
            QCOMPARE(storedSwitch(it.key()).toString(), it.value().toString());
        QCOMPARE(::inactivityWarning, true);
        QCOMPARE(::useThemes, true);
        // A successful save also installs the translator for the chosen language.
        QVERIFY(JVglobals::translator());
        QCOMPARE(JVglobals::translator()->languageName(), QStringLiteral("Spanish"));
        QCOMPARE(JVlauncher::restartCount(), 1);
        // The only request recorded is the font picker, so a successful save shows no message box.
        QCOMPARE(JVdialogs::requests().size(), 1);
    }

    // The bold flag is derived from the weight, with 58 the lowest weight that counts as bold. An
    // invalid QVariant answer stands for a cancelled picker, which leaves the loaded font, with
    // weight 50 and bold 0, in place.
    void fontSelection_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("fontText");
        QTest::addColumn<qint32>("storedWeight");
        QTest::addColumn<qint32>("storedBold");

        QTest::newRow("weight 58 is bold") << QVariant(QFont(QStringLiteral("DejaVu Serif"), 9, 58))
                                           << "DejaVu Serif, 9, Bold" << 58 << 1;
        QTest::newRow("weight 57 is normal")
            << QVariant(QFont(QStringLiteral("DejaVu Serif"), 9, 57)) << "DejaVu Serif, 9, Normal"
            << 57 << 0;
        QTest::newRow("cancelled keeps the loaded font")
            << QVariant() << "DejaVu Sans, 12, Normal" << 50 << 0;
    }

    void fontSelection()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, fontText);
        QFETCH(qint32, storedWeight);
        QFETCH(qint32, storedBold);

        SessionDialog dialog(nullptr, QStringLiteral("Session Settings"));
        QFile file(settingsPath());
        dialog.loadSettings(file);
        // The font is copied before the click, since picking a font replaces normalFont.
        const QFont loaded = normalFont;
        JVdialogs::queueAnswer(answer);
        QTest::mouseClick(widget<QPushButton>(dialog, "fontButton"), Qt::LeftButton);

        QCOMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request r = JVdialogs::lastRequest();
        QCOMPARE(r.kind, JVdialogs::Font);
        // The picker is opened with no title, and its text is the current font's toString(), so it
        // starts from the loaded font.
        QCOMPARE(r.title, QString());
        QCOMPARE(r.text, loaded.toString());
        QCOMPARE(widget<QLineEdit>(dialog, "fontEdit")->text(), fontText);
        QCOMPARE(normalFont, answer.isValid() ? answer.value<QFont>() : loaded);

        QVERIFY(dialog.saveSettings(file));
        SessionRecord back;
        // The saved file is read back through SessionRecord, and the family is compared with the
        // text before the first comma in fontEdit.
        back.overwriteFrom(JVtest::readFile(settingsPath()));
        QCOMPARE(back.fontFamily(), fontText.section(QLatin1Char(','), 0, 0));
        QCOMPARE(back.weight(), storedWeight);
        QCOMPARE(qint32(back.bold()), storedBold);
    }

    // A missing parent folder or a folder standing at the target path makes saveSettings() fail.
    void failedSaveDoesNotRestart_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("saved");
        QTest::newRow("written") << "sessionsettings.dat" << true;
        QTest::newRow("folder missing") << "missing/sessionsettings.dat" << false;
        QTest::newRow("target is a folder") << "folder" << false;
    }

    void failedSaveDoesNotRestart()
    {
        QFETCH(QString, target);
        QFETCH(bool, saved);
        // The folder is made in every row so that the "target is a folder" row has something in
        // the way.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));

        SessionDialog dialog(nullptr, QStringLiteral("Session Settings"));
        QFile file(settingsPath());
        dialog.loadSettings(file);
        widget<QCheckBox>(dialog, "inactivityCheck")->setChecked(true);
        QFile out(dir.filePath(target));
        QCOMPARE(dialog.saveSettings(out), saved);

        // A successful save restarts once and shows nothing. A failed save skips the restart and
        // shows exactly one box, titled "Settings Save Issue".
        QCOMPARE(JVlauncher::restartCount(), saved ? 1 : 0);
        QCOMPARE(JVdialogs::requests().size(), saved ? 0 : 1);
        if (!saved) {
            QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Settings Save Issue"));
            // The running program keeps what the user chose.
            QCOMPARE(::inactivityWarning, true);
        }
    }
};

JV_TEST_MAIN(TestSessionDialog)
#include "tst_sessiondialog.moc"
