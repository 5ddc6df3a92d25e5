// The one list of program-wide state a test starts from. A table or counter that lives beyond
// one window or session gets its owner's reset function, called here.

#include "JVtestenv.h"

#include "browser/JVbrowserFactory.h"
#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/LaunchEntry.h"
#include "core/SessionData.h"
#include "core/jvMain.h"
#include "core/jvNetwork.h"
#include "dispatcher/pl_AccountControl.h"
#include "dispatcher/pl_ControllerCount.h"
#include "dispatcher/pl_Inactivity.h"
#include "dispatcher/pl_LookupStore.h"
#include "files/FileMove.h"
#include "files/FilePik.h"
#include "files/FileView.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/CheckBoxQuery.h"
#include "forms/fields/JVbaseQuery.h"
#include "lists/GEdit.h"
#include "lists/LView.h"
#include "print/JVprintSeam.h"

#include <QApplication>
#include <QTest>

namespace JVtest {

void resetProgramState()
{
    // Windows on their way out go first, so that the tables below hold only live ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form::resetTable();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TabForm::resetTable();
    LView::resetTable();
    FilePik::resetTable();
    FileView::resetTable();
    GEdit::resetTable();
    JVbaseQuery::resetQueryIds();
    CheckBoxQuery::resetProgramWide();

    pl_Inactivity::reset();
    pl_LookupStore::reset();
    pl_ControllerCount::reset();
    pl_AccountControl::reset();
    jvNetwork::resetProgramWide();
    jvMain::resetProgramWide();
    SessionData::resetProgramWide();
    JVglobals::resetProgramWide();
    JVprintSeam::reset();
    JVbrowserFactory::resetProgramWide();
    LaunchRule::setBrowserOpener(nullptr);

    JVclock::setNow(QDateTime());
    JVdialogs::setScripted(true);
    JVlauncher::setRecording(true);
    resetSeams();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

int runTests(QObject *testObject, int argc, char **argv)
{
    const int status = QTest::qExec(testObject, argc, argv);
    qDeleteAll(FileMove::liveTransfers());
    resetProgramState();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

} // namespace JVtest
