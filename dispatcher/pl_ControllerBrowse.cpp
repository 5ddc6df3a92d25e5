// The "<BROWSE>" command: a server page in this session's embedded browser, as a window of its
// own or as a pane of a form; any other address goes to the default application.

#include "pl_Controller.h"

#include "browser/JVbrowserFactory.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/jvNetwork.h"
#include "forms/Form.h"

#include <QRegularExpression>
#include <QSplitter>

void pl_Controller::doBROWSE(const QStringList &args)
{
    QString address = JVglobals::unescapeText(field(args, 1));
    if (!address.contains(QLatin1String("<JVSERVER>"))) {
        qInfo("pl_Controller::doBROWSE QDesktopServices::openUrl url = %s", qPrintable(address));
        JVlauncher::openUrl(QUrl(address));
        return;
    }
    const QString host = connection ? connection->host : QString();
    address.replace(QLatin1String("https://<JVSERVER>"), QStringLiteral("https://") + host);
    address.replace(QLatin1String("hcfa1500.pdf"), QLatin1String("hcfa1500.jvp"));
    const QString title = args.size() >= 4 ? JVglobals::unescapeText(field(args, 2)) : QString();

    static const QRegularExpression documents(
        QStringLiteral("[.](doc|docx|xls|xlsx|jpg|png|txt|csv)($|[?])"),
        QRegularExpression::CaseInsensitiveOption);
    const bool showWhenLoaded =
        !address.endsWith(QLatin1String(".jvp")) && !documents.match(address).hasMatch();

    JVbrowserWidget::accountLevel = uacLevel;
    const int slot = controllerNumber;
    if (slot < 0 || slot >= BROWSER_SLOTS) {
        qWarning("pl_Controller::doBROWSE session %d has no browser slot, refused", slot);
        return;
    }
    const int formNumber = args.size() > 3 ? fieldNumber(args, 3) : 0;
    Form *form = formNumber >= 1 && formNumber <= 99 ? Form::getForm(formNumber, this) : nullptr;
    const QUrl url(address);
    const QString user = connection ? connection->loginUserName() : QString();
    const QString keyCredential = QStringLiteral("_AK_") + authKey;

    auto *browser = qobject_cast<JVbrowserWidget *>(browsers[slot].data());
    if (form) {
        if (!browser) {
            QWidget *parent = form;
            const int type = form->getFormType();
            if ((type == 3 || type == 6) && form->getMainSplitter())
                parent = form->getMainSplitter();
            browser = JVbrowserFactory::create(url, parent, title, QStringLiteral("WKBROWSER"),
                                               showWhenLoaded, 0);
            if (!browser)
                return;
            browsers[slot] = browser;
            qInfo("new pform browser[%d] created browserId=%d", slot, browser->id());
            browser->setSessionHost(host);
            if (!authKey.isEmpty()) {
                browser->setAuthUser(user);
                browser->setAuthRetryPassword(keyCredential);
            }
            connect(browser, &JVbrowserWidget::busyStatus, this, &pl_Controller::setBusy);
        }
        browser->navigate(url, title, showWhenLoaded);
        qInfo("Using existing pform browser browserID=%d", browser->id());
        return;
    }

    if (browser) {
        browser->applySavedZoom();
    } else {
        browser = JVbrowserFactory::create(url, sessionArea, title, QStringLiteral("WKBROWSER"),
                                           showWhenLoaded, 1);
        if (!browser)
            return;
        browsers[slot] = browser;
        qInfo("new browser[%d] created browserId=%d", slot, browser->id());
        browser->setSessionHost(host);
        if (!authKey.isEmpty()) {
            browser->setAuthUser(user);
            browser->setAuthPassword(keyCredential);
            browser->setAuthRetryPassword(connection ? connection->loginPassword() : QString());
        }
        connect(browser, &JVbrowserWidget::busyStatus, this, &pl_Controller::setBusy);
        if (JVglobals::isUsingStyleSheets())
            browser->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    }
    qInfo("Using existing browser browserID=%d", browser->id());
    browser->navigate(url, title, showWhenLoaded);
}
