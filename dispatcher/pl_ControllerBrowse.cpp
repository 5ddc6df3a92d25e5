// The "<BROWSE>" command: a server page in this session's embedded browser, as a window of its
// own or as a pane of a form; any other address goes to the default application.

#include "pl_AccountControl.h"
#include "pl_Controller.h"

#include "browser/JVbrowserFactory.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JVlogging.h"
#include "core/jvNetwork.h"
#include "forms/Form.h"

#include <QRegularExpression>
#include <QSplitter>

void pl_Controller::doBROWSE(const QStringList &args)
{
    QString address = JVglobals::unescapeText(field(args, 1));
    if (!address.contains(QLatin1String("<JVSERVER>"))) {
        qCDebug(jvLogDispatcher, "pl_Controller::doBROWSE QDesktopServices::openUrl url = %s",
                qPrintable(address));
        // The address is the server's text: only web pages go to the default application, never
        // a local file or a program's own scheme.
        const QUrl external(address);
        const QString scheme = external.scheme();
        if (!external.isValid() || external.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            qCWarning(jvLogDispatcher,
                      "pl_Controller::doBROWSE refused: only http and https addresses are opened");
            return;
        }
        JVlauncher::openUrl(external);
        return;
    }
    const QString host = connection ? connection->serverHost() : QString();
    address.replace(QLatin1String("https://<JVSERVER>"), QStringLiteral("https://") + host);
    address.replace(QLatin1String("hcfa1500.pdf"), QLatin1String("hcfa1500.jvp"));
    const QString title = args.size() >= 4 ? JVglobals::unescapeText(field(args, 2)) : QString();

    static const QRegularExpression documents(
        QStringLiteral("[.](doc|docx|xls|xlsx|jpg|png|txt|csv)($|[?])"),
        QRegularExpression::CaseInsensitiveOption);
    const bool showWhenLoaded =
        !address.endsWith(QLatin1String(".jvp")) && !documents.match(address).hasMatch();

    JVbrowserWidget::accountLevel = pl_AccountControl::level();
    // Later sessions than the table holds share its last slot rather than go without a browser.
    const int slot = qBound(0, controllerNumber, BROWSER_SLOTS - 1);
    const int formNumber = args.size() > 3 ? fieldNumber(args, 3) : 0;
    // A form that is gone, or another session's, leaves the page to the window browser.
    Form *form = formNumber >= 1 && formNumber <= 99 ? Form::findForm(formNumber, this) : nullptr;
    const QUrl url(address);
    const QString user = connection ? connection->loginUserName() : QString();

    auto *browser = qobject_cast<JVbrowserWidget *>(browsers[slot].data());
    // A browser on its way out (it removed itself after a download, or went with its form) is
    // not shown again: the page gets a new one.
    if (browser && JVdialogs::isReleased(browser)) {
        browsers[slot] = nullptr;
        browser = nullptr;
    }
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
            qCDebug(jvLogDispatcher, "new pform browser[%d] created browserId=%d", slot,
                    browser->id());
            browser->setSessionHost(host);
            if (!authKey.isEmpty()) {
                browser->setAuthUser(user);
                browser->setAuthRetryPassword(keyCredential());
            }
            connect(browser, &JVbrowserWidget::busyStatus, this, &pl_Controller::setBusy);
        }
        browser->navigate(url, title, showWhenLoaded);
        qCDebug(jvLogDispatcher, "Using existing pform browser browserID=%d", browser->id());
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
        qCDebug(jvLogDispatcher, "new browser[%d] created browserId=%d", slot, browser->id());
        browser->setSessionHost(host);
        if (!authKey.isEmpty()) {
            browser->setAuthUser(user);
            browser->setAuthPassword(keyCredential());
            browser->setAuthRetryPassword(connection ? connection->loginPassword() : QString());
        }
        connect(browser, &JVbrowserWidget::busyStatus, this, &pl_Controller::setBusy);
        if (JVglobals::isUsingStyleSheets())
            browser->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    }
    qCDebug(jvLogDispatcher, "Using existing browser browserID=%d", browser->id());
    browser->navigate(url, title, showWhenLoaded);
}
