// The small controls: tab bar hiding, grid spacing and stretch, the blinking label, the popup
// that closes when the mouse leaves, and the file dialog's typed path.

#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/widgets/AutoPopup.h"
#include "core/widgets/BlinkLabel.h"
#include "core/widgets/JVFileDialog.h"
#include "core/widgets/JVTabWidget.h"
#include "core/widgets/jvGridLayout.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

// Runs the label's timer step without waiting for the interval.
void tickLabel(BlinkLabel &label, int times)
{
    // invokeMethod calls the label's "tick" by name, directly, on this thread, so one step of the
    // timer runs without waiting for its interval; QVERIFY fails if the label has no such
    // invokable.
    for (int i = 0; i < times; ++i)
        QVERIFY(QMetaObject::invokeMethod(&label, "tick"));
}

int runningTimers(const QObject &owner)
{
    // findChildren searches the whole tree below the owner, so timers owned by the label are
    // counted too.
    int running = 0;
    for (const QTimer *timer : owner.findChildren<QTimer *>())
        running += timer->isActive() ? 1 : 0;
    return running;
}

} // namespace

class TestBaseControls : public JVtestCase
{
    Q_OBJECT

private slots:
    void tabBarHidesWithOneTab();
    void tabSignalsBlocked();

    void gridSpacing_data();
    void gridSpacing();
    void gridWithoutRows();

    void blinkSequence_data();
    void blinkSequence();
    void blinkRestartKeepsOneTimer();
    void blinkAgainAfterItEnded();
    void blinkWithoutParent();
    void blinkOnItsTimer();

    void popupClosesWhenMouseLeaves_data();
    void popupClosesWhenMouseLeaves();
    void popupWithoutParent();
    void popupReportsEveryAction_data();
    void popupReportsEveryAction();

    void fileDialogSetup();
    void fileDialogTypedPath_data();
    void fileDialogTypedPath();
    void fileDialogThroughSeam();
    void fileDialogShowsDetailsUncut();
};

void TestBaseControls::tabBarHidesWithOneTab()
{
    JVTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("One"));
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    // With one tab the bar is hidden once the widget is shown.
    QVERIFY(!tabs.tabBar()->isVisible());

    tabs.addTab(new QWidget, QStringLiteral("Two"));
    // A second tab shows the bar at once, without another show.
    QVERIFY(tabs.tabBar()->isVisible());

    // Deleting the page takes its tab with it, and with one tab left the bar hides again.
    delete tabs.widget(1);
    QCOMPARE(tabs.count(), 1);
    QVERIFY(!tabs.tabBar()->isVisible());

    tabs.setTabTextColor(0, Qt::red);
    // The colour set on the widget is read back from its tab bar.
    QCOMPARE(tabs.tabBar()->tabTextColor(0), QColor(Qt::red));
}

void TestBaseControls::tabSignalsBlocked()
{
    JVTabWidget tabs;
    for (const char *title : {"A", "B", "C"})
        tabs.addTab(new QWidget, QString::fromLatin1(title));
    QSignalSpy changed(&tabs, &QTabWidget::currentChanged);

    // While blocked, the page changes but currentChanged is not emitted.
    tabs.blockTabSignals(true);
    tabs.setCurrentIndex(2);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(tabs.currentIndex(), 2);

    tabs.blockTabSignals(false);
    tabs.setCurrentIndex(1);
    // After unblocking, the next change is reported once with its new index, and the change made
    // while blocked is not reported late.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
}

void TestBaseControls::gridSpacing_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("expected");

    // Spacing -1 takes the margin when that is positive; with margin 0, or with -1 (the style's
    // margin), it falls back to 1.
    QTest::newRow("default spacing, no margin") << 0 << -1 << 1;
    QTest::newRow("default spacing takes the margin") << 6 << -1 << 6;
    QTest::newRow("given spacing") << 6 << 4 << 4;
    // A spacing of 0 is kept as 0, not replaced by the margin.
    QTest::newRow("spacing 0") << 2 << 0 << 0;
    QTest::newRow("style margin, default spacing") << -1 << -1 << 1;
}

