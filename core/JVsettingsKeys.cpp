#include "JVsettingsKeys.h"

bool JVsettingsKeys::isOwn(const QString &key)
{
#ifdef Q_OS_WIN
    // The registry and INI files there: "\" separates like "/", case does not count.
    const QString path = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const QString &path = key;
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    const QString top = path.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    for (const char *name : ownNames) {
        if (top.compare(QLatin1String(name), sensitivity) == 0)
            return true;
    }
    return false;
}
