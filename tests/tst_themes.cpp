/*
 * Tests the theme table and its editor. Before each test, initTest deletes the theme file (or a
 * folder in its place) and rebuilds themeTable from the application palette and font. ThemeDialog
 * edits the theme chosen in its number field. Colour pickers and message boxes go through
 * JVdialogs, which returns queued answers and records every request. Save writes the whole table
 * as 1000 fixed records of 44 bytes, which restoreThemes reads back one whole record at a time.
 * The tests build the expected bytes by hand and compare them with the file.
 */
#include "JVfailingSave.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVtheme.h"
#include "core/ThemeDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

namespace {
// The file's colour encoding, written out by hand: the colour-kind byte, then alpha, red, green,
// blue and a padding word, each big-endian and scaled by 257.
QByteArray encodeRgb(const QColor &c)
{
    // Each colour takes 11 bytes: the kind byte 1, then five 16-bit words. Red 255 becomes 65535,
    // written as 0xFF 0xFF.
    QByteArray out(1, char(1));
    for (int v : {c.alpha(), c.red(), c.green(), c.blue(), 0}) {
        // Multiplying by 257 maps 0..255 exactly onto 0..65535 by repeating the byte, so 128
        // becomes 0x8080.
        const quint16 w = quint16(v * 257);
        out.append(char(w >> 8));
        out.append(char(w & 0xFF));
    }
    return out;
}

// A record is four 11-byte colours in this order, 44 bytes in all; the text colour starts at
// offset 22, which is where restoreTakesWholeRecordsOnly plants a bad kind byte.
QByteArray encodeRecord(const QColor &bg, const QColor &base, const QColor &text, const QColor &fg)
{
    return encodeRgb(bg) + encodeRgb(base) + encodeRgb(text) + encodeRgb(fg);
}

// Distinct colours per theme and per role, so that a mixed-up order shows.
QColor fileBg(int n)
{
    // Red is n % 256 and green is n / 256, so every theme below 1000 gets its own background:
    // theme 300 gives (44, 1, 10).
    return QColor(n % 256, n / 256, 10);
}
const QColor fileBase(20, 21, 22);
const QColor fileText(30, 31, 32);
const QColor fileFg(40, 41, 42);

// Only the four colours are compared with the palette's Window, WindowText, Base and Text; fonts
// are left out.
bool isPaletteTheme(const JVtheme *theme)
{
    const QPalette p = QApplication::palette();
    return theme->background == p.color(QPalette::Window) &&
           theme->foreground == p.color(QPalette::WindowText) &&
           theme->base == p.color(QPalette::Base) && theme->text == p.color(QPalette::Text);
}

// Counts the recorded requests of one kind; JVdialogs::clear empties the record between steps of a
// test.
int countRequests(JVdialogs::Kind kind)
{
    int count = 0;
    for (const JVdialogs::Request &r : JVdialogs::requests())
        count += r.kind == kind ? 1 : 0;
    return count;
}
} // namespace

class TestThemes : public JVtestCase
{
    Q_OBJECT

private:
    // Widgets are found by object name, not by caption, so these helpers depend on the names
    // ThemeDialog gives its children.
    static QPushButton *button(ThemeDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }
    static QLineEdit *numberField(ThemeDialog &dialog)
    {
        return dialog.findChild<QLineEdit *>(QStringLiteral("themeNumber"));
    }

protected:
    // The file and a folder at the same path are both removed, since saveFailureKeepsTheDialogOpen
    // puts a folder there. mkpath creates the parent folder so that a later save can write the
    // file.
    void initTest() override
    {
        const QString path = ThemeDialog::themeFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QDir(path).removeRecursively();
        JVglobals::initThemes();
    }

private slots:
    void firstStartTakesThePalette()
    {
        const QFont font = QApplication::font();
        for (int n = 0; n < THEME_COUNT; ++n) {
            QVERIFY(themeTable[n] != nullptr);
            QCOMPARE(themeTable[n]->id, n);
            QVERIFY2(isPaletteTheme(themeTable[n]), qPrintable(QString::number(n)));
            QCOMPARE(themeTable[n]->textFont, font);
            QCOMPARE(themeTable[n]->foreFont, font);
        }
        QVERIFY(!QFile::exists(ThemeDialog::themeFilePath()));
    }

