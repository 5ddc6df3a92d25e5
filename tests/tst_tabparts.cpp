// The parts of a tab form taken one by one: display specifications, the placement of fields
// and of spanning widgets on a page, the line editor's mask engine, the option words, the
// browse rule, the age text and the three focus walks.

#include "JVtestenv.h"
#include "core/JVclock.h"
#include "core/JVglobals.h"
#include "core/JVtheme.h"
#include "core/jvprotocol.h"
#include "forms/GridLabel.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

// Registers QList<int> as a metatype so QTest::addColumn and QFETCH can carry the stretch, row,
// field-number and type lists used by the data-driven tests below.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Shape and shadow, or 0 for no frame at all.
int frameOf(const QFrame &frame)
{
    // A frame style is its shape ORed with its shadow. Any frame whose shape is NoFrame maps to 0,
    // which equals int(QFrame::NoFrame), so a leftover shadow bit cannot fail a "no frame" row.
    // For example, Panel|Sunken is returned as it is, while NoFrame|Sunken gives 0.
    return frame.frameShape() == QFrame::NoFrame ? 0 : frame.frameStyle();
}

// Reads each column's stretch from the grid's cellGrid, in column order, for comparison with a
// data row's expected list. A grid with zero columns gives an empty list.
QList<int> columnStretches(const GridLabel &grid)
{
    QList<int> out;
    for (int c = 0; c < grid.columnCount(); ++c)
        out << grid.cellGrid()->columnStretch(c);
    return out;
}

// Builds the argument list of a tab form CREATE command, which is passed both to the TabForm
// constructor and to createTabs. It has 17 entries: the opening tag, the command and two "1"s,
// single-space fillers up to the caption at index 10, then the page spec at 11, the theme number
// at 12, three blanks and the closing tag.
QStringList createArgs(const QString &pages, int theme = 0)
{
    QStringList args{"<TF>", "CREATE", "1", "1"};
    // Fills indices 4 to 9 with single spaces so that index 10 exists before the caption is
    // assigned; without the padding, args[10] would be out of range.
    while (args.size() < 11)
        args << " ";
    args[10] = "Caption";
    // The page spec goes at index 11 and the theme at index 12 as decimal text, which is "0" when
    // the caller gives no theme.
    args << pages << QString::number(theme) << " "
         << " "
         << " "
         << "</TF>";
    return args;
}

} // namespace

// Each test builds its own widgets under `host`, and cleanup destroys them after every test
// function and data row, so no test sees another's form or fields.
class TabPartsTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    // Points at a child of `host`, which owns it through Qt parenting. It dangles once `host` is
    // reset, which is why cleanup also sets it to null.
    TabForm *form = nullptr;

    // A tab form with one page and a field of `types[i]` in slot `numbers[i]`.
    void buildFields(const QList<int> &numbers, const QList<int> &types)
    {
        // A fresh host on each call destroys any form from an earlier call in the same test.
        host = std::make_unique<QWidget>();
        // The same argument list goes to the constructor and to createTabs, so page 1 of the form
        // is the single page "Main".
        form = new TabForm(nullptr, createArgs(QStringLiteral("Main")), host.get());
        form->createTabs(createArgs(QStringLiteral("Main")));
        for (int i = 0; i < numbers.size(); ++i) {
            // Each field goes on page 1 with 0 as its last argument, so every field built here
            // shares one group of rows on the page.
            auto *q = new TQuery(numbers.at(i), types.at(i), form, form->gettab(1), 1, 0);
            q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
            q->setText(QStringLiteral("v"), QString(), QString(), QString());
            q->setDescription(QString(), QString());
            // Prompt, text and description are all set before the field is added to the form,
            // which is the order the other tests follow as well.
            form->AddTabQuery(q);
        }
        // Starting with no current field lets the focus tests read -1 afterwards as "the walk
        // chose nothing".
        form->currentQuery = -1;
    }

