/*
 * Unit tests for the wire protocol helpers: command tags and their closing form, the numeric key
 * codes exchanged with the server and their Qt key values, escaping text into the wire form and
 * back, shortening character references, the field accessors on a split line, and converting
 * number text. Each data-driven slot pairs a _data method, which lists rows, with a slot that
 * fetches one row and compares the result of one call. initTestCase fills the key map before any
 * slot runs, so every lookup and the direct scan of keyMap see a filled table.
 */
#include "JVtestenv.h"

#include "core/JVglobals.h"
#include "core/jvprotocol.h"

#include <QSet>

// QtTest runs the private slots in declaration order, and each X_data slot supplies the rows for
// slot X.
class TestProtocol : public JVtestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { JVglobals::fillKeyMap(); }

    void tagsAndClosingTags();
    void keyFromCode_data();
    void keyFromCode();
    void codeForKey_data();
    void codeForKey();
    void keyMapEntriesAreUnique();
    void keyMapRoundTrip_data();
    void keyMapRoundTrip();
    void escape_data();
    void escape();
    void unescape_data();
    void unescape();
    void shortenIsOnePass_data();
    void shortenIsOnePass();
    void neverEncodedCharactersStayDecoded();
    void fieldAccessor_data();
    void fieldAccessor();
    void numbers_data();
    void numbers();
};

void TestProtocol::tagsAndClosingTags()
{
    // There is one tag per command enumerator, so commandTags.at(CMD_x) indexes by the enum value,
    // and the <SYS> tag sits at index 18.
    QCOMPARE(commandTags.size(), int(CMD_COUNT));
    QCOMPARE(commandTags.at(CMD_OPERATE), QStringLiteral("<OPERATE>"));
    QCOMPARE(commandTags.at(CMD_GEDIT), QStringLiteral("<GEDIT>"));
    QCOMPARE(commandTags.at(CMD_REDIRECT), QStringLiteral("<REDIRECT>"));
    QCOMPARE(commandTags.indexOf(QStringLiteral("<SYS>")), 18);
    for (const QString &tag : commandTags)
        QVERIFY(tag.startsWith(TAG_START));
    // closingTag puts a slash after the opening angle bracket, so "<SYS>" becomes "</SYS>".
    QCOMPARE(closingTag(QStringLiteral("<SYS>")), QStringLiteral("</SYS>"));
    QCOMPARE(closingTag(QStringLiteral("<JVSERVER>")), QStringLiteral("</JVSERVER>"));
    QCOMPARE(closingTag(QStringLiteral("<LOOKUP>")), QStringLiteral("</LOOKUP>"));
}

void TestProtocol::keyFromCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("key");
    // These first rows are codes with no entry: 0 (its slot is left empty), 1000, negatives, empty
    // text and text that is not a number. Each gives 0, the same value as an empty slot.
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("past the table") << "1000" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    // Alt plus a letter sits at 400 plus the letter's place in the alphabet: Q is the 17th letter,
    // so 417, while A gives 401 and Y gives 425.
    QTest::newRow("Alt+Q") << "417" << int(Qt::AltModifier) + Qt::Key_Q;
    QTest::newRow("Alt+A") << "401" << int(Qt::AltModifier) + Qt::Key_A;
    QTest::newRow("Alt+Y") << "425" << int(Qt::AltModifier) + Qt::Key_Y;
    // Printable codes 33 to 125 map to the same number, so 97 gives 97. The codes 126 and 13 fall
    // outside that range and give 0.
    QTest::newRow("lower-case code") << "97" << 97;
    QTest::newRow("first printable") << "33" << 33;
    QTest::newRow("last printable") << "125" << 125;
    QTest::newRow("tilde has no key") << "126" << 0;
    QTest::newRow("Enter has no entry") << "13" << 0;
    QTest::newRow("Alt+Down") << "434" << int(Qt::AltModifier) + Qt::Key_Down;
    // F-keys come in four blocks of twelve: 501 to 512 plain, 521 to 532 Alt, 541 to 552 Ctrl and
    // 571 to 582 Shift. Shift+F5 is therefore 570 + 5 = 575.
    QTest::newRow("F1") << "501" << int(Qt::Key_F1);
    QTest::newRow("F12") << "512" << int(Qt::Key_F12);
    QTest::newRow("Alt+F1") << "521" << int(Qt::AltModifier) + Qt::Key_F1;
    QTest::newRow("Ctrl+F12") << "552" << int(Qt::ControlModifier) + Qt::Key_F12;
    QTest::newRow("Shift+F5") << "575" << int(Qt::ShiftModifier) + Qt::Key_F5;
    QTest::newRow("Home") << "555" << int(Qt::Key_Home);
    QTest::newRow("Page Up") << "607" << int(Qt::Key_PageUp);
    QTest::newRow("Page Down") << "608" << int(Qt::Key_PageDown);
    QTest::newRow("Delete") << "666" << int(Qt::Key_Delete);
    // Ctrl plus a letter runs from 701 to 725, A to Y. Code 726 would be Z and has no entry, and
    // neither has 998.
    QTest::newRow("Ctrl+A") << "701" << int(Qt::ControlModifier) + Qt::Key_A;
    QTest::newRow("Ctrl+Y") << "725" << int(Qt::ControlModifier) + Qt::Key_Y;
    QTest::newRow("no Ctrl+Z") << "726" << 0;
    QTest::newRow("Escape") << "888" << int(Qt::Key_Escape);
    QTest::newRow("End") << "999" << int(Qt::Key_End);
    QTest::newRow("Tab has no entry") << "998" << 0;
}

