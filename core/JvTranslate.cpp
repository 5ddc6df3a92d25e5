#include "JvTranslate.h"

#include "JVglobals.h"
#include "JVlogging.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
JvTranslate *current = nullptr;

const QString english = QStringLiteral("English");

// Real captions and messages are far shorter; a longer text (a whole document sent as a title)
// is shown but never becomes an entry.
constexpr int maxLearnedLength = 200;
// The language file is read at every start: learning stops once it would grow past this.
constexpr qint64 maxLanguageBytes = 1024 * 1024;

bool isTrailingDecoration(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') || c.isDigit();
}

// A learned line is "core|core": a core with its own separator or line break would come back as
// a different entry, or as several.
bool isStorableCore(const QString &core)
{
    return !core.contains(QLatin1Char('|')) && !core.contains(QLatin1Char('\r')) &&
           !core.contains(QLatin1Char('\n'));
}
} // namespace

JvTranslate::JvTranslate(const QString &lang)
    : language(lang)
{
    if (!JVglobals::isPlainFileName(language))
        qCWarning(jvLogCore,
                  "JvTranslate: language name \"%s\" is not a plain file name; no language file",
                  qPrintable(language));
    load();
    if (!QDir(QStringLiteral("language")).exists())
        QDir().mkdir(QStringLiteral("language"));
}

JvTranslate::~JvTranslate() = default;

QString JvTranslate::languageFile() const
{
    return JVglobals::isPlainFileName(language) ? QStringLiteral("language/") + language
                                                : QString();
}

void JvTranslate::load()
{
    const QString path = languageFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.exists()) {
        // On the very first start the folder is not there yet; the first learned entry creates
        // the file then.
        if (file.open(QIODevice::WriteOnly))
            file.close();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return;
    learnedBytes = file.size();
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('|'));
        if (parts.size() == 2)
            dictionary.insert(parts.at(0), parts.at(1));
    }
}

QString JvTranslate::getAssetsDir() const
{
    if (language == english)
        return QString();
    const QString dir = JVglobals::isPlainFileName(language)
                            ? QStringLiteral("language/%1.d").arg(language)
                            : QString();
    qCDebug(jvLogCore, "getAssetsDir: %s", qPrintable(dir));
    return dir;
}

QString JvTranslate::translate(const QString &text)
{
    if (language == english)
        return text;

    const int length = text.size();
    int end = length - 1;
    while (end >= 0 && isTrailingDecoration(text.at(end)))
        --end;
    int start = 0;
    while (start < length && text.at(start) == QLatin1Char(' '))
        ++start;
    if (start == length)
        start = 0;

    const QString prefix = text.left(start);
    const QString core = end < 0 ? text.mid(start) : text.mid(start, end - start + 1);
    const QString suffix = end < 0 ? QString() : text.mid(end + 1);

    // A blank core is never an entry, even when a hand-edited file names one.
    if (core.trimmed().isEmpty())
        return text;
    const auto found = dictionary.constFind(core);
    if (found != dictionary.constEnd())
        return prefix + found.value() + suffix;
    learn(core);
    return text;
}

void JvTranslate::learn(const QString &core)
{
    if (learningStopped || core.size() > maxLearnedLength)
        return;
    const QString path = languageFile();
    const QByteArray line = "\n" + core.toUtf8() + '|' + core.toUtf8() + '\n';
    // Counted whether or not the file takes it: the dictionary must not grow without bound
    // either.
    if (learnedBytes + line.size() > maxLanguageBytes) {
        learningStopped = true;
        qCWarning(
            jvLogCore,
            "JvTranslate: the language file %s is at its bound of %lld bytes; no more texts are "
            "learned",
            qPrintable(path.isEmpty() ? language : path), maxLanguageBytes);
        return;
    }
    learnedBytes += line.size();
    dictionary.insert(core, core);
    if (path.isEmpty() || !isStorableCore(core))
        return;
    // Opened and closed for each entry: every learned text is on disk at once, and whatever an
    // earlier run wrote is only ever appended to.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size() &&
        file.flush()) {
        return;
    }
    if (!appendFailureLogged) {
        appendFailureLogged = true;
        qCWarning(jvLogCore, "JvTranslate: cannot append to %s: %s", qPrintable(path),
                  qPrintable(file.errorString()));
    }
}

QString JvTranslate::translateText(const QString &text)
{
    return current ? current->translate(text) : text;
}

JvTranslate *JVglobals::translator()
{
    return current;
}

void JVglobals::setLanguage(const QString &language)
{
    delete current;
    current = nullptr;
    current = new JvTranslate(language);
}

QString JVglobals::assetPath(const QString &name)
{
    // Assets come from below the assets directory only.
    bool escapes = QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\'));
    for (const QString &part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part == QLatin1String(".."))
            escapes = true;
    }
    if (escapes) {
        qCWarning(jvLogCore,
                  "JVglobals::assetPath refused \"%s\": not a name below the assets directory",
                  qPrintable(name));
        return QString();
    }
    const QString assets = current ? current->getAssetsDir() : QString();
    const QString base =
        QDir::cleanPath(QString::fromLocal8Bit(qgetenv("JOLVANE")) + QLatin1Char('/') + assets);
    return QDir::cleanPath(base + QLatin1Char('/') + name);
}
