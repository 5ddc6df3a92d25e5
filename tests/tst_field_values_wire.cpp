// Every field type through a real connection against the scripted test server, with real keys:
// a value from the server shows in the field's own form (or as it came when the field cannot
// read it), and left untouched the field sends nothing on Tab or on a server FOCUS elsewhere
// and NOCHANGEDATA on submit; what the user types goes out as the field shows it, once.

#include "JVsessionFixture.h"
#include "JVwindowKeys.h"
#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "forms/TabForm.h"
#include "forms/fields/EntryMark.h"
#include "forms/fields/EntryRules.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStatusBar>

namespace {

// How the server's value reaches the field.
enum Road { Add, Sd, Refresh };

const QString radioPrompt = QStringLiteral("Colour^Red,R~Green,G");
const QString checkPrompt = QStringLiteral("Options^A,A~B,B~C,C");
const QString extMask = QStringLiteral("(###) ###-#### Ext:####");

QString unchanged()
{
    return QStringLiteral("!<TF>|NOCHANGEDATA|5001|1|999||</TF>");
}

// What the field shows: its line editor's text, its memo's text or its group's value.
QString shownBy(TQuery *field)
{
    if (field->lineEditor())
        return field->lineEditor()->text();
    if (field->getMemo())
        return field->getMemo()->toPlainText();
    if (field->getYesNo())
        return field->getYesNo()->value();
    if (field->getRadio())
        return field->getRadio()->value();
    if (field->getCheckBoxes())
        return field->getCheckBoxes()->value();
    return QStringLiteral("no editor");
}

// The colour of the ground an editor lays under its text, itself without what lies over it (a
// mark), at a point of its face past the text.
QColor groundOf(QWidget *editor)
{
    QImage face(editor->size(), QImage::Format_ARGB32);
    face.fill(Qt::black);
    editor->render(&face, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRect inside = editor->contentsRect();
    return face.pixelColor(inside.right() - 4, inside.center().y());
}

QColor focusGround()
{
    return QColor(255, 255, 150);
}

QWidget *inputOf(TQuery *field)
{
    if (field->lineEditor())
        return field->lineEditor();
    if (field->getMemo())
        return field->getMemo();
    if (field->getYesNo())
        return field->getYesNo();
    if (field->getRadio())
        return field->getRadio();
    return field->getCheckBoxes();
}

} // namespace

Q_DECLARE_METATYPE(Road)

class FieldValuesWireTest : public JVsessionTest
{
    Q_OBJECT

    QString promptFor(int type) const
    {
        if (type == TQuery::Radio)
            return radioPrompt;
        if (type == TQuery::CheckBoxes)
            return checkPrompt;
        return QStringLiteral("Field");
    }

    // Tab form 5001: field 1 of `type` between two text fields, its value brought by `road`,
    // and the server's FOCUS on field 1; `pageSheet`, when given, is the session page's style
    // sheet before the fields come.
    bool fieldWithValue(int type, const QString &mask, const QString &options, Road road,
                        const QString &value, const QString &pageSheet = QString())
    {
        const QString blank = QStringLiteral(" ");
        QStringList lines = {JVfieldLine(0).value(QStringLiteral("first")),
                             JVfieldLine(1, type)
                                 .prompt(promptFor(type))
                                 .mask(mask)
                                 .options(options)
                                 .value(road == Add ? value : blank),
                             JVfieldLine(2).value(QStringLiteral("last"))};
        if (road == Sd)
            lines << QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |0|</TF>").arg(value);
        else if (road == Refresh)
            lines << QStringLiteral("<TF>|REFRESH|5001| |x~1~%1|</TF>").arg(value);
        lines << QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>");
        if (!openTabForm())
            return false;
        if (!pageSheet.isEmpty())
            session->page->setStyleSheet(pageSheet);
        return session->play(lines) && query(1) && query(2) && inputOf(query(1)) &&
               inputOf(query(1))->hasFocus();
    }

