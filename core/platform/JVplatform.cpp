/*
 * Answers platform questions with Qt calls where Qt offers them, a POSIX call on Unix and fixed
 * answers elsewhere. The address lookup runs each interface's text through the formatter, which
 * turns every malformed or all-zero address into the one unknown text, so the lookup compares
 * against that single value.
 */
#include "JVplatform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace JVplatform {

namespace {
const QString unknownAddress = QStringLiteral("??:??:??:??:??:??");
}

bool isWindowsAppearance()
{
    return true;
}

QString formatHardwareAddress(const QString &address)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9A-Fa-f]"));
    // Any non-hex character separates parts, so "aa-bb-cc-dd-ee-ff" and "AA:BB:CC:DD:EE:FF" both
    // give six parts, while an empty text gives none.
    const QStringList parts = address.split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return unknownAddress;
    QStringList bytes;
    bool allZero = true;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // The length check turns away a part such as "00a", whose value alone would pass.
        if (!ok || value > 0xFF || part.size() > 2)
            return unknownAddress;
        allZero = allZero && value == 0;
        // Pads each byte to two digits: "a" becomes "0A".
        bytes << QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    return allZero ? unknownAddress : bytes.join(QLatin1Char(':'));
}

QString firstHardwareAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString formatted = formatHardwareAddress(iface.hardwareAddress());
        if (formatted != unknownAddress)
            return formatted;
    }
    return unknownAddress;
}

void activateWindow(QWidget *window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

bool requestAlwaysActivateWindows()
{
    // The Windows platform plugin's function takes its activation behaviour enum by value;
    // 1 is "always activate".
    using SetActivationBehavior = void (*)(int);
    static const QByteArray name = QByteArrayLiteral("WindowsSetWindowActivationBehavior");
    const QFunctionPointer function = QGuiApplication::platformFunction(name);
    if (!function)
        return false;
    reinterpret_cast<SetActivationBehavior>(function)(1);
    return true;
}

bool runsAsRoot()
{
#ifdef Q_OS_UNIX
    // The effective user id is tested, so a set-user-id program counts as root too.
    return geteuid() == 0;
#else
    return false;
#endif
}

} // namespace JVplatform