// Cells share the space evenly, whatever their content, with the settled spacing between them.
void TestBaseControls::gridSpacing()
{
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(int, expected);

    QWidget host;
    // Three rows and three columns; the layout installs itself on the host.
    auto *grid = new jvGridLayout(&host, 3, 3, margin, spacing, "AlignmentLayout");
    QCOMPARE(host.layout(), grid);
    QCOMPARE(grid->objectName(), QStringLiteral("AlignmentLayout"));
    QCOMPARE(grid->horizontalSpacing(), expected);
    QCOMPARE(grid->verticalSpacing(), expected);
    // SetMinimumSize keeps the host from shrinking below what the layout needs.
    QCOMPARE(grid->sizeConstraint(), QLayout::SetMinimumSize);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Every row and column gets stretch 1 and a minimum of one pixel; equal stretch is what
        // shares the space evenly.
        QCOMPARE(grid->rowStretch(i), 1);
        QCOMPARE(grid->columnStretch(i), 1);
        QCOMPARE(grid->rowMinimumHeight(i), 1);
        QCOMPARE(grid->columnMinimumWidth(i), 1);
    }

    // Contents of different widths on the diagonal, each narrower than a third.
    QList<QLabel *> cells;
    for (const char *text : {"a wider caption", "b", ""}) {
        cells << new QLabel(QString::fromLatin1(text));
        // Label i goes into cell (i, i), so each row and each column holds one label of a
        // different width.
        grid->addWidget(cells.last(), cells.size() - 1, cells.size() - 1);
    }
    host.resize(600, 300);
    // activate and then setGeometry lay the grid out on the 600 by 300 host without showing it.
    grid->activate();
    grid->setGeometry(host.rect());

    // The first cell starts right after the left margin.
    const int left = grid->contentsMargins().left();
    QCOMPARE(grid->cellRect(0, 0).left(), left);
    for (int i = 1; i < 3; ++i) {
        // Within one pixel, because the space may not split into three equal whole pixels.
        QVERIFY(qAbs(grid->cellRect(i, i).width() - grid->cellRect(0, 0).width()) <= 1);
        QVERIFY(qAbs(grid->cellRect(i, i).height() - grid->cellRect(0, 0).height()) <= 1);
        // right() is inclusive, hence the -1: a cell ending at 199 and the next starting at 204
        // are 4 pixels apart.
        QCOMPARE(grid->cellRect(i, i).left() - grid->cellRect(i - 1, i - 1).right() - 1, expected);
        QCOMPARE(grid->cellRect(i, i).top() - grid->cellRect(i - 1, i - 1).bottom() - 1, expected);
    }
}

// With no rows nothing is stretched, and a layout without a widget is fine.
void TestBaseControls::gridWithoutRows()
{
    // No parent, zero rows, five columns, margin 3 and spacing -1.
    jvGridLayout grid(nullptr, 0, 5, 3, -1, "loose");
    // The default spacing takes the margin here too.
    QCOMPARE(grid.horizontalSpacing(), 3);
    QCOMPARE(grid.columnCount(), 1); // Qt's empty grid has one (unset) cell
    // No row was made, so neither stretch was set and both stay at 0.
    QCOMPARE(grid.columnStretch(0), 0);
    QCOMPARE(grid.rowStretch(0), 0);
}

void TestBaseControls::blinkSequence_data()
{
    // ticks counts timer steps after startBlink; each step toggles the text, and the count ends
    // the blink.
    QTest::addColumn<int>("maxBlinks");
    QTest::addColumn<int>("ticks"); // timer steps after the start
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("blinking");

    QTest::newRow("start shows the text") << 10 << 0 << true << true;
    // With 10 blinks, odd steps hide the text and even steps show it, up to step 9.
    QTest::newRow("one interval later hidden") << 10 << 1 << false << true;
    QTest::newRow("shown again") << 10 << 2 << true << true;
    QTest::newRow("fifth showing") << 10 << 8 << true << true;
    QTest::newRow("last hidden interval") << 10 << 9 << false << true;
    // The tenth step stops the blink with the text hidden and its timer stopped.
    QTest::newRow("ends after ten") << 10 << 10 << false << false;
    // Further steps change nothing once the blink has ended.
    QTest::newRow("stays ended") << 10 << 12 << false << false;
    // The number of steps to the end follows maxBlinks: 6 steps for 6, one step for 1.
    QTest::newRow("six blinks end") << 6 << 6 << false << false;
    QTest::newRow("six blinks, fifth step") << 6 << 4 << true << true;
    QTest::newRow("one blink") << 1 << 1 << false << false;
    // 0 means no end: after 1001 steps the text is hidden and still blinking, and after 1000 it is
    // shown.
    QTest::newRow("0 blinks without end") << 0 << 1001 << false << true;
    QTest::newRow("0 blinks, even step") << 0 << 1000 << true << true;
}