    void saveWritesEveryRecord()
    {
        // Theme 9 is changed in the table directly, without the dialog; the save must still write
        // that change, because every record comes from the table.
        themeTable[9]->base = QColor(0, 128, 0);
        const QColor base5 = themeTable[5]->base, text5 = themeTable[5]->text,
                     fg5 = themeTable[5]->foreground;

        ThemeDialog dialog(nullptr, QStringLiteral("Theme Settings"), 5);
        // The queued colour is what the picker returns. The request carries no title, and its text
        // is the theme's current background name.
        JVdialogs::queueAnswer(QColor(Qt::red));
        button(dialog, "backgroundButton")->click();
        const JVdialogs::Request ask = JVdialogs::lastRequest();
        QCOMPARE(ask.kind, JVdialogs::Color);
        QCOMPARE(ask.title, QString());
        QCOMPARE(ask.text, QApplication::palette().color(QPalette::Window).name());
        // Nothing changes before "Save".
        QVERIFY(isPaletteTheme(themeTable[5]));

        // Save applies the picked red to theme 5 and writes the file, with no message box.
        button(dialog, "saveButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(countRequests(JVdialogs::MessageBox), 0);

        const QByteArray file = JVtest::readFile(ThemeDialog::themeFilePath());
        // 1000 records of 44 bytes; theme 5's record starts at 5 × 44 = 220.
        QCOMPARE(file.size(), 44000);
        QCOMPARE(file.mid(5 * 44, 44), encodeRecord(Qt::red, base5, text5, fg5));
        const JVtheme *t9 = themeTable[9];
        QCOMPARE(file.mid(9 * 44, 44),
                 encodeRecord(t9->background, QColor(0, 128, 0), t9->text, t9->foreground));
        const JVtheme *t0 = themeTable[0];
        QCOMPARE(file.left(44), encodeRecord(t0->background, t0->base, t0->text, t0->foreground));
        QCOMPARE(themeTable[5]->background, QColor(Qt::red));
    }

    void restoreTakesWholeRecordsOnly_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("damagedRecord");
        QTest::addColumn<int>("damage"); // 0: none, 1: unknown colour kind, 2: zeros
        QTest::addColumn<int>("wholeRecords");

        // The wholeRecords column counts whole 44-byte records: 3 × 44 + 20 = 152 bytes holds
        // records 0 to 2, and 43999 bytes holds 999 of them. The extra bytes of "longer file" are
        // ignored.
        QTest::newRow("whole file") << 44000 << -1 << 0 << 1000;
        QTest::newRow("longer file") << 44010 << -1 << 0 << 1000;
        QTest::newRow("one record") << 44 << -1 << 0 << 1;
        QTest::newRow("cut inside record 3") << 3 * 44 + 20 << -1 << 0 << 3;
        QTest::newRow("cut inside the last record") << 43999 << -1 << 0 << 999;
        QTest::newRow("empty file") << 0 << -1 << 0 << 0;
        // A record with a bad kind byte, or one filled with zeros, stays at the palette, while the
        // records after it still load.
        QTest::newRow("unknown colour kind in record 7") << 44000 << 7 << 1 << 1000;
        QTest::newRow("zeroed record 500") << 44000 << 500 << 2 << 1000;
    }

    void restoreTakesWholeRecordsOnly()
    {
        QFETCH(int, size);
        QFETCH(int, damagedRecord);
        QFETCH(int, damage);
        QFETCH(int, wholeRecords);

        QByteArray file;
        for (int n = 0; n < THEME_COUNT; ++n)
            file += encodeRecord(fileBg(n), fileBase, fileText, fileFg);
        // The ten trailing 0x01 bytes survive only in the 44010-byte row; every other size cuts
        // them off.
        file += QByteArray(10, '\x01');
        if (damage == 1)
            file[damagedRecord * 44 + 22] = 9; // the text colour's kind byte
        if (damage == 2)
            file.replace(damagedRecord * 44, 44, QByteArray(44, '\0'));
        QVERIFY(JVtest::writeFile(ThemeDialog::themeFilePath(), file.left(size)));

        JVglobals::restoreThemes();
        for (int n = 0; n < THEME_COUNT; ++n) {
            const JVtheme *t = themeTable[n];
            // The damaged record, and every record past the last whole one, must keep the palette
            // theme from initTest.
            if (n < wholeRecords && n != damagedRecord) {
                QCOMPARE(t->background, fileBg(n));
                QCOMPARE(t->base, fileBase);
                QCOMPARE(t->text, fileText);
                QCOMPARE(t->foreground, fileFg);
            } else {
                QVERIFY2(isPaletteTheme(t), qPrintable(QString::number(n)));
            }
        }
    }

