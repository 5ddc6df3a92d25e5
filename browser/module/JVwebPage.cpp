/*
 * Sends a web page's script alerts, confirms, prompts and file choosers through the program's
 * dialog helpers, and suppresses each of them once the page is cut off.
 */
#include "JVwebPage.h"

#include "JVwebView.h"
#include "core/JVdialogs.h"

#include <QUrl>

namespace {

QString boxTitle(const char *kind, const QUrl &origin)
{
    return QStringLiteral("Javascript %1 - %2").arg(QLatin1String(kind), origin.toString());
}

} // namespace

JVwebPage::JVwebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

// The page is cut off when the dialog module has released it or the view showing it is marked left
// behind; a page shown in no JVwebView depends only on the first check.
bool JVwebPage::cutOff() const
{
    const auto *shownIn = qobject_cast<const JVwebView *>(view());
    return JVdialogs::isReleased(this) || (shownIn && shownIn->leftBehind);
}

void JVwebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (cutOff())
        return;
    JVdialogs::message(view(), QMessageBox::Information, boxTitle("Alert", securityOrigin), msg);
}

bool JVwebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // A cut-off page gets false, the same answer as a cancel.
    if (cutOff())
        return false;
    return JVdialogs::message(view(), QMessageBox::Information, boxTitle("Confirm", securityOrigin),
                              msg, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool JVwebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                 const QString &defaultValue, QString *result)
{
    if (cutOff())
        return false;
    bool ok = false;
    const QString text =
        JVdialogs::getText(view(), boxTitle("Prompt", securityOrigin), msg, defaultValue, &ok);
    // The text is written only when the user accepts; result may be null.
    if (ok && result)
        *result = text;
    return ok;
}

QStringList JVwebPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                   const QStringList &)
{
    if (cutOff())
        return {};
    // The first previously chosen file, if any, seeds the dialog; in single-file mode an empty
    // name becomes an empty list.
    if (mode == FileSelectOpenMultiple)
        return JVdialogs::getOpenFileNames(view(), QString(), oldFiles.value(0));
    const QString name = JVdialogs::getOpenFileName(view(), QString(), oldFiles.value(0));
    return name.isEmpty() ? QStringList() : QStringList{name};
}