private slots:
    void cleanup()
    {
        // Deleting the host deletes every form, page, field and helper widget the test parented to
        // it.
        host.reset();
        form = nullptr;
        // Several tests switch to palette mode. Restoring the default here keeps later tests in
        // style-sheet mode unless they choose otherwise.
        useStyleSheets = true;
    }

    // Each spec is split on '~' into rows, columns and the remaining pieces. A stretch list after
    // '@' in the column piece sets the column stretches, with zero and non-numbers becoming 1. A
    // fourth piece picks the frame: S gives a sunken panel, R a raised WinPanel, and an unknown
    // letter gives no frame.
    void displaySpecifications_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("stretches");
        QTest::addColumn<int>("frame");
        // This is the frame expected whenever the spec has no frame piece at all.
        const int plain = QFrame::Box | QFrame::Plain;
        QTest::newRow("2 x 3, no frame piece") << "2~3" << 2 << 3 << QList<int>{1, 1, 1} << plain;
        QTest::newRow("stretches and a sunken panel")
            << "1~4@10,0,x,5~y~S" << 1 << 4 << QList<int>{10, 1, 1, 5}
            << int(QFrame::Panel | QFrame::Sunken);
        // With one column, the "@7" stretch is expected to leave that column's stretch at 1.
        QTest::newRow("one column ignores its stretch")
            << "1~1@7" << 1 << 1 << QList<int>{1} << plain;
        QTest::newRow("raised") << "1~2~x~R" << 1 << 2 << QList<int>{1, 1}
                                << int(QFrame::WinPanel | QFrame::Raised);
        QTest::newRow("unknown frame leaves none")
            << "1~2~x~Q" << 1 << 2 << QList<int>{1, 1} << int(QFrame::NoFrame);
        // The grid is capped at 25 by 25. The empty stretch list tells the test to skip the
        // stretch comparison for this row.
        QTest::newRow("more than 25 is cut") << "40~30" << 25 << 25 << QList<int>() << plain;
        // Zero rows and negative columns both give an empty grid with no cells.
        QTest::newRow("nothing asked, nothing built") << "0~-3" << 0 << 0 << QList<int>{} << plain;
    }
    void displaySpecifications()
    {
        QFETCH(QString, spec);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QList<int>, stretches);
        QFETCH(int, frame);
        const QStringList pieces = spec.split(QLatin1Char('~'));
        // Rows and columns come from numberFrom of the first two pieces. For "1~4@10,0,x,5" the
        // column piece is "4@10,0,x,5", and numberFrom must read it as 4 for the row to pass. The
        // whole piece list is also handed over, so the grid finds its stretches and frame there.
        GridLabel grid(numberFrom(pieces.at(0)), numberFrom(pieces.at(1)), pieces, nullptr,
                       "tDisplay");
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.columnCount(), columns);
        if (!stretches.isEmpty())
            QCOMPARE(columnStretches(grid), stretches);
        QCOMPARE(frameOf(grid), frame);
        // Each cell holds one JV_Label, so a 25 by 25 grid has 625 labels and an empty grid has
        // none.
        QCOMPARE(grid.findChildren<JV_Label *>().size(), rows * columns);
        if (rows > 0 && columns > 0) {
            // The last cell is named "dLabel" followed by its row and column, so a 1 by 4 grid
            // ends with "dLabel03" and the capped grid with "dLabel2424".
            QVERIFY(grid.cell(rows - 1, columns - 1));
            QCOMPARE(grid.cell(rows - 1, columns - 1)->objectName(),
                     QStringLiteral("dLabel%1%2").arg(rows - 1).arg(columns - 1));
        }
        // Cells at or past the row or column count, and at negative indices, must come back null
        // rather than crash.
        QVERIFY(!grid.cell(rows, 0) && !grid.cell(0, columns) && !grid.cell(-1, 0));
    }

    // The format is split on '~'. R aligns right and C centres horizontally, both keeping vertical
    // centring, and S gives a sunken panel. Unknown letters and an empty format keep the alignment
    // set by the test and leave no frame.
    void cellFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("frame");
        // This is the alignment the test sets before setDisplay, so it is expected back whenever
        // the format names no alignment.
        const int keptAlign = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("right, sunken") << "R~S" << int(Qt::AlignRight | Qt::AlignVCenter)
                                       << int(QFrame::Panel | QFrame::Sunken);
        QTest::newRow("centred") << "C" << int(Qt::AlignHCenter | Qt::AlignVCenter)
                                 << int(QFrame::NoFrame);
        QTest::newRow("unknown parts") << "Q~Z~a~b~c" << keptAlign << int(QFrame::NoFrame);
        QTest::newRow("empty") << "" << keptAlign << int(QFrame::NoFrame);
    }
    void cellFormats()
    {
        QFETCH(QString, format);
        QFETCH(int, alignment);
        QFETCH(int, frame);
        // A 1 by 1 grid with no frame piece, so any frame seen afterwards comes from the cell
        // format alone.
        GridLabel grid(1, 1, {"1", "1"}, nullptr, "bDisplay");
        grid.cell(0, 0)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid.setDisplay(0, 0, QStringLiteral("<a href=x>text</a>"), 1200, format);
        QCOMPARE(int(grid.cell(0, 0)->alignment()), alignment);
        QCOMPARE(frameOf(*grid.cell(0, 0)), frame);
        QCOMPARE(grid.cell(0, 0)->textFormat(), Qt::PlainText);
        // Row 3 is outside this one-row grid. The call only has to return without touching
        // anything, and nothing is checked after it.
        grid.setDisplay(3, 0, QStringLiteral("nowhere"), 0, QString());
    }

    // takeRow(number, group) hands out rows with one counter per group: group 0 gets 0 and 1, and
    // group 1 starts again at 0. Rows are counted even though no widget is placed, and firstQuery
    // keeps the number of the first field taken (4). After row 2, group 0's counter stands at 3;
    // reserveRows(0, 3) skips three rows, so field 8 lands on row 6.
    void fieldsNeverShareARow()
    {
        Tab page(nullptr);
        QCOMPARE(page.takeRow(4, 0), 0);
        QCOMPARE(page.takeRow(5, 0), 1);
        QCOMPARE(page.takeRow(6, 1), 0);
        // Nothing was put into the grid, yet the next field of group 0 gets a row of its own.
        QCOMPARE(page.takeRow(7, 0), 2);
        QCOMPARE(page.firstQuery, 4);
        page.reserveRows(0, 3);
        QCOMPARE(page.takeRow(8, 0), 6);
    }

    // Rows 0 to 5 are already filled, so a spanning widget starts at row 6 unless the spec is "*",
    // which starts at row 0 and spans 10. A null, 0, 100 or comma spec spans 3, and "50" spans 7.
    // The stretched rows run from the start up to, but not including, the last spanned row; for
    // "*" the first row is left out as well. For example, a span of 3 from row 6 stretches rows 6
    // and 7 but not 8.
    void spanningWidgets_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("span");
        QTest::addColumn<QList<int>>("stretchedRows");
        QTest::newRow("null") << QString() << 6 << 3 << QList<int>{6, 7};
        QTest::newRow("50") << "50" << 6 << 7 << QList<int>{6, 7, 8, 9, 10, 11};
        QTest::newRow("0") << "0" << 6 << 3 << QList<int>{6, 7};
        QTest::newRow("100") << "100" << 6 << 3 << QList<int>{6, 7};
        QTest::newRow("with a comma") << "5,5" << 6 << 3 << QList<int>{6, 7};
        QTest::newRow("*") << "*" << 0 << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    }
    void spanningWidgets()
    {
        QFETCH(QString, spec);
        QFETCH(int, start);
        QFETCH(int, span);
        QFETCH(QList<int>, stretchedRows);
        Tab page(nullptr);
        // The page gets its grid directly, without a form. The spanning widget is expected to
        // cover all five columns from column 0.
        page.pageGrid = new jvGridLayout(&page, 1, 5, 0, -1);
        // Six labels in column 1 occupy rows 0 to 5, so the first free row is 6.
        for (int r = 0; r < 6; ++r)
            page.pageGrid->addWidget(new QLabel(&page), r, 1);
        for (int r = 0; r < 6; ++r)
            page.pageGrid->setRowStretch(r, 0);
        auto *wide = new QLabel(&page);
        page.addSpanningWidget(wide, spec);
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        page.pageGrid->getItemPosition(page.pageGrid->indexOf(wide), &row, &column, &rowSpan,
                                       &columnSpan);
        QCOMPARE(row, start);
        QCOMPARE(rowSpan, span);
        QCOMPARE(column, 0);
        QCOMPARE(columnSpan, 5);
        QList<int> stretched;
        // rowCount includes the rows the spanning widget added, and only rows with a stretch of
        // exactly 1 are collected.
        for (int r = 0; r < page.pageGrid->rowCount(); ++r) {
            if (page.pageGrid->rowStretch(r) == 1)
                stretched << r;
        }
        QCOMPARE(stretched, stretchedRows);
    }

    // In a mask, '#' takes a digit and '_' takes any character, an unfilled position shows as '_',
    // and other characters are literals. For example, "1234" in "##-##" shows as "12-34", and
    // unmasking drops the literals and placeholders to give "1234" again. With no mask, unmasking
    // only trims the text.
    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("unmasked");
        QTest::newRow("digits") << "##-##"
                                << "1234"
                                << "12-34"
                                << "1234";
        QTest::newRow("already masked") << "##-##"
                                        << "12-34"
                                        << "12-34"
                                        << "1234";
        QTest::newRow("empty") << "##-##"
                               << ""
                               << "__-__"
                               << "";
        QTest::newRow("short") << "##-##"
                               << "12"
                               << "12-__"
                               << "12";
        QTest::newRow("any character") << "_-_"
                                       << "ab"
                                       << "a-b"
                                       << "ab";
        QTest::newRow("phone") << "(###) ###-####"
                               << ""
                               << "(___) ___-____"
                               << "";
        QTest::newRow("no mask") << ""
                                 << " a b "
                                 << " a b "
                                 << "a b";
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QFETCH(QString, unmasked);
        // maskedText is not called with an empty mask; for that row only unmasked is checked.
        if (!mask.isEmpty())
            QCOMPARE(TQueryEdit::maskedText(mask, given), shown);
        // Unmasking the shown text, not the given one, checks that each row survives a round trip
        // through the mask.
        QCOMPARE(TQueryEdit::unmasked(mask, shown), unmasked);
    }

    // Type 12 is the type this test gives the field. Setting "1234" under "##-##" fills the mask,
    // and the cursor goes to the end at position 5.
    void maskEditingKeys()
    {
        buildFields({1}, {12});
        TQueryEdit *edit = form->getTQuery(1)->lineEditor();
        edit->setMask(QStringLiteral("##-##"));
        edit->setText(QStringLiteral("1234"));
        edit->setCursorPosition(5);
        // Backspace at the end clears the last digit back to a placeholder rather than shortening
        // the text.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12-3_"));
        // A letter at a '#' position is refused, so the text stays as it was.
        QTest::keyClick(edit, 'x');
        QCOMPARE(edit->text(), QStringLiteral("12-3_"));
        QTest::keyClick(edit, '9');
        QCOMPARE(edit->text(), QStringLiteral("12-39"));
        // Past the end of the mask the key is dropped.
        QTest::keyClick(edit, '8');
        QCOMPARE(edit->text(), QStringLiteral("12-39"));
        // With everything selected, a digit clears the whole mask and fills only the first
        // position.
        edit->selectAll();
        QTest::keyClick(edit, '5');
        QCOMPARE(edit->text(), QStringLiteral("5_-__"));
        // After the space, every position is a placeholder again and the cursor is back at 0.
        QTest::keyClick(edit, Qt::Key_Space);
        QCOMPARE(edit->text(), QStringLiteral("__-__"));
        QCOMPARE(edit->cursorPosition(), 0);
    }

    // The option words are comma-separated. An '=' followed by digits sets the length, reading at
    // most four digits, so "=123456" gives 1234. 5000 is the result when no word qualifies, which
    // includes "STRETCH=" and '=' with no digits after it.
    void maximumLengths_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("length");
        QTest::newRow("none") << " " << 5000;
        QTest::newRow("=12 with other words") << "NOEDIT,PW,=12" << 12;
        QTest::newRow("four digits at most") << "=123456" << 1234;
        QTest::newRow("STRETCH= is no length") << "STRETCH=,NOEDIT" << 5000;
        QTest::newRow("= without digits") << "=x" << 5000;
    }
    void maximumLengths()
    {
        QFETCH(QString, options);
        QFETCH(int, length);
        QCOMPARE(TQuery::maximumLength(options), length);
    }

    // QUrl::fromUserInput turns a bare host into an http URL and an absolute path into a file URL
    // before isBrowsable decides. Web and mail addresses and a local PDF open. Scripts, programs,
    // desktop entries and Windows executables do not, and neither does another scheme, even when
    // it points at a PDF.
    void browseOpensOnlyDocumentsAndWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/a" << true;
        QTest::newRow("host only") << "example.com" << true;
        QTest::newRow("mailto") << "mailto:a@example.com" << true;
        QTest::newRow("pdf") << "/tmp/report.pdf" << true;
        QTest::newRow("script") << "/tmp/run.sh" << false;
        QTest::newRow("program") << "file:///usr/bin/xterm" << false;
        QTest::newRow("desktop entry") << "/tmp/x.desktop" << false;
        QTest::newRow("windows program") << "file:///c:/x.exe" << false;
        QTest::newRow("other scheme") << "smb://host/share/a.pdf" << false;
    }
    void browseOpensOnlyDocumentsAndWebAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        QCOMPARE(TQueryEdit::isBrowsable(QUrl::fromUserInput(text)), opens);
    }

    void ages_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("age");
        QTest::newRow("10 days") << 10 << "10 days";
        QTest::newRow("400 days") << 400 << "13 m";
        QTest::newRow("800 days") << 800 << "2 y";
        // A birth date in the future gives a negative day count rather than an error.
        QTest::newRow("future") << -3 << "-3 days";
    }
    void ages()
    {
        QFETCH(int, daysAgo);
        QFETCH(QString, age);
        // Fixing the clock makes every birth date an exact number of days before "now", so the age
        // text is stable. For example, 400 days back is shown as 13 months, and 800 days back as 2
        // years.
        JVclock::setNow(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        buildFields({1}, {11});
        const QDate birth = QDate(2024, 6, 15).addDays(-daysAgo);
        buttonEdit *frame = form->getTQuery(1)->getEditor();
        // calcAge takes month, day and year in that order, and writes its result into the editor's
        // extra() widget.
        frame->calcAge(birth.month(), birth.day(), birth.year());
        QCOMPARE(frame->extra()->text(), age);
    }

    // A blank description keeps its grid cell without a label; the page lays the cell out and
    // draws it as the label would be: the same screen as with a label in every cell.
    void blankDescriptionsLookAsTheirLabels_data()
    {
        QTest::addColumn<bool>("sheets");
        QTest::addColumn<QString>("sheet");
        // This column is false only in the last row. There the sheet gives every label a text
        // through qproperty-text, so a blank cell could not pass for a label, and each field
        // except field 3 is expected to get a real label.
        QTest::addColumn<bool>("cells"); // blank descriptions without labels
        QTest::newRow("palette mode") << false << QString() << true;
        QTest::newRow("style sheets, none set") << true << QString() << true;
        QTest::newRow("style sheets, labels with a border")
            << true << QStringLiteral("QLabel { border: 1px solid #c04040; padding: 3px; }")
            << true;
        QTest::newRow("style sheets, frames with a background")
            << true << QStringLiteral("TabForm QFrame { background: #e0c0c0; }") << true;
        QTest::newRow("style sheets, padded labels")
            << true << QStringLiteral("QLabel { padding: 4px; }") << true;
        QTest::newRow("style sheets, underlined labels")
            << true << QStringLiteral("QLabel { text-decoration: underline; }") << true;
        QTest::newRow("style sheets, labels with a frame of their own")
            << true << QStringLiteral("QLabel { qproperty-frameShape: Box; }") << true;
        QTest::newRow("style sheets, labels with a text of their own")
            << true << QStringLiteral("QLabel { qproperty-text: \"x\"; }") << false;
    }
    void blankDescriptionsLookAsTheirLabels()
    {
        QFETCH(bool, sheets);
        QFETCH(QString, sheet);
        QFETCH(bool, cells);
        // This sets the global style mode before any form is made, because the forms read it while
        // they are built.
        useStyleSheets = sheets;
        host = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(host.get());
        TabForm *forms[2] = {};
        for (TabForm *&made : forms) {
            made = new TabForm(nullptr, createArgs(QStringLiteral("Main@2")), host.get());
            made->createTabs(createArgs(QStringLiteral("Main@2")));
            if (!sheet.isEmpty())
                made->setStyleSheet(sheet);
            row->addWidget(made);
            for (int qn = 0; qn < 6; ++qn) {
                // Field 3 is of type None and takes no description, and the rest are Text. With qn
                // % 2 as the group, even fields fall in group 0 and odd fields in group 1. The
                // description cell is then row qn / 2, column 4 * (qn % 2) + 3; for example, field
                // 5 uses row 2, column 7.
                auto *q = new TQuery(qn, qn == 3 ? TQuery::None : TQuery::Text, made,
                                     made->gettab(1), 1, qn % 2);
                q->setPrompt(QStringLiteral("Prompt %1").arg(qn), QStringLiteral(" "), QString());
                q->setText(QStringLiteral("value %1").arg(qn), QString(), QString(), QString());
                // A single-space description counts as blank, so no label should be made for it.
                q->setDescription(QStringLiteral(" "), QStringLiteral(" "));
                made->AddTabQuery(q);
                if (cells)
                    QVERIFY(!q->getDescriptionLabel());
                else if (qn != 3)
                    QVERIFY(q->getDescriptionLabel());
            }
            made->setCurrentTab(1);
        }
        // The other tab form as the page was built before: a label in every description cell.
        Tab *blanks = forms[0]->gettab(1);
        Tab *labels = forms[1]->gettab(1);
        // This runs only when blank cells are expected. Field 3's cell is checked too: it is also
        // expected to stay blank and can be given a label on the other form.
        for (int qn = 0; cells && qn < 6; ++qn) {
            QVERIFY(blanks->hasBlankDescription(qn / 2, 4 * (qn % 2) + 3));
            // This turns the blank cell on forms[1] into a label with the same blank text, so
            // forms[1] shows the page with a label in every description cell.
            QVERIFY(labels->takeBlankDescription(qn / 2, 4 * (qn % 2) + 3, QStringLiteral(" ")));
        }
        host->resize(1000, 260);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // QTRY waits for pending layout and polish events until both pages settle at the same
        // size.
        QTRY_COMPARE(blanks->size(), labels->size());
        for (int qn = 0; qn < 6; ++qn) {
            QTRY_COMPARE(forms[0]->getTQuery(qn)->getPromptLabel()->geometry(),
                         forms[1]->getTQuery(qn)->getPromptLabel()->geometry());
            // Field 3 has no editor widget, so only its prompt geometry is compared.
            if (qn != 3)
                QCOMPARE(forms[0]->getTQuery(qn)->editorWidget()->geometry(),
                         forms[1]->getTQuery(qn)->editorWidget()->geometry());
        }
        // Whole-page grabs must match pixel for pixel, which proves that the blank cells are drawn
        // as their labels would be.
        QTRY_COMPARE(blanks->grab().toImage(), labels->grab().toImage());
    }

    // The page learns how its blank descriptions look without laying out or polishing anything
    // else of its window.
    void blankDescriptionsLeaveTheWindowAlone_data()
    {
        QTest::addColumn<bool>("sheets");
        QTest::newRow("palette mode") << false;
        QTest::newRow("style sheets") << true;
    }
    void blankDescriptionsLeaveTheWindowAlone()
    {
        QFETCH(bool, sheets);
        useStyleSheets = sheets;
        host = std::make_unique<QWidget>();
        // Another part of the window, shown in it, whose layout has not placed its label yet.
        auto *other = new QWidget(host.get());
        auto *otherLabel = new QLabel(QStringLiteral("other"), other);
        (new QVBoxLayout(other))->addWidget(otherLabel);
        other->setGeometry(0, 0, 300, 100);
        other->show();
        other->resize(400, 150);
        const QRect unplaced = otherLabel->geometry();
        form = new TabForm(nullptr, createArgs(QStringLiteral("Main")), host.get());
        form->createTabs(createArgs(QStringLiteral("Main")));
        form->show();
        auto *q = new TQuery(0, TQuery::Text, form, form->gettab(1), 1, 0);
        q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
        q->setText(QStringLiteral("v"), QString(), QString(), QString());
        q->setDescription(QStringLiteral(" "), QStringLiteral(" "));
        form->AddTabQuery(q);
        // Asking whether the cell is blank requires the page to work out how a label would look
        // there, and that must not reach the other widget.
        QVERIFY(form->gettab(1)->hasBlankDescription(0, 3));
        QCOMPARE(otherLabel->geometry(), unplaced);
        // (Its resize, once it reaches it, places it.)
        QResizeEvent resized(other->size(), QSize(300, 100));
        QCoreApplication::sendEvent(other, &resized);
        QVERIFY(otherLabel->geometry() != unplaced);
    }

    // The label of a blank description is made when another text arrives; a description that
    // starts read-only has its label at once.
    void descriptionsArriveLater()
    {
        // buildFields gives every field an empty description, so none of these fields has a label
        // yet, and field 1 (type None) never takes one.
        buildFields({0, 1, 2}, {TQuery::Text, TQuery::None, TQuery::Text});
        Tab *page = form->gettab(1);
        for (int qn = 0; qn < 3; ++qn)
            QVERIFY(!form->getTQuery(qn)->getDescriptionLabel());
        // A non-blank text creates the label on demand. It is expected to be plain text, to sit in
        // the field's description cell at row 0, column 3, to clear that cell's blank state, and
        // to be visible.
        form->getTQuery(0)->updateDescription(QStringLiteral("later"), QStringLiteral(" "));
        QLabel *label = form->getTQuery(0)->getDescriptionLabel();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("later"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(page->pageGrid->itemAtPosition(0, 3)->widget(), label);
        QVERIFY(!page->hasBlankDescription(0, 3));
        QVERIFY(!label->isHidden());
        // The same blank text again, and a field that takes no description: still no label.
        form->getTQuery(2)->updateDescription(QString(), QStringLiteral(" "));
        QVERIFY(!form->getTQuery(2)->getDescriptionLabel());
        form->getTQuery(1)->updateDescription(QStringLiteral("none"), QStringLiteral(" "));
        QVERIFY(!form->getTQuery(1)->getDescriptionLabel());
        // Read-only from the start: the label is there, disabled, and keeps its text.
        auto *q = new TQuery(3, TQuery::Text, form, page, 1, 0);
        q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
        q->setText(QStringLiteral("v"), QString(), QString(), QString());
        // The NOEDIT option passed with a blank description makes the label at once, disabled.
        q->setDescription(QStringLiteral(" "), QStringLiteral("NOEDIT"));
        QVERIFY(q->getDescriptionLabel());
        QVERIFY(!q->getDescriptionLabel()->isEnabled());
    }

    // A line editor without a button, an extra box or sub-fields has no frame: it stands in the
    // page's grid itself, where its frame stood, sized as that frame was, and draws the frame's
    // face around itself. The other side of each row is the field as it was built before: the
    // same editor in a frame with a row of its own.
    void plainEditorsStandWhereTheirFramesStood_data()
    {
        QTest::addColumn<bool>("sheets");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("ownSheet");
        // An empty string, which means no options, no form sheet and no sheet of the field's own.
        const QString none;
        const QString frames = QStringLiteral("TabForm QFrame { background: #e0c0c0; }");
        QTest::newRow("text, palette mode") << false << int(TQuery::Text) << none << none << none;
        QTest::newRow("money, palette mode") << false << int(TQuery::Money) << none << none << none;
        QTest::newRow("display, palette mode")
            << false << int(TQuery::Display) << none << none << none;
        QTest::newRow("text read-only, palette mode")
            << false << int(TQuery::Text) << "NOEDIT" << none << none;
        QTest::newRow("text, style sheets, frames with a background")
            << true << int(TQuery::Text) << none << frames << none;
        QTest::newRow("display, style sheets, frames with a background")
            << true << int(TQuery::Display) << none << frames << none;
        QTest::newRow("text, a thick frame")
            << true << int(TQuery::Text) << none
            << QStringLiteral("QFrame { border: 3px solid #406080; }") << none;
        QTest::newRow("text, read-only frames of their own")
            << true << int(TQuery::Text) << "NOEDIT"
            << QStringLiteral("QFrame[NOEDIT=\"true\"] { background: #40c040; }") << none;
        QTest::newRow("text, a padded editor")
            << true << int(TQuery::Text) << none
            << QStringLiteral("QLineEdit { padding: 6px 2px; }") << none;
        QTest::newRow("text, its own sheet lower than the frame")
            << true << int(TQuery::Text) << none << frames
            << QStringLiteral("QLineEdit { border: none; padding: 0px; }");
        QTest::newRow("phone, its own sheet taller than the frame")
            << true << int(TQuery::Phone) << none << none
            << QStringLiteral("QLineEdit { padding: 7px; }");
    }
    void plainEditorsStandWhereTheirFramesStood()
    {
        QFETCH(bool, sheets);
        QFETCH(int, type);
        QFETCH(QString, options);
        QFETCH(QString, sheet);
        QFETCH(QString, ownSheet);
        useStyleSheets = sheets;
        host = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(host.get());
        form = new TabForm(nullptr, createArgs(QStringLiteral("Main")), host.get());
        form->createTabs(createArgs(QStringLiteral("Main")));
        if (!sheet.isEmpty())
            form->setStyleSheet(sheet);
        column->addWidget(form);
        Tab *page = form->gettab(1);
        auto *q = new TQuery(0, type, form, page, 1, 0);
        q->setStyleSheet(ownSheet);
        q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
        q->setText(QStringLiteral("5551234567"), QStringLiteral(" "), options, QString());
        q->setDescription(QStringLiteral("d"), QString());
        form->AddTabQuery(q);
        TQueryEdit *line = q->lineEditor();
        QVERIFY(line);
        // With no buttonEdit frame, editorWidget is the line editor itself, parented to the page
        // and placed at the frame's cell, row 0, column 2.
        QVERIFY(!q->getEditor());
        QCOMPARE(q->editorWidget(), line);
        QCOMPARE(line->parentWidget(), page);
        QCOMPARE(page->pageGrid->itemAtPosition(0, 2)->widget(), line);

        // The field as it was built before, one row below: its frame, the frame's row and an
        // editor that looks as the field's does.
        const bool display = type == TQuery::Display;
        auto *reference = new QFrame(page);
        // A Display field's frame had no frame style, and every other type had a sunken styled
        // panel, so the reference copies the same choice.
        reference->setFrameStyle(display ? int(QFrame::NoFrame)
                                         : QFrame::StyledPanel | QFrame::Sunken);
        // Under style sheets nothing passes from a parent to its children, so the reference takes
        // the page's palette explicitly, as the field's widgets do.
        if (sheets)
            reference->setPalette(page->palette());
        // This property lets a sheet selector such as QFrame[NOEDIT="true"] match the reference as
        // it matches the field.
        if (options.contains(QLatin1String("NOEDIT")))
            reference->setProperty("NOEDIT", true);
        auto *row = new QHBoxLayout(reference);
        // With zero margins and spacing, the reference editor fills its frame the way the field's
        // editor fills its own face.
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *edit = new QLineEdit(reference);
        edit->setEchoMode(line->echoMode());
        // The frame's fixed height comes from the editor's size hint at this point, before the
        // frame flag, read-only state and own sheet are copied over.
        reference->setFixedHeight(edit->sizeHint().height());
        edit->setFrame(line->hasFrame());
        edit->setReadOnly(line->isReadOnly());
        if (options.contains(QLatin1String("NOEDIT")))
            edit->setProperty("NOEDIT", true);
        edit->setText(line->text());
        edit->setCursorPosition(line->cursorPosition());
        edit->setStyleSheet(ownSheet);
        // The reference editor is given a layout stretch of 20.
        row->addWidget(edit, 20);
        // The reference sits directly under the field's editor, in row 1 of the same column, so
        // the grid sizes the two cells alike.
        page->pageGrid->addWidget(reference, 1, 2);
        form->setCurrentTab(1);
        host->resize(500, 200);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));

        // Finds the grid's layout item for a widget, whose size constraints the grid uses for that
        // cell.
        const auto cellOf = [page](QWidget *w) {
            return page->pageGrid->itemAt(page->pageGrid->indexOf(w));
        };
        // Matching size hint, minimum, maximum and expanding directions mean the grid gives both
        // cells the same space.
        const auto sameCells = [&] {
            QLayoutItem *mine = cellOf(line);
            QLayoutItem *theirs = cellOf(reference);
            QCOMPARE(mine->sizeHint(), theirs->sizeHint());
            QCOMPARE(mine->minimumSize(), theirs->minimumSize());
            QCOMPARE(mine->maximumSize(), theirs->maximumSize());
            QCOMPARE(mine->expandingDirections(), theirs->expandingDirections());
        };
        // The editor stands where the frame stood, its own face where the framed one's was, and
        // the two look alike to the pixel.
        const auto samePlaces = [&] {
            QTRY_COMPARE(line->geometry().size(), reference->geometry().size());
            QCOMPARE(line->geometry().x(), reference->geometry().x());
            QCOMPARE(line->contentsRect(), edit->geometry());
            QCOMPARE(page->grab(line->geometry()).toImage(),
                     page->grab(reference->geometry()).toImage());
        };
        sameCells();
        samePlaces();
        // A failing QCOMPARE inside the lambdas only leaves the lambda, so the test checks its
        // failed state to stop before going on.
        if (QTest::currentTestFailed())
            return;
        // A change of the editor's sizes on screen moves it in its face as in the frame.
        const QString padded = ownSheet + QStringLiteral(" QLineEdit { padding: 9px 20px; }");
        line->setStyleSheet(padded);
        edit->setStyleSheet(padded);
        QTRY_COMPARE(cellOf(line)->sizeHint(), cellOf(reference)->sizeHint());
        sameCells();
        samePlaces();
    }

    // Fields added in one pass to a page on screen: the page fits its size once the pass ends,
    // not after every field, and still fills its tab widget.
    void pageFitsOnceAPass()
    {
        // The form is put into the host's layout after buildFields, so it fills the host once the
        // host is shown.
        buildFields({0}, {TQuery::Text});
        host->resize(600, 400);
        auto *column = new QVBoxLayout(host.get());
        column->addWidget(form);
        form->setCurrentTab(1);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        Tab *page = form->gettab(1);
        QTRY_VERIFY(page->isVisible());
        // The page must fill its tab widget's contents rect before any fields are counted.
        QTRY_COMPARE(page->geometry(), page->parentWidget()->contentsRect());
        QVERIFY(page->height() > 100);
        // Counts the Resize events the page receives. It never consumes any, so the page still
        // handles each one.
        struct ResizeCount : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Resize)
                    ++count;
                return false;
            }
        } resizes;
        page->installEventFilter(&resizes);
        // Twenty fields are added without returning to the event loop. Any resize of the page
        // during this loop would be counted at once.
        for (int qn = 1; qn < 21; ++qn) {
            auto *q = new TQuery(qn, TQuery::Text, form, page, 1, 0);
            q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
            q->setText(QStringLiteral("v"), QString(), QString(), QString());
            q->setDescription(QStringLiteral("described"), QString());
            form->AddTabQuery(q);
        }
        QCOMPARE(resizes.count, 0);
        // Once QTRY lets events run, the page fits its tab widget again.
        QTRY_COMPARE(page->geometry(), page->parentWidget()->contentsRect());
        page->removeEventFilter(&resizes);
    }

    // Labels take the page's palette and font; only under a style sheet, which passes nothing
    // from a parent to its children, does each label carry its own copy.
    void labelsTakeThePagesLook_data()
    {
        QTest::addColumn<bool>("sheets");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("palette mode") << false << QString();
        QTest::newRow("style sheets") << true << QStringLiteral("QLabel { padding: 1px; }");
    }
    void labelsTakeThePagesLook()
    {
        QFETCH(bool, sheets);
        QFETCH(QString, sheet);
        useStyleSheets = sheets;
        host = std::make_unique<QWidget>();
        form = new TabForm(nullptr, createArgs(QStringLiteral("Main")), host.get());
        form->createTabs(createArgs(QStringLiteral("Main")));
        if (!sheet.isEmpty())
            form->setStyleSheet(sheet);
        Tab *page = form->gettab(1);
        // A dark red window text and a 17-point font are set on the page itself, so the labels can
        // only get them from the page.
        QPalette palette = page->palette();
        palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
        page->setPalette(palette);
        QFont font = page->font();
        font.setPointSize(17);
        page->setFont(font);
        auto *q = new TQuery(0, TQuery::Text, form, page, 1, 0);
        q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
        q->setText(QStringLiteral("v"), QString(), QString(), QString());
        q->setDescription(QStringLiteral("d"), QString());
        host->show();
        for (QLabel *label : {q->getPromptLabel(), q->getDescriptionLabel()}) {
            label->ensurePolished();
            // Under style sheets each label is expected to carry its own palette and font; in
            // palette mode it inherits them, so these attributes stay unset.
            QCOMPARE(label->testAttribute(Qt::WA_SetPalette), sheets);
            QCOMPARE(label->testAttribute(Qt::WA_SetFont), sheets);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
            QCOMPARE(label->font().pointSize(), 17);
        }
        // The frame whose face the line editor draws takes the page's look as its frame did.
        QVERIFY(!q->getEditor());
        // face() is the buttonEdit whose frame the line editor draws around itself, and it must
        // follow the page's look the same way.
        buttonEdit *face = q->lineEditor()->face();
        QVERIFY(face);
        QCOMPARE(face->testAttribute(Qt::WA_SetPalette), sheets);
        QCOMPARE(face->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    }

    // A page's label under a style sheet looks as one given the page's palette and font does,
    // on an unthemed page (where it needs neither) and on themed ones, also after the
    // application's font and palette change.
    void pageLabelsLookAsOnesGivenThePagesLook_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("pageFont");
        const QPalette app = QApplication::palette();
        const QColor window = app.color(QPalette::Window);
        const QColor black(Qt::black);
        // Used as the theme background in the themed rows; the rows set to the application's
        // Window colour stand for an unthemed look.
        const QColor blue(200, 220, 240);
        // Theme 7 in the application's colours still gives the form a rule (a background that
        // is not the old default grey), as the first theme has in a session.
        QTest::newRow("the application's colours")
            << QStringLiteral("Main") << 7 << window << black << false;
        QTest::newRow("the application's colours, a font of the page's")
            << QStringLiteral("Main") << 7 << window << black << true;
        QTest::newRow("a themed form") << QStringLiteral("Main") << 7 << blue << black << false;
        // Here the page spec, not the form, names the theme, and the form's own theme is 0.
        QTest::newRow("a themed page") << QStringLiteral("Main~7") << 0 << blue << black << false;
        QTest::newRow("a theme with a text colour")
            << QStringLiteral("Main") << 7 << blue << QColor(0, 96, 0) << false;
        QTest::newRow("no style sheet reaching the page")
            << QStringLiteral("Main") << 0 << blue << black << true;
    }
    void pageLabelsLookAsOnesGivenThePagesLook()
    {
        QFETCH(QString, pages);
        QFETCH(int, theme);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(bool, pageFont);
        const QPalette app = QApplication::palette();
        JVtheme themed;
        themed.background = background;
        // The theme's foreground follows the application's WindowText when its background is the
        // application's Window colour, and is dark blue otherwise.
        themed.foreground = background == app.color(QPalette::Window)
                                ? app.color(QPalette::WindowText)
                                : QColor(0, 0, 128);
        themed.base = app.color(QPalette::Base);
        themed.text = text;
        // Theme slot 7 is swapped for the test's theme. The scope guard puts it back and restores
        // the application's font and palette even when a QCOMPARE returns early.
        JVtheme *const kept = themeTable[7];
        themeTable[7] = &themed;
        const QFont appFont = QApplication::font();
        const auto restore = qScopeGuard([&] {
            themeTable[7] = kept;
            QApplication::setFont(appFont);
            QApplication::setPalette(app);
        });

        useStyleSheets = true;
        host = std::make_unique<QWidget>();
        host->resize(400, 200);
        auto *layout = new QVBoxLayout(host.get());
        form = new TabForm(nullptr, createArgs(pages, theme), host.get());
        form->createTabs(createArgs(pages, theme));
        layout->addWidget(form);
        Tab *page = form->gettab(1);
        QCOMPARE(form->styleSheet().isEmpty(), theme == 0 && !pages.contains(QLatin1Char('~')));
        // Giving the page a font of its own checks that the label follows the page, not the
        // application.
        if (pageFont) {
            QFont other = page->font();
            other.setPointSizeF(other.pointSizeF() + 3);
            other.setItalic(true);
            page->setFont(other);
        }
        QLabel *label = page->newLabel(QStringLiteral("Prompt"));
        auto *reference = new QLabel(QStringLiteral("Prompt"), page);
        reference->setTextFormat(Qt::PlainText);
        // The reference label is given the page's palette and font explicitly, which is the look
        // the page's own label must reach under a style sheet.
        reference->setPalette(page->palette());
        reference->setFont(page->font());
        // Each as large as it asks to be, so that the two compare pixel for pixel.
        for (QLabel *each : {label, reference})
            each->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        page->pageGrid->addWidget(label, 0, 0);
        page->pageGrid->addWidget(reference, 1, 0);
        form->setCurrentTab(1);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));

        const auto sameLook = [&] {
            // Flushing posted events delivers pending font, palette and style changes before the
            // two labels are compared.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(label->font(), reference->font());
            QCOMPARE(label->palette(), reference->palette());
            QCOMPARE(label->sizeHint(), reference->sizeHint());
            QTRY_COMPARE(label->size(), reference->size());
            QCOMPARE(label->grab().toImage(), reference->grab().toImage());
        };
        sameLook();
        if (QTest::currentTestFailed())
            return;
        // Changing the application font, and then its palette, must leave the page's label
        // matching the reference after each change.
        QFont bigger = appFont;
        bigger.setPointSizeF(appFont.pointSizeF() + 5);
        bigger.setBold(true);
        QApplication::setFont(bigger);
        sameLook();
        if (QTest::currentTestFailed())
            return;
        QPalette other = app;
        other.setColor(QPalette::WindowText, QColor(160, 0, 0));
        other.setColor(QPalette::Window, QColor(230, 250, 230));
        QApplication::setPalette(other);
        sameLook();
    }

    // The theme's rule in a tab form's sheet reaches its labels, frames, group boxes and selected
    // tab, wins and loses against a user's rules, as a rule that names the form's theme number
    // did, pixel for pixel; and it asks nothing of the form, so it holds whatever the form's
    // theme property reads.
    void themeRuleLooksAsOneThatNamesTheTheme_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("no rules of the user's") << QString();
        QTest::newRow("labels") << QStringLiteral(
            "QLabel { color: #500050; background: #e0e8e0; }");
        QTest::newRow("labels in a state") << QStringLiteral("QLabel:enabled { color: #005000; }");
        QTest::newRow("under any tab form")
            << QStringLiteral("TabForm QLabel { color: #005000; } TabForm QTabBar::tab:selected "
                              "{ background: #e0e0ff; } TabForm QGroupBox { color: #800000; }");
        QTest::newRow("naming the theme")
            << QStringLiteral("TabForm[tabFormTheme='7'] QLabel { background: #f0e0e0; }");
        QTest::newRow("frames in a state")
            << QStringLiteral("QFrame:enabled { color: #703000; border: 1px solid #c04040; }");
        QTest::newRow("a named label") << QStringLiteral("QLabel#P { color: #008080; }");
    }
    void themeRuleLooksAsOneThatNamesTheTheme()
    {
        QFETCH(QString, user);
        JVtheme theme;
        theme.background = QColor(200, 220, 240);
        theme.foreground = QColor(0, 0, 128);
        theme.base = QColor(255, 255, 240);
        theme.text = QColor(0, 96, 0);
        JVtheme *const kept = themeTable[7];
        themeTable[7] = &theme;
        const auto restore = qScopeGuard([kept] { themeTable[7] = kept; });
        // The theme's rule is expected at the start of the form's sheet. A copy with its
        // "TabForm:enabled" selector replaced by one that names theme 7 serves as the look it must
        // match.
        const QString rule = JVglobals::getStyleString(7);
        QVERIFY(!rule.isEmpty());
        QString named = rule;
        named.replace(QStringLiteral("TabForm:enabled"),
                      QStringLiteral("TabForm[tabFormTheme='7']"));

        useStyleSheets = true;
        host = std::make_unique<QWidget>();
        host->resize(700, 300);
        auto *layout = new QVBoxLayout(host.get());
        form = new TabForm(nullptr, createArgs(QStringLiteral("Main~7^Notes"), 7), host.get());
        form->createTabs(createArgs(QStringLiteral("Main~7^Notes"), 7));
        layout->addWidget(form);
        Tab *page = form->gettab(1);
        // A Text, a Date and a Display field on page 1, with the Date field left without text.
        const QList<int> types{TQuery::Text, TQuery::Date, TQuery::Display};
        for (int i = 0; i < types.size(); ++i) {
            auto *q = new TQuery(i, types.at(i), form, page, 1, 0);
            q->setPrompt(QStringLiteral("P"), QStringLiteral(" "), QString());
            q->setText(types.at(i) == TQuery::Date ? QString() : QStringLiteral("v"), QString(),
                       QString(), QString());
            q->setDescription(QStringLiteral("d"), QString());
            form->AddTabQuery(q);
        }
        auto *box = new QGroupBox(QStringLiteral("Box"), page);
        box->setObjectName(QStringLiteral("P"));
        // The group box spans four columns in row 5, below the fields, so the theme's group-box
        // look shows in the grab.
        page->pageGrid->addWidget(box, 5, 0, 1, 4);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        QCOMPARE(form->property("tabFormTheme").toInt(), 7);
        const QString sheet = form->styleSheet();
        QVERIFY(sheet.startsWith(rule));
        // `rest` is whatever the form's sheet holds after the theme rule, and it is kept in every
        // look being compared.
        const QString rest = sheet.mid(rule.size());
        // Sets a sheet on the form, flushes posted and pending events so the restyle is applied,
        // and then grabs the whole form.
        const auto look = [this](const QString &s) {
            form->setStyleSheet(s);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return form->grab().toImage();
        };
        const QImage ours = look(rule + rest + user);
        // Leaving the rule out must change the picture, so the rule does reach the grabbed
        // widgets.
        QVERIFY(ours != look(rest + user));
        QCOMPARE(look(named + rest + user), ours);
        const QImage alone = look(rule + rest);
        // The rule does not read the form's theme property, so setting it to 3 must leave the
        // picture unchanged.
        form->setProperty("tabFormTheme", 3);
        QCOMPARE(look(rule + rest), alone);
        // A disabled form keeps its theme.
        form->setProperty("tabFormTheme", 7);
        // A disabled form is compared both ways again: with the rule against without it, and with
        // the named copy against the rule.
        form->setEnabled(false);
        const QImage disabled = look(named + rest + user);
        QVERIFY(disabled != look(rest + user));
        QCOMPARE(look(rule + rest + user), disabled);
    }

    void focusWalks_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("walk");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("focused");
        // Three consecutive slots 0 to 2, all of type 0, used by most rows.
        const QList<int> three{0, 1, 2};
        const QList<int> text3{0, 0, 0};
        QTest::newRow("next") << three << text3 << "next" << 0 << 1;
        QTest::newRow("next wraps to the first") << three << text3 << "next" << 2 << 0;
        // The next walk from slot 0 passes over types 4 and 18 and lands on slot 3.
        QTest::newRow("next skips displays and blank rows")
            << QList<int>{0, 1, 2, 3} << QList<int>{0, 4, 18, 0} << "next" << 0 << 3;
        // Slot 5 follows slots 0 and 1 with a gap, and the next walk from 1 is expected to land on
        // slot 0.
        QTest::newRow("a gap sends the walk to slot 0")
            << QList<int>{0, 1, 5} << text3 << "next" << 1 << 0;
        QTest::newRow("no field qualifies")
            << QList<int>{0, 1} << QList<int>{4, 4} << "next" << 0 << -1;
        QTest::newRow("previous") << three << text3 << "previous" << 2 << 1;
        // With no slot 0, the previous walk from the first field leaves currentQuery at the -1 set
        // by buildFields.
        QTest::newRow("previous from the first field stays")
            << QList<int>{1, 2} << QList<int>{0, 0} << "previous" << 1 << -1;
        QTest::newRow("previous over displays never reaches slot 0")
            << QList<int>{0, 1, 2, 3} << QList<int>{0, 4, 4, 0} << "previous" << 3 << -1;
        QTest::newRow("previous to slot 0 directly") << three << text3 << "previous" << 1 << 0;
        QTest::newRow("start on a display goes on")
            << three << QList<int>{0, 4, 0} << "start" << 1 << 2;
        // A start index far past the fields behaves as 0.
        QTest::newRow("start outside the table counts as 0")
            << three << text3 << "start" << 500 << 0;
        // A type 5 field at slot 1 is skipped, so the focus moves from slot 0 to slot 2.
        QTest::newRow("a none field passes the focus on")
            << three << QList<int>{0, 5, 0} << "next" << 0 << 2;
        QTest::newRow("only none fields end the chain")
            << QList<int>{0, 1} << QList<int>{5, 5} << "start" << 0 << -1;
    }
    void focusWalks()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, types);
        QFETCH(QString, walk);
        QFETCH(int, from);
        QFETCH(int, focused);
        buildFields(numbers, types);
        // Each walk runs on a fresh form, and its result is read only from currentQuery, where -1
        // means no field was chosen.
        if (walk == QLatin1String("next"))
            form->setFocusOnNextQueryAfter(from);
        else if (walk == QLatin1String("previous"))
            form->setFocusOnPreviousQueryBefore(from);
        else
            form->setFocusOnQuery(from);
        QCOMPARE(form->currentQuery, focused);
    }
};

JV_TEST_MAIN(TabPartsTest)
#include "tst_tabparts.moc"