    void styleString_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QString>("style");

        // The same rule for every theme: it stands in the sheet of the form whose theme it is.
        const auto selector = [](const QString &body) {
            const QString s = QStringLiteral("TabForm:enabled");
            return QStringLiteral(" %1 QFrame , %1 QGroupBox, %1 QTabBar::tab:selected { %2 } ")
                .arg(s, body);
        };
        QTest::newRow("classic grey on black")
            << 4 << QColor(212, 208, 200) << QColor(Qt::black) << QString();
        QTest::newRow("red on black") << 4 << QColor(255, 0, 0) << QColor(Qt::black)
                                      << selector(QStringLiteral(" background: #ff0000; "));
        QTest::newRow("red with white text")
            << 17 << QColor(255, 0, 0) << QColor(Qt::white)
            << selector(QStringLiteral(" background: #ff0000;  color: #ffffff; "));
        QTest::newRow("classic grey with blue text")
            << 999 << QColor(212, 208, 200) << QColor(0, 0, 255)
            << selector(QStringLiteral(" color: #0000ff; "));
        QTest::newRow("no background, blue text")
            << 0 << QColor() << QColor(0, 0, 255) << QString();
        QTest::newRow("below the table")
            << -1 << QColor(255, 0, 0) << QColor(Qt::white) << QString();
        QTest::newRow("above the table")
            << 1000 << QColor(255, 0, 0) << QColor(Qt::white) << QString();
    }

    void styleString()
    {
        QFETCH(int, number);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(QString, style);
        if (number >= 0 && number < THEME_COUNT) {
            themeTable[number]->background = background;
            themeTable[number]->text = text;
        }
        QCOMPARE(JVglobals::getStyleString(number), style);
    }

    void styleStringOfAMissingTheme()
    {
        // The slot is emptied only for the call and filled again before QCOMPARE, so a failing
        // compare cannot leave a null in the table for later tests.
        JVtheme *kept = themeTable[3];
        kept->background = Qt::red;
        themeTable[3] = nullptr;
        const QString style = JVglobals::getStyleString(3);
        themeTable[3] = kept;
        QCOMPARE(style, QString());
    }

    void dialogLayout()
    {
        ThemeDialog dialog(nullptr, QStringLiteral("Theme Edit"), 7);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Theme Edit"));
        QVERIFY(dialog.isModal());
        // The number field shows the theme number the dialog was opened with, and it has the
        // focus.
        QCOMPARE(numberField(dialog)->text(), QStringLiteral("7"));
        QCOMPARE(dialog.focusWidget(), numberField(dialog));
        const QList<QPair<const char *, QString>> buttons = {
            {"backgroundButton", QStringLiteral("Background Color")},
            {"baseButton", QStringLiteral("Base Color")},
            {"textButton", QStringLiteral("Text Color")},
            {"foregroundButton", QStringLiteral("Foreground Color")},
            {"saveButton", QStringLiteral("Save")},
            {"cancelButton", QStringLiteral("Cancel")}};
        for (const auto &b : buttons)
            QCOMPARE(button(dialog, b.first)->text(), b.second);
        // Save is exactly as wide as Cancel's size hint.
        QCOMPARE(button(dialog, "saveButton")->width(),
                 button(dialog, "cancelButton")->sizeHint().width());
        for (const char *name : {"textFontSize", "foreFontSize"}) {
            QComboBox *combo = dialog.findChild<QComboBox *>(QLatin1String(name));
            QVERIFY(!combo->isEditable());
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QCOMPARE(items, (QStringList{"Default", "Tiny", "Small", "Medium", "Large", "Huge"}));
        }
    }

    void typedThemeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QColor>("answer");
        QTest::addColumn<int>("edited"); // -1: refused, nothing may change

        // Blanks around a number are accepted. Text that is not a number, and empty text, both
        // edit theme 0. 1000, -1 and a number beyond int are refused. A cancelled picker returns
        // an invalid QColor and changes nothing.
        QTest::newRow("plain") << "12" << QColor(Qt::red) << 12;
        QTest::newRow("last theme") << "999" << QColor(Qt::red) << 999;
        QTest::newRow("with blanks") << " 42 " << QColor(Qt::red) << 42;
        QTest::newRow("not a number edits theme 0") << "abc" << QColor(Qt::red) << 0;
        QTest::newRow("empty edits theme 0") << "" << QColor(Qt::red) << 0;
        QTest::newRow("one past the table") << "1000" << QColor(Qt::red) << -1;
        QTest::newRow("negative") << "-1" << QColor(Qt::red) << -1;
        QTest::newRow("beyond int") << "99999999999" << QColor(Qt::red) << -1;
        QTest::newRow("cancelled colour") << "12" << QColor() << -1;
    }

    void typedThemeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QColor, answer);
        QFETCH(int, edited);

        ThemeDialog dialog(nullptr, QStringLiteral("Theme Settings"), 3);
        numberField(dialog)->setText(typed);
        JVdialogs::queueAnswer(answer);
        button(dialog, "textButton")->click();
        // A refused number shows one "Theme Number" box and never opens the picker. A cancelled
        // colour still opens the picker once and shows no box.
        const bool refused = edited < 0 && answer.isValid();
        QCOMPARE(countRequests(JVdialogs::Color), refused ? 0 : 1);
        QCOMPARE(countRequests(JVdialogs::MessageBox), refused ? 1 : 0);
        if (refused)
            QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Theme Number"));

        // The requests are cleared so that what Save records is not mixed with the click above.
        // Only the edited theme's text may differ from the palette; its background must still be
        // the palette's Window colour.
        JVdialogs::clear();
        button(dialog, "saveButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        for (int n = 0; n < THEME_COUNT; ++n) {
            if (n == edited) {
                QCOMPARE(themeTable[n]->text, answer);
                QCOMPARE(themeTable[n]->background,
                         QApplication::palette().color(QPalette::Window));
            } else {
                QVERIFY2(isPaletteTheme(themeTable[n]), qPrintable(QString::number(n)));
            }
        }
    }

    void fontSizeChoicesChangeNothing()
    {
        // The dialog's debug line is expected: debug lines are on while it is made.
        QLoggingCategory::setFilterRules(QStringLiteral("jolvane.core.debug=true"));
        ThemeDialog dialog(nullptr, QStringLiteral("Theme Settings"), 0);
        for (const char *name : {"textFontSize", "foreFontSize"}) {
            QComboBox *combo = dialog.findChild<QComboBox *>(QLatin1String(name));
            QTest::ignoreMessage(QtDebugMsg, "size=5");
            // Index 5 is "Huge". Each activation logs "size=5", which ignoreMessage marks as
            // expected, and must change no colour: every saved record still equals theme 0's
            // palette record.
            emit combo->activated(5);
        }
        QLoggingCategory::setFilterRules(QString());
        button(dialog, "saveButton")->click();
        const QByteArray file = JVtest::readFile(ThemeDialog::themeFilePath());
        QCOMPARE(file.size(), 44000);
        const JVtheme *t = themeTable[0];
        const QByteArray record = encodeRecord(t->background, t->base, t->text, t->foreground);
        for (int n = 0; n < THEME_COUNT; ++n)
            QCOMPARE(file.mid(n * 44, 44), record);
    }

    // A write that stops part way keeps the theme file as it was and tells the user once.
    void failedWriteKeepsTheOldThemes()
    {
        ThemeDialog first(nullptr, QStringLiteral("Theme Settings"), 0);
        // The first save writes a 44000-byte file, which is the content the failed save must leave
        // untouched.
        button(first, "saveButton")->click();
        const QString path = ThemeDialog::themeFilePath();
        const QByteArray old = JVtest::readFile(path);
        QCOMPARE(old.size(), 44000);

        ThemeDialog dialog(nullptr, QStringLiteral("Theme Settings"), 5);
        dialog.show();
        JVdialogs::queueAnswer(QColor(Qt::red));
        button(dialog, "backgroundButton")->click();
        JVdialogs::clear();
        {
            // Saves fail while failing exists; the block ends it before the checks. attempts lists
            // the theme file once, so Save tried exactly one write.
            JVfailingSaves failing(22000);
            button(dialog, "saveButton")->click();
            QCOMPARE(failing.attempts(), QStringList{path});
        }
        // The file must stay byte for byte as before, with exactly one warning whose text contains
        // the failure reason. The dialog stays open, and theme 5 keeps its palette colours: the
        // table takes the edit only after a write succeeds.
        QCOMPARE(JVtest::readFile(path), old);
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Theme Save Issue"));
        QVERIFY(JVdialogs::lastRequest().text.contains(JVfailingSaves::reason()));
        QVERIFY(dialog.isVisible());
        QVERIFY(isPaletteTheme(themeTable[5]));
    }

    void saveFailureKeepsTheDialogOpen()
    {
        // A folder in the file's place: the write cannot succeed, even for root.
        const QString path = ThemeDialog::themeFilePath();
        QVERIFY(QDir().mkdir(path));

        ThemeDialog dialog(nullptr, QStringLiteral("Theme Settings"), 5);
        dialog.show();
        JVdialogs::queueAnswer(QColor(Qt::red));
        button(dialog, "backgroundButton")->click();
        button(dialog, "saveButton")->click();
        QVERIFY(dialog.isVisible());
        // The dialog is still shown, and its result stays Rejected, so the failed save did not
        // accept it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.kind, JVdialogs::MessageBox);
        QCOMPARE(box.title, QStringLiteral("Theme Save Issue"));
        QCOMPARE(box.icon, int(QMessageBox::Warning));
        QVERIFY(isPaletteTheme(themeTable[5]));
        QVERIFY(QFileInfo(path).isDir());

        // The edit is still there: once the obstacle is gone, "Save" stores it.
        QVERIFY(QDir().rmdir(path));
        button(dialog, "saveButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(themeTable[5]->background, QColor(Qt::red));
        QCOMPARE(JVtest::readFile(path).size(), 44000);
    }

    void cancelDiscardsTheEdits()
    {
        // Cancel must leave theme 8 at the palette and write no file at all.
        ThemeDialog dialog(nullptr, QStringLiteral("Theme Settings"), 8);
        JVdialogs::queueAnswer(QColor(Qt::blue));
        button(dialog, "foregroundButton")->click();
        button(dialog, "cancelButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(isPaletteTheme(themeTable[8]));
        QVERIFY(!QFile::exists(ThemeDialog::themeFilePath()));
    }

    void runsThroughTheDialogSeam()
    {
        // The handler stands in for every dialog. Colour requests get yellow, and kinds other than
        // Dialog get an empty answer. The Dialog request types 2, picks a base colour and saves,
        // then returns the dialog's result. So run opens the dialog on theme 0, but it is theme 2
        // whose base is edited.
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *d) -> QVariant {
            if (r.kind == JVdialogs::Color)
                return QColor(Qt::yellow);
            if (r.kind != JVdialogs::Dialog)
                return QVariant();
            auto *dialog = qobject_cast<ThemeDialog *>(d);
            dialog->findChild<QLineEdit *>(QStringLiteral("themeNumber"))->setText("2");
            dialog->findChild<QPushButton *>(QStringLiteral("baseButton"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
            return dialog->result();
        });
        QCOMPARE(ThemeDialog::run(nullptr, QStringLiteral("Theme Settings"), 0),
                 int(QDialog::Accepted));
        // The first recorded request is the dialog itself, with its class name and title; the
        // colour request comes after it.
        const JVdialogs::Request first = JVdialogs::requests().value(0);
        QCOMPARE(first.kind, JVdialogs::Dialog);
        QCOMPARE(first.className, QStringLiteral("ThemeDialog"));
        QCOMPARE(first.title, QStringLiteral("Theme Settings"));
        QCOMPARE(themeTable[2]->base, QColor(Qt::yellow));
        QVERIFY(isPaletteTheme(themeTable[0]));
    }
};

JV_TEST_MAIN(TestThemes)
#include "tst_themes.moc"
