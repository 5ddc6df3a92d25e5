// The status line, the progress dialog, the session's toolbar button and the launch bar or drop
// menu: the small parts of the main window that the server drives.

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/SessionButton.h"
#include "dispatcher/jvStatusBar.h"

#include <QMainWindow>
#include <QProgressDialog>
#include <QSslCipher>
#include <QSslSocket>
#include <QTimer>

namespace {
const QString pbarTag = QStringLiteral("<PBAR>");
} // namespace

// ---- status line ----

void pl_Controller::statusline(const QStringList &args)
{
    statusTexts = QStringList{field(args, 4), field(args, 5), field(args, 6), field(args, 7)};
    QString hostPort;
    QString sslText;
    if (connection) {
        hostPort = connection->host + QLatin1Char(':') + QString::number(connection->port);
        const QSslSocket *socket = connection->sslSocket();
        sslText = QStringLiteral("SSL Secure Protocol:") +
                  (socket ? socket->sessionCipher().protocolString() : QString());
    }
    QStringList shown;
    for (const QString &text : qAsConst(statusTexts))
        shown << JVglobals::unescapeText(text);
    if (statusBarTexts) {
        statusBarTexts->setTexts(shown.at(0), shown.at(1), shown.at(2), shown.at(3), sslText,
                                 hostPort);
        // The settings are read again as at every status change; the font follows only when
        // the stored one changed.
        jvStatusBar::rereadSettings();
        statusBarTexts->refresh();
        return;
    }
    auto *window = qobject_cast<QMainWindow *>(mainWindow.data());
    statusBarTexts = new jvStatusBar(window ? window->statusBar() : nullptr, shown.at(0),
                                     shown.at(1), shown.at(2), shown.at(3), sslText, hostPort);
}

// ---- progress dialog ----

void pl_Controller::doPBAR(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("CREATE")) {
        // A second dialog replaces the first rather than leave it on screen for good.
        if (progressDialog) {
            progressDialog->hide();
            progressDialog->deleteLater();
        }
        auto *dialog = new QProgressDialog(JVglobals::unescapeText(field(args, 5)) +
                                               QString(9, QLatin1Char(' ')),
                                           QStringLiteral("Cancel"), 0, 100, sessionArea);
        progressDialog = dialog;
        connect(dialog, &QProgressDialog::canceled, this, &pl_Controller::pbarCancel);
        dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setWindowTitle(JVglobals::unescapeText(field(args, 4)));
        dialog->setMinimumWidth(375);
        dialog->setMinimumDuration(0);
        dialog->setValue(0);
        dialog->show();
    } else if (sub == QLatin1String("METER")) {
        if (progressDialog)
            progressDialog->setValue(fieldNumber(args, 2));
    } else if (sub == QLatin1String("CLOSE")) {
        if (!progressDialog)
            return;
        QPointer<QProgressDialog> dialog = progressDialog;
        dialog->setValue(100);
        // The timer belongs to the dialog: a dialog replaced or gone meanwhile takes it along.
        QTimer::singleShot(1000, dialog, [dialog] {
            if (dialog)
                dialog->deleteLater();
        });
    }
}

void pl_Controller::pbarCancel()
{
    respond(pbarTag, QStringLiteral("CANCELED|"));
}

// ---- session button ----

void pl_Controller::doSBAR(const QStringList &args)
{
    const QString sub = field(args, 1);
    auto *button = qobject_cast<SessionButton *>(sessionButton.data());
    if (sub == QLatin1String("CREATE")) {
        const QString application = JVglobals::unescapeText(field(args, 2)).trimmed();
        if (!application.isEmpty()) {
            // The button keeps its own session: a click on it must switch to this session.
            if (button)
                button->setSessionInfo(button->index(), application,
                                       connection ? connection->host : QString());
        } else {
            QPointer<pl_Controller> self(this);
            enterServerBox();
            JVdialogs::message(mainWindow, QMessageBox::Critical,
                               QStringLiteral("Critical! SBAR CREATE"),
                               QStringLiteral("Missing application name"),
                               QMessageBox::Ok | QMessageBox::Abort, QMessageBox::Ok);
            if (!self)
                return;
            leaveServerBox();
        }
        if (sessionToolbar)
            sessionToolbar->show();
    } else if (sub == QLatin1String("BUTTON")) {
        if (!button)
            return;
        savedButtonText = button->text();
        button->setText(JVglobals::unescapeText(field(args, 2)));
        button->setToolTip(JVglobals::unescapeText(field(args, 3)).toHtmlEscaped());
    } else if (sub == QLatin1String("CLEAR")) {
        if (button)
            button->setText(savedButtonText);
    } else if (sub == QLatin1String("DELETE")) {
        if (lbarOwner && sessionToolbar)
            sessionToolbar->hide();
    }
}

// ---- launch bar and drop menu ----

void pl_Controller::doLBAR(const QStringList &args)
{
    notBuiltYet("doLBAR", args);
}