void TestProtocol::keyFromCode()
{
    QFETCH(QString, code);
    QFETCH(int, key);
    QCOMPARE(JVglobals::keyFromCode(code), key);
}

void TestProtocol::codeForKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("code");
    QTest::newRow("F5") << int(Qt::Key_F5) << "505";
    // Keys without a code, such as Ctrl+Z, Return and 0, return a null QString rather than an
    // empty one.
    QTest::newRow("Ctrl+Z") << int(Qt::ControlModifier) + Qt::Key_Z << QString();
    QTest::newRow("zero never matches") << 0 << QString();
    QTest::newRow("A") << int(Qt::Key_A) << "65";
    QTest::newRow("Alt+Q") << int(Qt::AltModifier) + Qt::Key_Q << "417";
    QTest::newRow("Shift+F12") << int(Qt::ShiftModifier) + Qt::Key_F12 << "582";
    QTest::newRow("Alt+Left") << int(Qt::AltModifier) + Qt::Key_Left << "432";
    QTest::newRow("Return") << int(Qt::Key_Return) << QString();
}

void TestProtocol::codeForKey()
{
    QFETCH(int, key);
    QFETCH(QString, code);
    const QString found = JVglobals::codeForKey(key);
    QCOMPARE(found, code);
    // QString's == treats null and empty alike, so only this second compare tells a miss (null)
    // apart from an empty code.
    QCOMPARE(found.isNull(), code.isNull());
}

void TestProtocol::keyMapEntriesAreUnique()
{
    QSet<int> seen;
    int used = 0;
    // The loop walks every slot. A 0 marks an unused code, so only non-zero slots are counted and
    // checked for duplicates.
    for (int i = 0; i < KEYMAP_SIZE; ++i) {
        if (keyMap[i] == 0)
            continue;
        ++used;
        // On a duplicate, the failure message names the slot index.
        QVERIFY2(!seen.contains(keyMap[i]), qPrintable(QString::number(i)));
        seen.insert(keyMap[i]);
        // Each used slot must map back to its own index; for example, the F5 key gives "505". This
        // also shows that codeForKey finds the single slot holding that value.
        QCOMPARE(JVglobals::codeForKey(keyMap[i]), QString::number(i));
    }
    // 93 printable codes, 25+4 Alt, 12 F-keys in four forms, 25 Ctrl, and 10 single keys.
    QCOMPARE(used, 93 + 29 + 48 + 25 + 10);
    // Slot 0 stays empty, which is why code "0" reads as key 0 and key 0 never finds a code.
    QCOMPARE(keyMap[0], 0);
}