void TestBaseControls::blinkSequence()
{
    QFETCH(int, maxBlinks);
    QFETCH(int, ticks);
    QFETCH(bool, shown);
    QFETCH(bool, blinking);

    QWidget owner;
    auto *label = new BlinkLabel(&owner);
    label->setMaxBlinks(maxBlinks);
    label->setInterval(500);
    label->setBlinkText(QStringLiteral("** Invalid login credentials **"));
    // startBlink shows the text at once, before any step.
    label->startBlink();
    // The label is not hidden while the blink runs; only its text changes.
    QVERIFY(!label->isHidden());
    tickLabel(*label, ticks);

    // The text alternates with an empty string, not with a hidden widget.
    QCOMPARE(label->text(), shown ? QStringLiteral("** Invalid login credentials **") : QString());
    QCOMPARE(label->isBlinking(), blinking);
    // Exactly one timer runs while blinking, and none once the blink is over.
    QCOMPARE(runningTimers(owner), blinking ? 1 : 0);
    if (blinking)
        QCOMPARE(owner.findChild<QTimer *>()->interval(), 500);
}

// Starting again while it blinks restarts the count on the same timer.
void TestBaseControls::blinkRestartKeepsOneTimer()
{
    QWidget owner;
    BlinkLabel label(&owner);
    // No setMaxBlinks here, so the label's own default count applies.
    label.setBlinkText(QStringLiteral("Error"));
    label.startBlink();
    tickLabel(label, 7); // three steps short of the end
    label.startBlink();
    // Still one timer: the restart did not make a second one.
    QCOMPARE(owner.findChildren<QTimer *>().size(), 1);
    QCOMPARE(label.text(), QString()); // the running blink is not stepped by the restart
    // The first step after the restart shows the text again.
    tickLabel(label, 1);
    QCOMPARE(label.text(), QStringLiteral("Error"));
    tickLabel(label, 9);
    // Steps 1 to 10 after the restart keep it blinking and the eleventh ends it, so the three
    // steps left before the restart do not carry over.
    QVERIFY(label.isBlinking());
    tickLabel(label, 1);
    QVERIFY(!label.isBlinking());
}

// A blink that ran out leaves its timer to deferred deletion; starting again before that happens
// must still blink.
void TestBaseControls::blinkAgainAfterItEnded()
{
    QWidget owner;
    BlinkLabel label(&owner);
    // Two blinks, so two steps end the first run.
    label.setMaxBlinks(2);
    label.setBlinkText(QStringLiteral("Again"));
    label.startBlink();
    tickLabel(label, 2);
    QVERIFY(!label.isBlinking());
    QCOMPARE(label.text(), QString());

    label.startBlink(); // no event loop ran: the old timer still exists
    // The second start blinks at once, showing the text.
    QVERIFY(label.isBlinking());
    QCOMPARE(label.text(), QStringLiteral("Again"));
    // Only one active timer, although the one from the ended run may still exist.
    QCOMPARE(runningTimers(owner), 1);
}