    // Keys as written in the tables: text is typed, "{Name}" is one key.
    void press(const QString &keys)
    {
        static const QRegularExpression token(QStringLiteral("\\{([^}]+)\\}|([^{]+)"));
        auto it = token.globalMatch(keys);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target);
            if (!m.captured(2).isEmpty()) {
                QTest::keyClicks(target, m.captured(2));
                continue;
            }
            const QString name = m.captured(1);
            if (name == QLatin1String("FOCUS 2")) {
                QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
                continue;
            }
            if (name == QLatin1String("Click 2")) {
                QTest::mouseClick(query(2)->lineEditor(), Qt::LeftButton);
                continue;
            }
            static const QMap<QString, QPair<int, int>> named = {
                {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
                {QStringLiteral("Return"), {Qt::Key_Return, Qt::NoModifier}},
                {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
                {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
                {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
                {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
                {QStringLiteral("Backspace"), {Qt::Key_Backspace, Qt::NoModifier}},
                {QStringLiteral("Delete"), {Qt::Key_Delete, Qt::NoModifier}},
                {QStringLiteral("Shift+Right"), {Qt::Key_Right, Qt::ShiftModifier}},
                {QStringLiteral("Shift+End"), {Qt::Key_End, Qt::ShiftModifier}},
                {QStringLiteral("Ctrl+End"), {Qt::Key_End, Qt::ControlModifier}},
                {QStringLiteral("Ctrl+Z"), {Qt::Key_Z, Qt::ControlModifier}},
                {QStringLiteral("Ctrl+R"), {Qt::Key_R, Qt::ControlModifier}}};
            QVERIFY2(named.contains(name), qPrintable(name));
            const auto key = named.value(name);
            QTest::keyClick(target, Qt::Key(key.first), Qt::KeyboardModifiers(key.second));
        }
    }

    // Keys as the window system brings them to the session's page, with the server's and the
    // mouse's moves: "{FOCUS 2}", "{SD 1 value}" (no focus), "{ADD 1 value}" (a text field in
    // the place of field 1) and "{Click 2}".
    void pressOnWindow(const QString &keys)
    {
        static const QRegularExpression move(
            QStringLiteral("\\{(FOCUS 2|SD 1 [^}]*|ADD 1 [^}]*|Click 2)\\}"));
        int at = 0;
        auto it = move.globalMatch(keys);
        while (true) {
            const QRegularExpressionMatch m = it.hasNext() ? it.next() : QRegularExpressionMatch();
            const int end = m.hasMatch() ? m.capturedStart() : int(keys.size());
            QVERIFY(JVpressKeys(session->page->windowHandle(), keys.mid(at, end - at)));
            if (!m.hasMatch())
                return;
            const QString what = m.captured(1);
            if (what == QLatin1String("FOCUS 2"))
                QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
            else if (what == QLatin1String("Click 2"))
                QTest::mouseClick(query(2)->lineEditor(), Qt::LeftButton);
            else if (what.startsWith(QLatin1String("ADD")))
                QVERIFY(run(JVfieldLine(1).value(what.mid(6))));
            else
                QVERIFY(
                    run(QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |0|</TF>").arg(what.mid(5))));
            at = m.capturedEnd();
        }
    }

    // A main window for the session, so that its status line shows.
    std::unique_ptr<QMainWindow> window;
    void attachWindow()
    {
        window = std::make_unique<QMainWindow>();
        pl_SessionSetup setup = controller()->sessionSetup();
        setup.mainWindow = window.get();
        controller()->attachSession(setup);
    }

protected:
    void initTest() override { useStyleSheets = false; }
    void cleanupAfterSession() override { window.reset(); }

private slots:
    void untouchedFieldsSendNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("options");
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        const QString no = QStringLiteral(" ");
        const int money = TQuery::Money;
        QTest::newRow("money plain") << money << no << no << Add << "12.50"
                                     << "$12.50";
        QTest::newRow("money with a separator") << money << no << no << Add << "1,234.56"
                                                << "$1234.56";
        QTest::newRow("money sign after") << money << no << no << Sd << "12.50-"
                                          << "$-12.50";
        QTest::newRow("money in parentheses") << money << no << no << Refresh << "(12.50)"
                                              << "$-12.50";
        QTest::newRow("money one decimal") << money << no << no << Sd << "12.5"
                                           << "$12.50";
        QTest::newRow("money whole and negative") << money << no << no << Refresh << "-5"
                                                  << "$-5.00";
        QTest::newRow("money with its dollar") << money << no << no << Sd << "$7"
                                               << "$7.00";
        QTest::newRow("money three decimals") << money << no << no << Add << "999999.999"
                                              << "999999.999";
        QTest::newRow("money exponent") << money << no << no << Sd << "1e3"
                                        << "1e3";
        QTest::newRow("money out of range") << money << no << no << Refresh << "2000000.00"
                                            << "2000000.00";
        QTest::newRow("money no number") << money << no << no << Add << "n/a"
                                         << "n/a";
        QTest::newRow("text too long, ADD") << int(TQuery::Text) << no << "=3" << Add << "abcdef"
                                            << "abc";
        QTest::newRow("text too long, SD") << int(TQuery::Text) << no << "=3" << Sd << "abcdef"
                                           << "abc";
        QTest::newRow("digits too long, REFRESH")
            << int(TQuery::Digits) << no << "=3" << Refresh << "12345"
            << "123";
        const int time = TQuery::Time;
        QTest::newRow("time plain") << time << no << no << Add << "09:30"
                                    << "09:30 am";
        QTest::newRow("time one-digit hour") << time << no << no << Sd << "9:30"
                                             << "09:30 am";
        QTest::newRow("time afternoon") << time << no << no << Add << "21:30"
                                        << "09:30 pm";
        QTest::newRow("time noon") << time << no << no << Refresh << "12:00"
                                   << "12:00 pm";
        QTest::newRow("time without colon") << time << no << no << Sd << "0930"
                                            << "09:30 am";
        QTest::newRow("time with seconds") << time << no << no << Add << "17:05:00"
                                           << "05:05 pm";
        QTest::newRow("time out of range") << time << no << no << Add << "25:00"
                                           << "25:00";
        QTest::newRow("time minute out of range") << time << no << no << Sd << "10:75"
                                                  << "10:75";
        QTest::newRow("time no number") << time << no << no << Refresh << "soon"
                                        << "soon";
        const int date = TQuery::Date;
        QTest::newRow("date plain") << date << no << no << Add << "03/07/2024"
                                    << "03/07/2024";
        QTest::newRow("date with dashes") << date << no << no << Add << "03-07-2024"
                                          << "03/07/2024";
        QTest::newRow("date with dashes, SD") << date << no << no << Sd << "03-07-2024"
                                              << "03/07/2024";
        QTest::newRow("date year first") << date << no << no << Refresh << "2024-03-07"
                                         << "03/07/2024";
        QTest::newRow("date eight digits year first") << date << no << no << Sd << "20240307"
                                                      << "03/07/2024";
        QTest::newRow("date one-digit parts") << date << no << no << Add << "3/7/2024"
                                              << "03/07/2024";
        QTest::newRow("date that does not exist") << date << no << no << Sd << "02/29/1900"
                                                  << "02/29/1900";
        QTest::newRow("date out of range") << date << no << no << Add << "13/45/2020"
                                           << "13/45/2020";
        QTest::newRow("date empty") << date << no << no << Sd << " "
                                    << "mm/dd/yyyy";
        QTest::newRow("date and age with dashes")
            << int(TQuery::DateAge) << no << no << Refresh << "03-07-2024"
            << "03/07/2024";
        const int phone = TQuery::Phone;
        QTest::newRow("phone plain") << phone << no << no << Add << "5551234567"
                                     << "(555) 123-4567";
        QTest::newRow("phone with dots") << phone << no << no << Sd << "555.123.4567"
                                         << "(555) 123-4567";
        QTest::newRow("phone of twelve digits") << phone << no << no << Sd << "155512345678"
                                                << "155512345678";
        QTest::newRow("phone with an extension")
            << phone << extMask << no << Add << "5551234567 x12"
            << "(555) 123-4567 Ext:12__";
        QTest::newRow("masked too long")
            << int(TQuery::Masked12) << "##-##" << no << Refresh << "12345"
            << "12345";
        QTest::newRow("yes/no lower case") << int(TQuery::YesNoType) << no << no << Add << "n"
                                           << "N";
        QTest::newRow("yes/no unknown") << int(TQuery::YesNoType) << no << no << Sd << "x"
                                        << " ";
        QTest::newRow("radio listed") << int(TQuery::Radio) << no << no << Add << "G"
                                      << "G";
        QTest::newRow("radio not listed") << int(TQuery::Radio) << no << no << Sd << "X"
                                          << " ";
        QTest::newRow("check boxes out of order")
            << int(TQuery::CheckBoxes) << no << no << Add << "CA"
            << "AC";
        QTest::newRow("check boxes with a blank")
            << int(TQuery::CheckBoxes) << no << no << Sd << "A B"
            << "AB";
        QTest::newRow("memo too long") << int(TQuery::Memo) << no << "=10" << Add << "abcdefghijkl"
                                       << "abcdefghijkl";
        QTest::newRow("composite") << int(TQuery::Composite) << no << no << Sd << "A^B"
                                   << "A";
    }
    void untouchedFieldsSendNothing()
    {
        QFETCH(int, type);
        QFETCH(QString, mask);
        QFETCH(QString, options);
        QFETCH(Road, road);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QVERIFY(fieldWithValue(type, mask, options, road, value));
        QCOMPARE(shownBy(query(1)), shown);
        // Tab out, the server's FOCUS back and away, and back again: nothing at all.
        const int from = peer()->answerLines().size();
        // Tab moves inside a composite field; the server's FOCUS leaves it.
        if (type == TQuery::Composite)
            QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(query(2)->lineEditor()->hasFocus());
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")));
        QVERIFY(inputOf(query(1))->hasFocus());
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")));
        QCOMPARE(session->answersSince(from), QStringList{});
        QCOMPARE(shownBy(query(1)), shown);
        // Submitted untouched: no change.
        const int before = peer()->answerLines().size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(session->answersSince(before), QStringList{unchanged()});
        QCOMPARE(shownBy(query(1)), shown);
    }

    void typedInputGoesOutAsShown_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("value");
        // Typed text, and "{Key}" for one key; focus-in selects the whole text.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("answers");
        // Refused keys on the way (each with the beep); a refused leave keeps the focus.
        QTest::addColumn<int>("refusals");
        const QString no = QStringLiteral(" ");
        const auto a = [](const char *code, const QString &text) {
            return changed(QString::fromLatin1(code), text);
        };
        const int money = TQuery::Money;
        QTest::newRow("money, Tab") << money << no << "12.50"
                                    << "99.9{Tab}"
                                    << "$99.90" << QStringList{a("997", "$99.90")} << 0;
        QTest::newRow("money, End") << money << no << "12.50"
                                    << "99.9{End}"
                                    << "$99.90" << QStringList{a("999", "$99.90")} << 0;
        QTest::newRow("money, Down") << money << no << "12.50"
                                     << "-5{Down}"
                                     << "$-5.00" << QStringList{a("604", "$-5.00")} << 0;
        QTest::newRow("money, server FOCUS") << money << no << "12.50"
                                             << "7{FOCUS 2}"
                                             << "$7.00" << QStringList{a("997", "$7.00")} << 0;
        QTest::newRow("money, three decimals refused") << money << no << "12.50"
                                                       << "12.345{Tab}{End}"
                                                       << "12.345" << QStringList{} << 2;
        QTest::newRow("money, three decimals refused, clicked away")
            << money << no << "12.50"
            << "12.345{Click 2}"
            << "12.345" << QStringList{} << 1;
        QTest::newRow("text, Shift+End selects") << int(TQuery::Text) << no << "abc"
                                                 << "{Home}{Shift+End}z{End}"
                                                 << "z" << QStringList{a("999", "z")} << 0;
        QTest::newRow("text, Ctrl+End moves") << int(TQuery::Text) << no << "abc"
                                              << "{Home}{Ctrl+End}z{End}"
                                              << "abcz" << QStringList{a("999", "abcz")} << 0;
        const int time = TQuery::Time;
        QTest::newRow("time, a lone digit") << time << no << "10:00"
                                            << "9{Tab}"
                                            << "09:00 pm" << QStringList{a("13", "21:00")} << 0;
        QTest::newRow("time, a lone zero") << time << no << "10:00"
                                           << "0{End}"
                                           << "00:00 am" << QStringList{a("999", "00:00")} << 0;
        // A key refused on the way: the completion shows first, the next key sends it.
        QTest::newRow("time, hour 25 refused") << time << no << "10:00"
                                               << "2500{Tab}{Tab}"
                                               << "02:50 pm" << QStringList{a("13", "14:50")} << 1;
        QTest::newRow("time, minute 75 refused")
            << time << no << "10:00"
            << "09:75{End}{End}"
            << "09:07 pm" << QStringList{a("999", "21:07")} << 1;
        QTest::newRow("time, emptied") << time << no << "10:00"
                                       << "{Backspace}{Tab}"
                                       << "" << QStringList{a("13", " ")} << 0;
        const int date = TQuery::Date;
        QTest::newRow("date, 30 February refused")
            << date << no << "03/07/2024"
            << "02/30/2024{Tab}{Tab}"
            << "02/03/2024" << QStringList{a("997", "02/03/2024")} << 1;
        QTest::newRow("date, a ninth digit refused")
            << date << no << "03/07/2024"
            << "030820245{Tab}{Tab}"
            << "03/08/2024" << QStringList{a("997", "03/08/2024")} << 1;
        QTest::newRow("date, month 13 refused, then the leave") << date << no << "03/07/2024"
                                                                << "1301{Tab}{End}"
                                                                << "130" << QStringList{} << 3;
        QTest::newRow("date, emptied") << date << no << "03/07/2024"
                                       << "{Backspace}{Tab}"
                                       << "mm/dd/yyyy" << QStringList{a("997", "")} << 0;
        QTest::newRow("date it could not read, mended by Backspace")
            << date << no << "13/45/2020"
            << "{Ctrl+End}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}"
               "{Backspace}{Backspace}{Backspace}{Backspace}03072024{Tab}"
            << "03/07/2024" << QStringList{a("997", "03/07/2024")} << 0;
        const int phone = TQuery::Phone;
        QTest::newRow("phone, typed over part of it")
            << phone << no << "5551234567"
            << "{Home}{Shift+Right}{Shift+Right}{Shift+Right}{Shift+Right}9{End}"
            << "(9__) 123-4567" << QStringList{a("999", "91234567")} << 0;
        QTest::newRow("phone, Backspace over part of it")
            << phone << no << "5551234567"
            << "{Home}{Shift+Right}{Shift+Right}{Shift+Right}{Shift+Right}{Backspace}{End}"
            << "(___) 123-4567" << QStringList{a("999", "1234567")} << 0;
        // Without a selection Delete clears the place at the cursor, not the one after it.
        QTest::newRow("phone, Delete at the cursor")
            << phone << no << "1234567890"
            << "{Home}{Right}{Delete}{End}"
            << "(_23) 456-7890" << QStringList{a("999", "234567890")} << 0;
        QTest::newRow("phone, Delete over all of it")
            << phone << no << "5551234567"
            << "{Delete}{End}"
            << "(___) ___-____" << QStringList{a("999", "")} << 0;
        QTest::newRow("phone, undo") << phone << no << "5551234567"
                                     << "{Home}{Shift+Right}{Shift+Right}9{Ctrl+Z}{End}"
                                     << "(555) 123-4567" << QStringList{unchanged()} << 0;
        QTest::newRow("phone, a value it could not take retyped")
            << phone << no << "155512345678"
            << "5559876543{Tab}"
            << "(555) 987-6543" << QStringList{a("997", "5559876543")} << 0;
        QTest::newRow("memo, Ctrl+R answers once") << int(TQuery::Memo) << no << "old"
                                                   << "x{Ctrl+R}"
                                                   << "xold" << QStringList{a("13", "xold")} << 0;
        QTest::newRow("check boxes, Tab answers once") << int(TQuery::CheckBoxes) << no << "CA"
                                                       << "b{Tab}"
                                                       << "ABC" << QStringList{a("13", "ABC")} << 0;
    }
    void typedInputGoesOutAsShown()
    {
        QFETCH(int, type);
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QStringList, answers);
        QFETCH(int, refusals);
        QVERIFY(fieldWithValue(type, mask, QStringLiteral(" "), Sd, value));
        const int before = EntryRules::refusals();
        const int from = peer()->answerLines().size();
        press(keys);
        QCOMPARE(session->answersSince(from), answers);
        QCOMPARE(shownBy(query(1)), shown);
        QCOMPARE(EntryRules::refusals() - before, refusals);
        // A text the field could not make sense of keeps the focus.
        if (answers.isEmpty() && refusals > 0)
            QTRY_VERIFY(inputOf(query(1))->hasFocus());
    }

    // A refused key or leave marks the field, in both looks, and the status line says what it
    // cannot take and that Escape restores the server's value; the beep stays. The mark goes
    // when the field is mended or left, or when the server gives the field its value (the
    // same one included); the status line then shows again what stood there before. The mark
    // lies over the focus ground, which the field with the keyboard keeps throughout.
    void aRefusalShows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("styleSheets");
        // The status line's message before the refusal.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cannotTake");
        // Keys that mend the field or leave it, or the server's value, and what the server
        // then hears.
        QTest::addColumn<QString>("mend");
        QTest::addColumn<QStringList>("answers");
        const auto a = [](const char *code, const QString &text) {
            return changed(QString::fromLatin1(code), text);
        };
        const int date = TQuery::Date;
        const int money = TQuery::Money;
        const int time = TQuery::Time;
        const QString none;
        const QString server = QStringLiteral("Server: localhost Port: 4443 Application: DEMO");
        for (const bool sheets : {false, true}) {
            const char *look = sheets ? ", style sheets" : ", palette";
            QTest::newRow(qPrintable(QStringLiteral("a date that cannot be") + look))
                << date << "03/07/2024" << sheets << none << "13/45{Tab}"
                << "134"
                << "\"134\": no date"
                << "{Backspace}{Backspace}{Backspace}03082024{Tab}"
                << QStringList{a("997", "03/08/2024")};
            QTest::newRow(qPrintable(QStringLiteral("money over its limit") + look))
                << money << "12.50" << sheets << none << "2000000{Return}"
                << "2000000"
                << "\"2000000\": no amount from $-1000000.00 to $1000000.00"
                << "{Backspace}{Return}" << QStringList{a("997", "$200000.00")};
            QTest::newRow(qPrintable(QStringLiteral("a time's refused key, the server's same "
                                                    "value") +
                                     look))
                << time << "09:30" << sheets << server << "x"
                << "09:30 am"
                << "\"x\" here"
                << "{SD 1 09:30}" << QStringList{};
        }
        QTest::newRow("a time refuses \":\" after 25") << time << "10:00" << false << none << "25:"
                                                       << "25"
                                                       << "\":\" here"
                                                       << "{Backspace}{Backspace}" << QStringList{};
        QTest::newRow("a time refuses \":\" after 25, mended under the server's message, style "
                      "sheets")
            << time << "10:00" << true << server << "25:"
            << "25"
            << "\":\" here"
            << "{Backspace}{Backspace}" << QStringList{};
        QTest::newRow("a time's refused key, the server's new value")
            << time << "09:30" << false << server << "x"
            << "09:30 am"
            << "\"x\" here"
            << "{SD 1 10:45}" << QStringList{};
        QTest::newRow("a date's refused leave, the server's same value")
            << date << "03/07/2024" << false << server << "13/45{Tab}"
            << "134"
            << "\"134\": no date"
            << "{SD 1 03/07/2024}" << QStringList{};
        QTest::newRow("a date's refused leave, the server's FOCUS elsewhere")
            << date << "03/07/2024" << false << server << "13/45{Tab}"
            << "134"
            << "\"134\": no date"
            << "{FOCUS 2}" << QStringList{};
        QTest::newRow("a time's refused key, a new field in its place")
            << time << "09:30" << false << server << "x"
            << "09:30 am"
            << "\"x\" here"
            << "{ADD 1 Ada}" << QStringList{};
        // The text still cannot be left after the next key: the mark of the leave stays.
        QTest::newRow("money over its limit, one more key")
            << money << "12.50" << false << none << "2000000{Return}0"
            << "20000000"
            << "\"2000000\": no amount from $-1000000.00 to $1000000.00"
            << "{Backspace}{Backspace}{Return}" << QStringList{a("997", "$200000.00")};
        QTest::newRow("money with three decimals")
            << money << "12.50" << false << none << "-5.129{End}"
            << "-5.129"
            << "\"-5.129\": no amount"
            << "{Backspace}{End}" << QStringList{a("999", "$-5.12")};
        QTest::newRow("a character the answers cannot carry, then left")
            << int(TQuery::Text) << "abc" << false << none << QString::fromUtf8("x\u20ac") << "x"
            << QString::fromUtf8("\"\u20ac\"") << "{Tab}" << QStringList{a("997", "x")};
    }
    void aRefusalShows()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(bool, styleSheets);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, cannotTake);
        QFETCH(QString, mend);
        QFETCH(QStringList, answers);
        useStyleSheets = styleSheets;
        // The sheets of a form, as a session's own forms have them: none for the fields.
        QVERIFY(fieldWithValue(type, QStringLiteral(" "), QStringLiteral(" "), Sd, value,
                               styleSheets ? QStringLiteral("Form { background: #f0f0f0; }")
                                           : QString()));
        attachWindow();
        if (!before.isEmpty())
            window->statusBar()->showMessage(before);
        TQueryEdit *edit = query(1)->lineEditor();
        QCOMPARE(groundOf(edit), focusGround());
        const int refusalsBefore = EntryRules::refusals();
        const int from = peer()->answerLines().size();
        pressOnWindow(keys);
        QCOMPARE(session->answersSince(from), QStringList{});
        QCOMPARE(edit->text(), shown);
        QVERIFY(EntryRules::refusals() > refusalsBefore);
        QVERIFY(edit->hasFocus());
        QCOMPARE(groundOf(edit), focusGround());
        // The mark: drawn over the editor (inside the frame's face it draws around itself),
        // and the property style sheets select on.
        QVERIFY(EntryMark::isMarked(edit));
        auto *mark = edit->findChild<QWidget *>(QStringLiteral("entryMark"));
        QVERIFY(mark && mark->isVisible());
        QCOMPARE(mark->geometry(), edit->contentsRect());
        QVERIFY(edit->property("entryError").toBool());
        // The status line's notice.
        const QString notice = JVsessionFixture::entryNotice(controller());
        QVERIFY2(notice.startsWith(QStringLiteral("This field cannot take ") + cannotTake),
                 qPrintable(notice));
        QVERIFY2(notice.endsWith(QStringLiteral("Escape restores the server's value.")),
                 qPrintable(notice));
        QCOMPARE(window->statusBar()->currentMessage(), notice);

