// The session tests' base runs slots of its own: QtTest finds them through the test class, so
// the base trusts the test server once and closes the session after each test function, with
// the test class's hooks before and after that. The functions run in the order written.

#include "JVsessionFixture.h"

#include <QPointer>

class TestBaseWireTest : public JVsessionTest
{
    Q_OBJECT

protected:
    void prepareTestCase() override { ++preparations; }
    void cleanupTest() override { sessionBeforeClose << bool(session); }
    void cleanupAfterSession() override { sessionAfterClose << bool(session); }

private:
    int preparations = 0;
    QList<bool> sessionBeforeClose, sessionAfterClose;
    QPointer<pl_Controller> firstController;

private slots:
    void aSessionLogsInToTheTrustedServer()
    {
        QCOMPARE(preparations, 1);
        // The login needs the test server's certificate trusted: the base's initTestCase ran.
        QVERIFY(startSession());
        firstController = controller();
        QVERIFY(firstController);
    }

    void theBaseClosedThatSession()
    {
        QCOMPARE(sessionBeforeClose, QList<bool>{true});
        QCOMPARE(sessionAfterClose, QList<bool>{false});
        QVERIFY(!session);
        QVERIFY(!firstController);
        QCOMPARE(preparations, 1);
    }
};

JV_TEST_MAIN(TestBaseWireTest)
#include "tst_testbase_wire.moc"
