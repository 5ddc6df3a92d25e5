// Where the keyboard goes when a box closes on a real display without a window manager: Qt's own
// questions inside our dialogs (a print dialog asking before it overwrites a file, a file dialog
// asking before it replaces one) hand the keyboard back to the dialog they came from, as our own
// boxes do. Nothing else would: the X focus would fall to the root window, and keys would reach
// the dialog only while the pointer lay over it.

#include "JVtestenv.h"
#include "core/JVdialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// Where the X server sends a key without a window manager: to the window that has the input
// focus, else (the focus is the root window's) to the window under the pointer.
QWindow *keyTarget()
{
    if (QWindow *focus = QGuiApplication::focusWindow())
        return focus;
    return QGuiApplication::topLevelAt(QCursor::pos());
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    const int limit = JVtest::waitLimit(ms);
    while (!done()) {
        if (clock.elapsed() > limit)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

class DialogKeysTest : public JVtestCase
{
    Q_OBJECT

private slots:
    void qtQuestionsGiveTheKeysBack_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("print dialog, file exists") << "print";
        QTest::newRow("save dialog, file exists") << "save";
    }
    void qtQuestionsGiveTheKeysBack()
    {
        QFETCH(QString, dialog);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString existing = folder.path() + QStringLiteral("/invoice.pdf");
        QVERIFY(JVtest::writeFile(existing, "an older invoice"));
        // The pointer lies where no window is: keys reach a window only by its input focus.
        QCursor::setPos(0, 0);

        QString question;
        bool keysBack = false;
        bool closedByKey = false;
        JVdialogs::setRealBoxes(0);
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *shown) -> QVariant {
            QPointer<QDialog> ours(shown);
            if (!waitFor([&] { return !ours || keyTarget() == ours->windowHandle(); }, 5000))
                return QVariant();
            if (auto *files = qobject_cast<QFileDialog *>(shown)) {
                files->setDirectory(folder.path());
                if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(QStringLiteral("invoice.pdf"));
            }
            // Qt's question comes inside the Return that accepts the dialog; the user answers
            // it with Return (its default, No), once it has the keyboard.
            QTimer answer;
            answer.setInterval(10);
            connect(&answer, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || box == ours || keyTarget() != box->windowHandle())
                    return;
                answer.stop();
                question = box->text();
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            });
            answer.start();
            QTest::keyClick(ours->windowHandle(), Qt::Key_Return);
            if (!ours || !ours->isVisible())
                return QVariant();
            // Back in the dialog, which is still open: the next key is the dialog's.
            keysBack = waitFor([&] { return !ours || keyTarget() == ours->windowHandle(); }, 5000);
            if (QWindow *target = keyTarget()) {
                QTest::keyClick(target, Qt::Key_Escape);
                closedByKey = !ours || !ours->isVisible();
            }
            return QVariant();
        });

        if (dialog == QLatin1String("print")) {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(existing);
            QPrintDialog print(&printer);
            JVdialogs::exec(&print);
        } else {
            JVdialogs::getSaveFileName(nullptr, QStringLiteral("Save the invoice"), folder.path());
        }
        JVdialogs::setHandler(nullptr);
        JVdialogs::setRealBoxes(-1);
        QVERIFY2(question.contains(QLatin1String("already exists")), qPrintable(question));
        QVERIFY(keysBack);
        QVERIFY(closedByKey);
        QCOMPARE(JVtest::readFile(existing), QByteArray("an older invoice"));
    }
};

JV_TEST_MAIN(DialogKeysTest)
#include "tst_x11_dialog_keys.moc"