void TestProtocol::keyMapRoundTrip_data()
{
    // Codes the server and the key handlers agree on, written out rather than read from the table.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("key");
    QTest::newRow("!") << "33" << int(Qt::Key_Exclam);
    QTest::newRow("0") << "48" << int(Qt::Key_0);
    QTest::newRow("A") << "65" << int(Qt::Key_A);
    QTest::newRow("Z") << "90" << int(Qt::Key_Z);
    QTest::newRow("}") << "125" << int(Qt::Key_BraceRight);
    QTest::newRow("Alt+A") << "401" << int(Qt::AltModifier) + Qt::Key_A;
    QTest::newRow("Alt+Q") << "417" << int(Qt::AltModifier) + Qt::Key_Q;
    QTest::newRow("Alt+Y") << "425" << int(Qt::AltModifier) + Qt::Key_Y;
    QTest::newRow("Alt+Right") << "431" << int(Qt::AltModifier) + Qt::Key_Right;
    QTest::newRow("Alt+Left") << "432" << int(Qt::AltModifier) + Qt::Key_Left;
    QTest::newRow("Alt+Up") << "433" << int(Qt::AltModifier) + Qt::Key_Up;
    QTest::newRow("Alt+Down") << "434" << int(Qt::AltModifier) + Qt::Key_Down;
    QTest::newRow("F1") << "501" << int(Qt::Key_F1);
    QTest::newRow("F4") << "504" << int(Qt::Key_F4);
    QTest::newRow("F12") << "512" << int(Qt::Key_F12);
    QTest::newRow("Alt+F1") << "521" << int(Qt::AltModifier) + Qt::Key_F1;
    QTest::newRow("Alt+F12") << "532" << int(Qt::AltModifier) + Qt::Key_F12;
    QTest::newRow("Ctrl+F1") << "541" << int(Qt::ControlModifier) + Qt::Key_F1;
    QTest::newRow("Ctrl+F12") << "552" << int(Qt::ControlModifier) + Qt::Key_F12;
    QTest::newRow("Home") << "555" << int(Qt::Key_Home);
    QTest::newRow("Shift+F1") << "571" << int(Qt::ShiftModifier) + Qt::Key_F1;
    QTest::newRow("Shift+F12") << "582" << int(Qt::ShiftModifier) + Qt::Key_F12;
    QTest::newRow("Up") << "603" << int(Qt::Key_Up);
    QTest::newRow("Down") << "604" << int(Qt::Key_Down);
    QTest::newRow("Right") << "605" << int(Qt::Key_Right);
    QTest::newRow("Left") << "606" << int(Qt::Key_Left);
    QTest::newRow("Page Up") << "607" << int(Qt::Key_PageUp);
    QTest::newRow("Page Down") << "608" << int(Qt::Key_PageDown);
    QTest::newRow("Delete") << "666" << int(Qt::Key_Delete);
    QTest::newRow("Ctrl+A") << "701" << int(Qt::ControlModifier) + Qt::Key_A;
    QTest::newRow("Ctrl+Y") << "725" << int(Qt::ControlModifier) + Qt::Key_Y;
    QTest::newRow("Escape") << "888" << int(Qt::Key_Escape);
    QTest::newRow("End") << "999" << int(Qt::Key_End);
}

void TestProtocol::keyMapRoundTrip()
{
    QFETCH(QString, code);
    QFETCH(int, key);
    // Both directions must hold for every written-out pair, so a key moved to another slot fails
    // here.
    QCOMPARE(JVglobals::keyFromCode(code), key);
    QCOMPARE(JVglobals::codeForKey(key), code);
}

void TestProtocol::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bar and tilde") << "a|b~c"
                                   << "a&#124;b&#126;c";
    QTest::newRow("ampersand stays") << "x&y"
                                     << "x&y";
    QTest::newRow("CR LF") << "1\r\n2"
                           << "1&#xD;&#xA;2";
    QTest::newRow("angles caret backslash") << "<a^b\\>"
                                            << "&#060;a&#094;b&#092;&#062;";
    // Because & itself is never escaped, text that already holds a reference comes out unchanged
    // rather than double-encoded.
    QTest::newRow("existing reference passes") << "&#124;"
                                               << "&#124;";
    QTest::newRow("never encoded") << "=%@'\""
                                   << "=%@'\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProtocol::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(JVglobals::escapeText(text), expected);
}

void TestProtocol::unescape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Decoding accepts both the three-digit and the two-digit decimal form of the same character.
    QTest::newRow("long form") << "&#060;B&#062;"
                               << "<B>";
    QTest::newRow("short form") << "&#60;B&#62;"
                                << "<B>";
    // Only the upper-case hex forms for CR and LF decode. Lower-case hex and other hex references
    // such as &#x20; stay as text.
    QTest::newRow("lower-case hex stays") << "&#xd;"
                                          << "&#xd;";
    QTest::newRow("no space reference") << "&#x20;"
                                        << "&#x20;";
    // A four-digit reference loses one zero and is not decoded further, so "&#0060;" becomes
    // "&#060;" and not "<".
    QTest::newRow("four digits shorten once") << "&#0060;"
                                              << "&#060;";
    QTest::newRow("CR LF") << "a&#xD;&#xA;b"
                           << "a\r\nb";
    QTest::newRow("all encoded ones") << "&#126;&#124;&#094;&#092;&#94;&#92;"
                                      << "~|^\\^\\";
    // Escaping never produces these characters, yet their short and long forms are still decoded.
    QTest::newRow("decode-only ones")
        << "&#61;&#061;&#38;&#038;&#39;&#039;&#34;&#034;&#37;&#037;&#64;&#064;"
        << "==&&''\"\"%%@@";
    // "&#038;#124;" decodes only the &, which leaves "&#124;" as literal text. Among these
    // double-encoded rows, only the quote ends as its own character.
    QTest::newRow("double-encoded bar stays encoded") << "&#038;#124;"
                                                      << "&#124;";
    QTest::newRow("double-encoded equals stays encoded") << "&#038;#61;"
                                                         << "&#61;";
    QTest::newRow("double-encoded angles stay encoded") << "&#038;#60;B&#038;#62;"
                                                        << "&#60;B&#62;";
    QTest::newRow("double-encoded tilde stays encoded") << "&#038;#126;"
                                                        << "&#126;";
    QTest::newRow("double-encoded quote decodes") << "&#038;#39;"
                                                  << "'";
    QTest::newRow("plain text") << "Hello, world"
                                << "Hello, world";
    // An & that does not start a known reference stays as it is.
    QTest::newRow("lonely ampersand") << "a & b"
                                      << "a & b";
}

