// The lookup popup on its own: rows from a list's records, its height by row count, the move
// above an editor near the bottom of its area, key search, refresh and the row cap.

#include "JVtestenv.h"
#include "core/JVglobals.h"
#include "forms/fields/JVbaseQuery.h"
#include "forms/fields/Selector.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// An owner with a line editor inside an area standing in for the session area.
class FakeQuery : public JVbaseQuery
{
public:
    FakeQuery(QWidget *area, int top)
        : JVbaseQuery(area, nullptr)
        , edit(new QLineEdit(area))
    {
        edit->setGeometry(10, top, 200, 24);
    }
    int editorHeight() override { return edit->height(); }
    int editorWidth() override { return edit->width(); }
    void setEditorText(const QString &text) override { edit->setText(text); }
    QWidget *editorWidget() override { return edit; }
    void focusChange() override { ++changes; }
    QLineEdit *edit;
    int changes = 0;
};

QStringList records(int items)
{
    QStringList list{QStringLiteral("CREATE| | |7|Colours|</LOOKUP>|")};
    for (int i = 1; i <= items; ++i)
        list << QStringLiteral("ADDITEM| | |7|K%1|Item %1|</LOOKUP>|").arg(i);
    list << QStringLiteral("ENDOFDATA| | |7|</LOOKUP>|");
    return list;
}

} // namespace

class LookupPopupTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<QWidget> area;

protected:
    void initTest() override
    {
        useStyleSheets = false;
        area = std::make_unique<QWidget>();
        area->setGeometry(0, 0, 600, 600);
        area->show();
    }
private slots:
    void cleanup() { area.reset(); }

    // `heights` is the popup's own height in rows, which decides whether it fits under the
    // editor; the list inside is at least four rows high.
    void heightFollowsTheRowCount_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("heights");
        QTest::addColumn<int>("viewHeights");
        QTest::newRow("none") << 0 << 2 << 4;
        QTest::newRow("one") << 1 << 3 << 4;
        QTest::newRow("three") << 3 << 4 << 4;
        QTest::newRow("nine") << 9 << 10 << 10;
        QTest::newRow("twelve") << 12 << 11 << 11;
    }
    void heightFollowsTheRowCount()
    {
        QFETCH(int, items);
        QFETCH(int, heights);
        QFETCH(int, viewHeights);
        FakeQuery owner(area.get(), 20);
        QStringList list = records(items);
        Selector popup(&list, &owner);
        QCOMPARE(popup.rowCount(), items);
        QCOMPARE(popup.view()->itemModel()->columnCount(), 2);
        QCOMPARE(popup.windowTitle(), QStringLiteral("Colours"));
        QCOMPARE(popup.view()->height(), viewHeights * 24);
        QVERIFY(popup.view()->width() >= owner.editorWidth());
        // Just under the editor.
        QCOMPARE(popup.pos(), owner.edit->mapToGlobal(QPoint(0, 24)));

        // Near the bottom of the area there is no room under the editor: the popup opens above
        // it, by its own height and the editor's.
        FakeQuery low(area.get(), 560);
        Selector above(&list, &low);
        const QPoint under = low.edit->mapToGlobal(QPoint(0, 24));
        QCOMPARE(above.pos(), QPoint(under.x(), under.y() - heights * 24 - 24));
    }

    void findKeyIgnoresCaseAndRowsAreDecoded()
    {
        FakeQuery owner(area.get(), 20);
        QStringList list{QStringLiteral("CREATE| | |7|T|</LOOKUP>|"),
                         QStringLiteral("ADDITEM| | |7|ABC|First|</LOOKUP>|"),
                         QStringLiteral("ADDITEM| | |7|X&#124;Y|Pipe &#060;b&#062;|</LOOKUP>|"),
                         QStringLiteral("ADDITEM| | |7"),
                         QStringLiteral("ENDOFDATA| | |7|</LOOKUP>|")};
        Selector popup(&list, &owner);
        QCOMPARE(popup.findKey(QStringLiteral("abc")), QStringLiteral("ABC"));
        QCOMPARE(popup.findKey(QStringLiteral("x|y")), QStringLiteral("X|Y"));
        QCOMPARE(popup.findKey(QStringLiteral("ab")), QString());
        QCOMPARE(popup.view()->itemModel()->item(1, 1)->text(), QStringLiteral("Pipe <b>"));
        // A short record gives an empty row.
        QCOMPARE(popup.view()->itemModel()->item(2, 0)->text(), QString());

        // Picking a row writes its key, reports the change and hides the popup.
        popup.show();
        popup.slot_Selector(popup.view()->itemModel()->index(1, 0));
        QCOMPARE(owner.edit->text(), QStringLiteral("X|Y"));
        QCOMPARE(owner.changes, 1);
        QVERIFY(!popup.isVisible());
    }

    void refreshReplacesTheRowsAndKeepsTheSize()
    {
        FakeQuery owner(area.get(), 20);
        QStringList list = records(5);
        Selector popup(&list, &owner);
        const QSize size = popup.size();
        QStringList two = records(2);
        two.removeLast();
        popup.slot_Refresh(&two);
        QCOMPARE(popup.rowCount(), 2);
        QCOMPARE(popup.findKey(QStringLiteral("K5")), QString());
        QCOMPARE(popup.size(), size);
    }

    void atMost999Rows()
    {
        FakeQuery owner(area.get(), 20);
        QStringList list = records(1005);
        Selector popup(&list, &owner);
        QCOMPARE(popup.rowCount(), 999);
        popup.slot_Refresh(&list);
        QCOMPARE(popup.rowCount(), 999);
    }

    // The owner goes, its editor stays (a grid cell's record has none): the popup goes too.
    void thePopupGoesWithItsOwner()
    {
        auto *owner = new FakeQuery(area.get(), 20);
        QPointer<QLineEdit> edit = owner->edit;
        QStringList list = records(1);
        QPointer<Selector> popup = new Selector(&list, owner);
        delete owner;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(edit);
        QVERIFY(!popup);
    }
};

JV_TEST_MAIN(LookupPopupTest)
#include "tst_lookup.moc"