void TestBaseControls::blinkWithoutParent()
{
    // QPointer becomes null once the timer is deleted, so it can be checked after the label is
    // gone.
    QPointer<QTimer> timer;
    {
        BlinkLabel label(nullptr);
        // 0 keeps it blinking, so the timer is still running when the label is destroyed.
        label.setMaxBlinks(0);
        label.setBlinkText(QStringLiteral("Alone"));
        label.startBlink();
        QVERIFY(label.isBlinking());
        timer = label.findChild<QTimer *>();
        QVERIFY(timer);
        QVERIFY(timer->isActive());
    }
    // Runs the deferred deletions; the timer must be gone after them, whether it went with the
    // label or through deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!timer);
}

// Once on the real timer, with a short interval: the label blinks out by itself.
void TestBaseControls::blinkOnItsTimer()
{
    QWidget owner;
    BlinkLabel label(&owner);
    // A 5-millisecond interval lets the real timer finish three blinks quickly.
    label.setInterval(5);
    label.setMaxBlinks(3);
    label.setBlinkText(QStringLiteral("Tick"));
    label.startBlink();
    // QTRY_VERIFY runs the event loop, so the timer's steps run until the blink ends.
    QTRY_VERIFY(!label.isBlinking());
    QCOMPARE(label.text(), QString());
    // The timer is deleted once the blink is over; waiting lets deferred deletions run.
    QTRY_COMPARE(owner.findChildren<QTimer *>().size(), 0);
}

void TestBaseControls::popupClosesWhenMouseLeaves_data()
{
    // The parent is 100 x 30; positions are in the popup's own coordinates.
    QTest::addColumn<QPoint>("pos");
    // The cases set the edges: x from 0 to 100 and y from -30 keep the popup open, one pixel past
    // either closes it, and a point far below keeps it open.
    QTest::addColumn<bool>("closes");

    QTest::newRow("over the popup") << QPoint(50, 10) << false;
    QTest::newRow("left edge") << QPoint(0, 10) << false;
    QTest::newRow("left of it") << QPoint(-1, 10) << true;
    QTest::newRow("parent's right edge") << QPoint(100, 10) << false;
    QTest::newRow("right of the parent") << QPoint(101, 10) << true;
    QTest::newRow("over the parent") << QPoint(50, -30) << false;
    QTest::newRow("above the parent") << QPoint(50, -31) << true;
    QTest::newRow("far below") << QPoint(50, 900) << false;
}

void TestBaseControls::popupClosesWhenMouseLeaves()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, closes);

    QWidget button;
    // The parent is never shown; only its size matters to the popup.
    button.resize(100, 30);
    AutoPopup popup(&button);
    popup.addAction(QStringLiteral("Entry"));
    // Popped up at a global point; the positions below are mapped to global from the popup's own
    // coordinates.
    popup.popup(QPoint(10, 40));
    QVERIFY(QTest::qWaitForWindowExposed(&popup));

    QMouseEvent move(QEvent::MouseMove, pos, popup.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent directly to the popup, so the move is handled before the visibility check.
    QApplication::sendEvent(&popup, &move);
    QCOMPARE(popup.isVisible(), !closes);
}

