// The status line's labels and the settings it reads again: the order of the six labels, one
// set of labels for every session, and the stored font applied only when it changed.

#include "JVtestenv.h"
#include "core/JVglobals.h"
#include "core/SessionData.h"
#include "core/SessionRecord.h"
#include "dispatcher/jvStatusBar.h"

#include <QDir>
#include <QMainWindow>
#include <QSaveFile>
#include <QStatusBar>

namespace {
void writeStoredFont(const QString &family, int points)
{
    QDir().mkpath(JVglobals::dataDirectory());
    SessionRecord record;
    record.setFontFamily(family);
    record.setPointSize(points);
    record.setWeight(50);
    record.setStamp(SessionRecord::Stamp);
    QSaveFile file(JVglobals::dataDirectory() + QStringLiteral("/sessionsettings.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(record.bytes());
    QVERIFY(file.commit());
    sessionFile.setFileName(file.fileName());
}
} // namespace

class StatusBarTest : public JVtestCase
{
    Q_OBJECT

private slots:
    void labelsInTheirOrder()
    {
        writeStoredFont(QStringLiteral("Sans"), 11);
        QMainWindow window;
        QStatusBar *bar = window.statusBar();
        bar->showMessage(QStringLiteral("login screen"));
        jvStatusBar first(bar, "t1", "t2", "t3", "t4", "ssl", "host:1");
        QCOMPARE(bar->currentMessage(), QString());
        const QStringList expected{"t1", "t4", "t2", "host:1", "ssl", "t3"};
        for (int position = 1; position <= 6; ++position)
            QCOMPARE(jvStatusBar::label(position)->text(), expected.at(position - 1));
        QCOMPARE(bar->height(), QFontMetrics(JVglobals::getFont(SmallFont)).height() + 6);
        QVERIFY(!jvStatusBar::label(0) && !jvStatusBar::label(7));

        // A second session writes into the same labels.
        QLabel *label = jvStatusBar::label(1);
        jvStatusBar second(bar, "u1", "u2", "u3", "u4", "ssl2", "host:2");
        QCOMPARE(jvStatusBar::label(1), label);
        QCOMPARE(label->text(), QStringLiteral("u1"));
        QCOMPARE(bar->findChildren<QLabel *>().size(), 6);
        first.refresh();
        QCOMPARE(label->text(), QStringLiteral("t1"));
        bar->showMessage(QStringLiteral("x"));
        jvStatusBar::clearLabels();
        QVERIFY(label->text().isEmpty());
        QVERIFY(bar->currentMessage().isEmpty());
    }

    // Applying a font measures the standard button again: an unchanged font leaves it alone.
    void storedFontAppliedOnlyWhenChanged()
    {
        writeStoredFont(QStringLiteral("Sans"), 13);
        SessionData settings;
        settings.Restore(sessionFile);
        QCOMPARE(normalFont.pointSize(), 13);
        const QSize marker(1, 1);
        standardButtonSize = marker;
        settings.Restore(sessionFile);
        jvStatusBar::rereadSettings();
        QCOMPARE(standardButtonSize, marker);

        writeStoredFont(QStringLiteral("Sans"), 17);
        jvStatusBar::rereadSettings();
        QCOMPARE(normalFont.pointSize(), 17);
        QVERIFY(standardButtonSize != marker);
    }
};

JV_TEST_MAIN(StatusBarTest)
#include "tst_statusbar.moc"