void TestProtocol::unescape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(JVglobals::unescapeText(text), expected);
}

void TestProtocol::shortenIsOnePass_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // shortenEntities drops the zero that follows "&#", so "&#060;" becomes "&#60;".
    QTest::newRow("simple") << "&#060;"
                            << "&#60;";
    // It makes one pass over the input: "&#0060;" loses one zero only, because the shortened text
    // is not searched again.
    QTest::newRow("no rescan") << "&#0060;"
                               << "&#060;";
    // Matches do not overlap. Each "&#0" loses its zero, even without a closing semicolon.
    QTest::newRow("non-overlapping") << "&#0&#0"
                                     << "&#&#";
    // References with no zero after "&#" are left alone.
    QTest::newRow("untouched") << "&#124;&#126;"
                               << "&#124;&#126;";
}

void TestProtocol::shortenIsOnePass()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(JVglobals::shortenEntities(text), expected);
}

void TestProtocol::neverEncodedCharactersStayDecoded()
{
    // Decoding "&#61;" gives "=", and escaping leaves "=" as it is, so the reference form is not
    // restored.
    QCOMPARE(JVglobals::escapeText(JVglobals::unescapeText(QStringLiteral("&#61;"))),
             QStringLiteral("="));
    QCOMPARE(JVglobals::escapeText(JVglobals::unescapeText(QStringLiteral("&#38;"))),
             QStringLiteral("&"));
    // What the user typed survives a round trip through the wire form.
    const QString typed = QStringLiteral("a|b<c>d^e\\f~g\r\nh");
    // Every character in typed that escaping encodes, including CR and LF, returns to its original
    // form after escaping and then decoding.
    QCOMPARE(JVglobals::unescapeText(JVglobals::escapeText(typed)), typed);
}

void TestProtocol::fieldAccessor_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // A split line keeps the tag at index 0 and the closing tag last, and field k reads index k.
    const QStringList line = {"<FORM>", "START", "12", "x", "</FORM>"};
    QTest::newRow("sub-command") << line << 1 << "START" << 0;
    QTest::newRow("number") << line << 2 << "12" << 12;
    // fieldNumber gives 0 for text that is not a number, such as "x".
    QTest::newRow("text reads 0") << line << 3 << "x" << 0;
    // The closing tag, an index past the end, a negative index and an empty list all read as a
    // single blank and the number 0.
    QTest::newRow("closing tag is no data") << line << 4 << " " << 0;
    QTest::newRow("past the end") << line << 9 << " " << 0;
    QTest::newRow("negative") << line << -1 << " " << 0;
    QTest::newRow("empty list") << QStringList() << 0 << " " << 0;
}

void TestProtocol::fieldAccessor()
{
    QFETCH(QStringList, args);
    QFETCH(int, k);
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(field(args, k), text);
    QCOMPARE(fieldNumber(args, k), number);
}

void TestProtocol::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("one digit") << "7" << 7;
    QTest::newRow("nine digits") << "999999999" << 999999999;
    QTest::newRow("ten digits") << "1000000000" << 1000000000;
    // 2147483647 is the largest int. One more gives 0 rather than overflowing.
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("one past the largest") << "2147483648" << 0;
    // 4294967297 is 2^32 + 1, so a conversion that truncated to 32 bits would give 1; the test
    // wants 0.
    QTest::newRow("ten digits past 2^32, not wrapped") << "4294967297" << 0;
    // The value is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int, so negating it would not give an int.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("negative") << "-12" << -12;
    QTest::newRow("plus sign") << "+12" << 12;
    // Surrounding blanks, a leading sign and leading zeros are all accepted.
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("leading zeros") << "0012" << 12;
    // The characters next to the digits in the code table are no digits.
    QTest::newRow("colon after digits") << "12:" << 0;
    QTest::newRow("colon alone") << ":" << 0;
    QTest::newRow("slash before digits") << "/12" << 0;
    QTest::newRow("letter after digits") << "12a" << 0;
    // The 0x prefix is not read as hexadecimal; only decimal text converts.
    QTest::newRow("hexadecimal") << "0x10" << 0;
    QTest::newRow("blank") << " " << 0;
    QTest::newRow("empty") << "" << 0;
}

// The one conversion of server numbers: decimal within the int range, anything else 0.
void TestProtocol::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(numberFrom(text), number);
}

JV_TEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