void TestBaseControls::popupWithoutParent()
{
    AutoPopup popup(nullptr);
    popup.addAction(QStringLiteral("Entry"));
    popup.popup(QPoint(10, 40));
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // A point well left of and above the popup.
    QMouseEvent move(QEvent::MouseMove, QPoint(-50, -50), popup.mapToGlobal(QPoint(-50, -50)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &move);
    // With no parent the popup stays open after the move.
    QVERIFY(popup.isVisible());
}

void TestBaseControls::popupReportsEveryAction_data()
{
    QTest::addColumn<int>("depth"); // 0: the popup's own entry, 1: a submenu's, 2: a sub-submenu's
    QTest::newRow("own entry") << 0;
    QTest::newRow("submenu entry") << 1;
    QTest::newRow("nested submenu entry") << 2;
}

void TestBaseControls::popupReportsEveryAction()
{
    QFETCH(int, depth);

    QWidget bar;
    AutoPopup popup(&bar);
    QMenu *menu = &popup;
    // Each level adds a submenu inside the one before, so the entries end up depth levels down.
    for (int level = 0; level < depth; ++level)
        menu = menu->addMenu(QStringLiteral("Level %1").arg(level));
    QAction *entry = menu->addAction(QStringLiteral("Run"));
    QAction *other = menu->addAction(QStringLiteral("Other"));
    QSignalSpy activated(&popup, &AutoPopup::activated);
    QSignalSpy triggered(&popup, &QMenu::triggered);

    // trigger fires the actions directly, without showing any menu.
    entry->trigger();
    other->trigger();
    // Both entries are reported through activated and triggered whatever the depth, each once.
    QCOMPARE(activated.count(), 2);
    QCOMPARE(triggered.count(), 2);
    // The first recorded action is the entry triggered first.
    QCOMPARE(triggered.at(0).at(0).value<QAction *>(), entry);
}

void TestBaseControls::fileDialogSetup()
{
    QWidget area;
    JVFileDialog dialog(&area);
    // The dialog is made as a dialog window, not as a child of its parent's area.
    QVERIFY(dialog.windowFlags().testFlag(Qt::Dialog));
    // Qt's own dialog, not the platform's, so its widgets exist and can be found in tests.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // The side bar holds only the file URL with an empty path.
    QCOMPARE(dialog.sidebarUrls(), QList<QUrl>{QUrl(QStringLiteral("file://"))});
    QLineEdit *path = dialog.pathLineEdit();
    QVERIFY(path);
    // The path box is the line edit of the editable "lookInCombo" combo box in Qt's own dialog.
    auto *box = qobject_cast<QComboBox *>(path->parentWidget());
    QVERIFY(box);
    QVERIFY(box->isEditable());
    QCOMPARE(box->objectName(), QStringLiteral("lookInCombo"));
}

void TestBaseControls::fileDialogTypedPath_data()
{
    QTest::addColumn<QString>("typed"); // relative to the test folder; "" is the folder itself
    QTest::addColumn<QString>("directory");
    // "" means nothing is picked and the dialog stays open.
    QTest::addColumn<QString>("selected"); // the picked file, or "" for none
    QTest::addColumn<bool>("invalid");

    QTest::newRow("directory") << "sub"
                               << "sub"
                               << "" << false;
    QTest::newRow("directory with blank") << "with blank"
                                          << "with blank"
                                          << "" << false;
    QTest::newRow("file: picked and opened") << "sub/note.txt"
                                             << "sub"
                                             << "sub/note.txt" << false;
    // A missing path leaves the directory at the test folder; "" stands for that folder.
    QTest::newRow("missing path") << "missing"
                                  << ""
                                  << "" << true;
}

// Return in the path box goes to a typed directory and stays open there; a typed file is picked
// in its directory, and Return opens it as it would from the file name box; a path that does
// not exist changes nothing.
void TestBaseControls::fileDialogTypedPath()
{
    QFETCH(QString, typed);
    QFETCH(QString, directory);
    QFETCH(QString, selected);
    QFETCH(bool, invalid);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The canonical path is used so that it compares with the dialog's canonical directory below.
    const QString root = QDir(tmp.path()).canonicalPath();
    QVERIFY(QDir(root).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("with blank")));
    // An empty file is enough: only its path is picked.
    QFile note(root + QStringLiteral("/sub/note.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    // Turns a path relative to the test folder into an absolute one; "" gives the folder itself.
    auto full = [&root](const QString &relative) {
        return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    };

    JVFileDialog dialog;
    // The dialog starts in the test folder, so a path that does not exist leaves it there.
    dialog.setDirectory(root);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *path = dialog.pathLineEdit();
    QVERIFY(path);
    dialog.activateWindow();
    // The window must be active so the line edit can take the focus and get the key.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    path->setFocus();
    QVERIFY(path->hasFocus());
    if (invalid) {
        const QByteArray line =
            "JVFileDialog::myReturnPressed " + full(typed).toLocal8Bit() + " IS NOT VALID PATH";
        // Qt hands the key to the line edit twice (line edit, then its combo box).
        QTest::ignoreMessage(QtWarningMsg, line.constData());
        // Ignored a second time because the warning is printed twice.
        QTest::ignoreMessage(QtWarningMsg, line.constData());
    }
    // The typed path is always absolute, so it does not depend on the process's working folder.
    path->setText(full(typed));
    QTest::keyClick(path, Qt::Key_Return);

    // The file case ends in "sub", the directory that holds the picked file.
    QCOMPARE(dialog.directory().canonicalPath(), full(directory));
    if (selected.isEmpty()) {
        QVERIFY(dialog.isVisible());
    } else {
        QVERIFY(!dialog.isVisible());
        // A typed file closes the dialog as accepted, with that file as its one selection.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList{full(selected)});
    }
}

// Callers run the dialog through the dialog seam, which a test answers without blocking.
void TestBaseControls::fileDialogThroughSeam()
{
    JVFileDialog dialog;
    dialog.setObjectName(QStringLiteral("/WORKDIR"));
    dialog.setWindowTitle(QStringLiteral("Pick a file"));
    // The handler gets the request and the dialog; for a file dialog it picks a file and answers
    // Accepted, for anything else Rejected.
    JVdialogs::setHandler([](const JVdialogs::Request &, QDialog *shown) {
        auto *fileDialog = qobject_cast<JVFileDialog *>(shown);
        if (fileDialog)
            fileDialog->selectFile(QStringLiteral("/tmp/picked.txt"));
        return QVariant(fileDialog ? int(QDialog::Accepted) : int(QDialog::Rejected));
    });

    // exec returns the handler's answer without showing or blocking.
    QCOMPARE(JVdialogs::exec(&dialog), int(QDialog::Accepted));
    // Reset so that later tests do not have their dialogs answered by this handler.
    JVdialogs::setHandler(nullptr);

    QCOMPARE(JVdialogs::requests().size(), 1);
    QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::Dialog);
    // The request records the class name and the window title of the dialog that was run.
    QCOMPARE(JVdialogs::lastRequest().className, QStringLiteral("JVFileDialog"));
    QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Pick a file"));
    // The file picked in the handler is still selected after exec returns.
    QCOMPARE(dialog.selectedFiles(), QStringList{QStringLiteral("/tmp/picked.txt")});
}

// The dialog opens wide enough for the size, type and date of each file to show uncut, within
// the screen.
void TestBaseControls::fileDialogShowsDetailsUncut()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // One folder and one file, so the list has exactly two rows.
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("archive")));
    QFile file(tmp.path() + QStringLiteral("/order-lines-december.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 504 bytes, so the size column must read "504 bytes".
    file.write(QByteArray(504, 'x'));
    file.close();

    JVFileDialog dialog;
    dialog.setDirectory(tmp.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // "treeView" is the detail view inside Qt's own dialog.
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    // Padding Qt's item views keep on either side of a cell's text.
    const int padding = 6;
    auto uncut = [&] {
        const QModelIndex root = tree->rootIndex();
        // Until both rows are there, the files are still loading, and the check answers false so
        // that QTRY_VERIFY tries again.
        if (tree->model()->rowCount(root) != 2)
            return false;
        bool sizeSeen = false;
        for (int row = 0; row < 2; ++row) {
            // Columns 1 to 3 are size, type and date.
            for (int column = 1; column < 4; ++column) {
                const QModelIndex cell = tree->model()->index(row, column, root);
                const QString text = cell.data().toString();
                sizeSeen = sizeSeen || text == QLatin1String("504 bytes");
                // A folder has no size.
                if (text.isEmpty() &&
                    !(column == 1 && cell.siblingAtColumn(0).data() == QLatin1String("archive")))
                    return false;
                if (tree->header()->isSectionHidden(column) ||
                    tree->visualRect(cell).width() <
                        tree->fontMetrics().horizontalAdvance(text) + padding)
                    return false;
            }
        }
        // The file's size must have been seen, so a list whose size column is not yet filled
        // cannot pass.
        return sizeSeen;
    };
    // QTRY_VERIFY runs the event loop while the file list loads.
    QTRY_VERIFY(uncut());
    // The dialog, frame included, fits within the width of its screen's available area.
    QVERIFY(dialog.screen()->availableGeometry().width() >= dialog.frameGeometry().width());
}

JV_TEST_MAIN(TestBaseControls)
#include "tst_basewidgets_controls.moc"
