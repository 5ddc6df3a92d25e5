// "<OPERATE>": the server's questions about the user's activity, the inactivity question, the
// theme reload and the server's own disconnect.

#include "pl_Controller.h"
#include "pl_Inactivity.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/SessionData.h"

#include <QMessageBox>

namespace {

const QString OPERATE_TAG = commandTags[CMD_OPERATE];

// Minutes since the last command line that counted as activity, as the server reads them.
QString idleMinutes()
{
    return QString::number(
        qint32(pl_Controller::currentMinute() - pl_Inactivity::lastActivityMinute()));
}

// The question is the program's, not its session's: whoever asked, closing it ends it.
void inactivityQuestionClosed()
{
    pl_Inactivity::setWarningShown(false);
}

} // namespace

void pl_Controller::doOPERATE(const QStringList &args)
{
    const QString tag = field(args, 0);
    const QString operation = field(args, 1);
    if (operation == QLatin1String("DISCONNECT")) {
        if (!connection)
            return;
        QPointer<pl_Controller> self(this);
        emit jvDisconnect(connection, sessionIndex);
        // The main window ends this session; nothing after this line is run for it.
        if (self)
            sessionEnded = true;
    } else if (operation == QLatin1String("THEME")) {
        if (field(args, 2) != QLatin1String("REFRESH"))
            return;
        JVglobals::restoreThemes();
        respond(tag, QStringLiteral("THEME|REFRESHED|"));
    } else if (operation == QLatin1String("LASTACTIVITY")) {
        respond(tag, QStringLiteral("LASTACTIVITY|") + idleMinutes() + QLatin1Char('|'));
    } else if (operation == QLatin1String("EXPIRECHECK")) {
        expireCheckSlot();
    } else if (operation == QLatin1String("NOOP")) {
        respond(tag,
                QStringLiteral("NOOP recieved LASTACTIVITY|") + idleMinutes() + QLatin1Char('|'));
    }
}

void pl_Controller::expireCheckSlot()
{
    const qint64 elapsed = currentMinute() - pl_Inactivity::lastConfirmedMinute();
    if (pl_Inactivity::warningShown() || pl_Inactivity::question())
        return;
    qCDebug(jvLogDispatcher, "pl_Controller::expireCheckSlot() elapsedTime=%lld",
            static_cast<long long>(elapsed));
    if (elapsed <= 2 || !inactivityWarning)
        return;

    pl_Inactivity::setWarningShown(true);
    auto *box = new QMessageBox;
    pl_Inactivity::setQuestion(box);
    box->setIcon(QMessageBox::Warning);
    if (sessionArea) {
        const QPoint origin = sessionArea->mapToGlobal(QPoint(0, 0));
        const int width = sessionArea->width();
        box->setGeometry(origin.x() + width / 2, origin.y() + sessionArea->height() / 3,
                         qMax(width / 2, 300), 200);
    }
    if (useStyleSheets)
        box->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    box->setWindowFlags(box->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStandardButtons(QMessageBox::Yes);
    box->setWindowTitle(JvTranslate::translateText(QStringLiteral("Inactivity Warning")));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Are you actively using ") + clientName + QLatin1Char('?'));
    box->setModal(false);
    // Any way of closing it confirms; the question ends even when the asking session is gone.
    connect(box, &QDialog::finished, &inactivityQuestionClosed);
    connect(box, &QObject::destroyed, &inactivityQuestionClosed);
    connect(box, &QDialog::finished, this, &pl_Controller::userIsActive);
    box->show();
    if (box->width() < 300)
        box->setFixedWidth(300);
}

void pl_Controller::userIsActive()
{
    respond(OPERATE_TAG, QStringLiteral("USERISACTIVE|"));
    const qint64 now = currentMinute();
    pl_Inactivity::setLastActivityMinute(now);
    pl_Inactivity::setLastConfirmedMinute(now);
    pl_Inactivity::setWarningShown(false);
}