        const int mended = peer()->answerLines().size();
        pressOnWindow(mend);
        QCOMPARE(session->answersSince(mended), answers);
        QVERIFY(!EntryMark::isMarked(edit));
        QVERIFY(!mark->isVisible());
        QVERIFY(!edit->property("entryError").toBool());
        QCOMPARE(JVsessionFixture::entryNotice(controller()), QString());
        QCOMPARE(window->statusBar()->currentMessage(), before);
        if (edit->hasFocus())
            QCOMPARE(groundOf(edit), focusGround());
    }

    // The notice's promise: Escape on a refused text gives the server the text given up and
    // shows again the value the server holds, whether or not the server answers. A completion
    // shown first is no refusal: Escape gives it up to the server and it stays.
    void escapeOnARefusalRestoresTheServersValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("restored");
        // What the next Tab sends.
        QTest::addColumn<QStringList>("afterTab");
        QTest::newRow("a date that cannot be") << int(TQuery::Date) << "03/07/2024"
                                               << "13/45{Tab}"
                                               << "134"
                                               << "03/07/2024" << QStringList{};
        QTest::newRow("money over its limit") << int(TQuery::Money) << "12.50"
                                              << "2000000{Return}"
                                              << "2000000"
                                              << "$12.50" << QStringList{};
        QTest::newRow("a time's completion shown first")
            << int(TQuery::Time) << "10:00"
            << "25:99{End}"
            << "02:59 pm"
            << "02:59 pm" << QStringList{changed(QStringLiteral("13"), QStringLiteral("14:59"))};
    }
    void escapeOnARefusalRestoresTheServersValue()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, restored);
        QFETCH(QStringList, afterTab);
        QVERIFY(fieldWithValue(type, QStringLiteral(" "), QStringLiteral(" "), Sd, value));
        TQueryEdit *edit = query(1)->lineEditor();
        pressOnWindow(keys);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(EntryMark::isMarked(edit), restored != shown);
        QVERIFY(!EntryMark::noticeOf(edit).isEmpty());
        const int from = peer()->answerLines().size();
        pressOnWindow(QStringLiteral("{Escape}"));
        QCOMPARE(session->answersSince(from), QStringList{changed(QStringLiteral("888"), shown)});
        QCOMPARE(edit->text(), restored);
        QVERIFY(!EntryMark::isMarked(edit));
        QVERIFY(edit->hasFocus());
        // Left untouched now: nothing more goes out; a text kept goes out as the field shows it.
        const int after = peer()->answerLines().size();
        pressOnWindow(QStringLiteral("{Tab}"));
        QCOMPARE(session->answersSince(after), afterTab);
    }

    // A popup of the refused field's own (its menu, its calendar) is no leaving: while the
    // refused text stands, the mark and the notice stay with the popup open, and after it.
    void aRefusalStaysWhileItsFieldsPopupIsOpen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // The key that opens the popup, "menu" for the menu key's menu; Escape closes either.
        QTest::addColumn<QString>("open");
        // The calendar opens on the date a refused text stands for: it stands for none.
        QTest::newRow("the date's calendar, a refused key") << int(TQuery::Date) << "03/07/2024"
                                                            << "x"
                                                            << "03/07/2024"
                                                            << "{F4}";
        QTest::newRow("the date's menu, a refused leave") << int(TQuery::Date) << "03/07/2024"
                                                          << "13/45{Tab}"
                                                          << "134"
                                                          << "menu";
        QTest::newRow("the menu of money over its limit") << int(TQuery::Money) << "12.50"
                                                          << "2000000{Return}"
                                                          << "2000000"
                                                          << "menu";
    }
    void aRefusalStaysWhileItsFieldsPopupIsOpen()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, open);
        QVERIFY(fieldWithValue(type, QStringLiteral(" "), QStringLiteral(" "), Sd, value));
        attachWindow();
        TQueryEdit *edit = query(1)->lineEditor();
        pressOnWindow(keys);
        QCOMPARE(edit->text(), shown);
        QVERIFY(EntryMark::isMarked(edit));
        const QString notice = EntryMark::noticeOf(edit);
        QVERIFY(!notice.isEmpty());
        const int from = peer()->answerLines().size();
        if (open == QLatin1String("menu")) {
            // The real menu, read while it is open and closed as Escape closes it. (Without a
            // window manager its window keeps the keyboard once it is gone.)
            bool menuOpen = false, markedInMenu = false;
            QString noticeInMenu;
            JVdialogs::setRealBoxes(0);
            JVdialogs::setHandler([&](const JVdialogs::Request &r, QDialog *) {
                menuOpen = r.kind == JVdialogs::PopupMenu && QApplication::activePopupWidget();
                markedInMenu = EntryMark::isMarked(edit);
                noticeInMenu = window->statusBar()->currentMessage();
                return QVariant();
            });
            // As the window system sends it for the menu key.
            const QPoint at = edit->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
            QApplication::sendEvent(edit, &event);
            JVdialogs::setHandler({});
            JVdialogs::setRealBoxes(-1);
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY(menuOpen);
            QVERIFY(markedInMenu);
            QCOMPARE(noticeInMenu, notice);
        } else {
            pressOnWindow(open);
            QTRY_VERIFY(edit->calendar()->isVisible());
            QVERIFY(!edit->hasFocus());
            QVERIFY(EntryMark::isMarked(edit));
            QCOMPARE(window->statusBar()->currentMessage(), notice);
            QVERIFY(JVpressKeys(QApplication::activePopupWidget()->windowHandle(),
                                QStringLiteral("{Esc}")));
            QTRY_VERIFY(!edit->calendar()->isVisible());
            QTRY_VERIFY(edit->hasFocus());
            QCOMPARE(edit->text(), shown);
            QVERIFY(EntryMark::isMarked(edit));
            QCOMPARE(window->statusBar()->currentMessage(), notice);
        }
        QCOMPARE(session->answersSince(from), QStringList{});
    }

    // The server moves the keyboard away from a text the field cannot leave with: the field
    // shows again what the server holds, and a later SD leaves the keyboard where it went.
    void aServerFocusAwayPutsBackTheServersValue()
    {
        QVERIFY(fieldWithValue(TQuery::Date, QStringLiteral(" "), QStringLiteral(" "), Sd,
                               QStringLiteral("03/07/2024")));
        TQueryEdit *edit = query(1)->lineEditor();
        const int from = peer()->answerLines().size();
        pressOnWindow(QStringLiteral("13/45{Tab}"));
        QCOMPARE(edit->text(), QStringLiteral("134"));
        QVERIFY(EntryMark::isMarked(edit));
        pressOnWindow(QStringLiteral("{FOCUS 2}"));
        QCOMPARE(edit->text(), QStringLiteral("03/07/2024"));
        QVERIFY(!EntryMark::isMarked(edit));
        QVERIFY(query(2)->lineEditor()->hasFocus());
        pressOnWindow(QStringLiteral("{SD 1 04/01/2024}x{End}"));
        QCOMPARE(edit->text(), QStringLiteral("04/01/2024"));
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|2|999|x|</TF>")});
    }

    // A date or time the field completes to what the user did not type is shown first: the
    // first key shows it, the next sends it.
    void aCompletionShowsBeforeItGoesOut_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QStringList>("answers");
        const auto a = [](const char *code, const QString &text) {
            return changed(QString::fromLatin1(code), text);
        };
        const int time = TQuery::Time;
        const int date = TQuery::Date;
        QTest::newRow("time, keys refused on the way, End")
            << time << "10:00"
            << "25:99{End}"
            << "02:59 pm"
            << "{End}" << QStringList{a("999", "14:59")};
        QTest::newRow("time, two digits that are minutes, Return")
            << time << "10:00"
            << "45{Return}"
            << "12:45 am"
            << "{Return}" << QStringList{a("13", "00:45")};
        QTest::newRow("time, clicked away") << time << "10:00"
                                            << "25:99{Click 2}"
                                            << "02:59 pm"
                                            << "{Click 2}" << QStringList{a("997", "14:59")};
        QTest::newRow("date, a day alone, Tab") << date << "03/07/2024"
                                                << "5{Tab}"
                                                << "06/05/2025"
                                                << "{Tab}" << QStringList{a("997", "06/05/2025")};
        QTest::newRow("date, month and day, End") << date << "03/07/2024"
                                                  << "1225{End}"
                                                  << "12/25/2025"
                                                  << "{End}" << QStringList{a("999", "12/25/2025")};
    }
    void aCompletionShowsBeforeItGoesOut()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, again);
        QFETCH(QStringList, answers);
        JVclock::setNow(QDateTime(QDate(2025, 6, 18), QTime(10, 0)));
        QVERIFY(fieldWithValue(type, QStringLiteral(" "), QStringLiteral(" "), Sd, value));
        TQueryEdit *edit = query(1)->lineEditor();
        const int from = peer()->answerLines().size();
        pressOnWindow(keys);
        QCOMPARE(session->answersSince(from), QStringList{});
        QCOMPARE(edit->text(), shown);
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(!EntryMark::noticeOf(edit).isEmpty());
        const int shownFirst = peer()->answerLines().size();
        pressOnWindow(again);
        QCOMPARE(session->answersSince(shownFirst), answers);
        QVERIFY(EntryMark::noticeOf(edit).isEmpty());
    }
};

JV_TEST_MAIN(FieldValuesWireTest)
#include "tst_field_values_wire.moc"
