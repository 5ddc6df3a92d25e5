/*
 * Holds the program-wide state (the two fonts, the standard button size, style-sheet and theme
 * flags, client name, session file) and the start-up that fills it. Constructing a JVglobals runs
 * runStartup, which prepares the per-user data directory: a directory left by an older version is
 * renamed aside, installation resources and css are copied into a fresh one, a few settings files
 * are carried over, and the version file is rewritten. It then sets the fonts from the screen
 * scale and fills the key map, so fonts, icons and key lookups depend on that order. The rest are
 * helpers used across the program: key-code translation, character-reference escaping, style
 * sheets, palettes, screen scaling, icons, file saving that tests can redirect, restart and log
 * formatting.
 */
#include "JVglobals.h"

#include "JVdialogs.h"
#include "JVlauncher.h"
#include "JVlogging.h"
#include "platform/JVplatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHostInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <cstdio>

// Both fonts are only set by setFonts(0, ...); getFont and iconFor read them.
QFont normalFont;
QFont smallFont;
QSize standardButtonSize;
bool useStyleSheets = true;
bool useThemes = true;
QString clientName;
// runStartup only gives the file its name, inside the data directory; it is not opened here.
QFile sessionFile;

namespace {
bool windowsThemed = false;
// When set, newSaveFile builds every QSaveFile through it instead of directly; resetProgramWide
// clears it again.
JVglobals::SaveFileMaker saveFileMaker;

// Carried from a moved-aside data directory into the fresh one, so an upgrade loses no settings.
const QStringList carriedFiles = {QStringLiteral("sessionsettings.dat"),
                                  QStringLiteral("jvservers.dat"), QStringLiteral("themesV2.dat")};

// Writes "major.minor.patch" and a newline through saveFile; runStartup reads back just that first
// line and strips its line ends.
bool writeVersionFile(const QString &path)
{
    return JVglobals::saveFile(path, JVglobals::clientVersion().toUtf8() + '\n');
}

// Files missing from a fresh data folder would otherwise only show later, as lost settings or
// pictures: the user hears of them once, at start-up.
void reportNotCopied(const QString &dataDir, const QStringList &notCopied)
{
    // Caps the list: with 13 failures the text names 10 paths and ends "... and 3 more."
    constexpr int shown = 10;
    QString text = QStringLiteral("These could not be copied into the data folder %1:\n")
                       .arg(QDir::toNativeSeparators(dataDir));
    for (const QString &path : notCopied.mid(0, shown))
        text += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (notCopied.size() > shown)
        text += QStringLiteral("\n... and %1 more.").arg(notCopied.size() - shown);
    // Goes through JVdialogs with no parent, so in scripted mode a test sees it as a request
    // instead of a blocking window.
    JVdialogs::warning(nullptr, QStringLiteral("Data folder"), text);
}
} // namespace

static void registerEmbeddedImages()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper sits at global scope,
    // outside the anonymous namespace.
    Q_INIT_RESOURCE(images);
}

void JVglobals::initResources()
{
    // A function-local static is initialised once, so calls from both runStartup and iconFor
    // register the images only the first time.
    static const bool registered = (registerEmbeddedImages(), true);
    Q_UNUSED(registered);
}

JVglobals::JVglobals()
{
    // The start-up runs with the installation's directory and the standard per-user data
    // directory.
    runStartup(QCoreApplication::applicationDirPath(), dataDirectory());
}

QString JVglobals::clientVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(JV_VERSION_MAJOR)
        .arg(JV_VERSION_MINOR)
        .arg(JV_VERSION_PATCH);
}

QString JVglobals::dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Compares the three dot-separated numbers from the left, and the first that differs decides:
// "5.3.0" against "5.2.9" gives true at 3 > 2. Anything without exactly three parts gives false,
// so an unreadable stored version never moves the data directory.
bool JVglobals::isNewerVersion(const QString &build, const QString &lastUsed)
{
    const QStringList b = build.split(QLatin1Char('.'));
    const QStringList l = lastUsed.split(QLatin1Char('.'));
    if (b.size() != 3 || l.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const int bn = numberFrom(b.at(i));
        const int ln = numberFrom(l.at(i));
        if (bn != ln)
            return bn > ln;
    }
    // Equal versions are not newer.
    return false;
}

void JVglobals::runStartup(const QString &applicationDir, const QString &dataDir)
{
    initResources();
    const QStringList arguments = QCoreApplication::arguments();
    // Base name of the program path plus "V5": "/opt/x/jclient" gives "jclientV5", and no
    // arguments give just "V5".
    clientName = (arguments.isEmpty() ? QString() : QFileInfo(arguments.at(0)).baseName()) +
                 QStringLiteral("V5");

    sessionFile.setFileName(dataDir + QDir::separator() + QStringLiteral("sessionsettings.dat"));
    const QString versionPath = dataDir + QStringLiteral("/version.txt");

    QString movedTo;
    bool versionWritten = true;
    // A version file means the data directory was used before; with none this is a first run.
    if (QFile::exists(versionPath)) {
        QFile versionIn(versionPath);
        if (versionIn.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QString lastUsed = QString::fromUtf8(versionIn.readLine());
            while (lastUsed.endsWith(QLatin1Char('\n')) || lastUsed.endsWith(QLatin1Char('\r')))
                lastUsed.chop(1);
            versionIn.close();
            // Only a newer build moves the old directory aside, to the data path plus "-" and the
            // old version ("…-5.2.9"); a same or older build keeps it in place.
            if (isNewerVersion(clientVersion(), lastUsed)) {
                const QString target = dataDir + QStringLiteral("-") + lastUsed;
                // The version text ends up in a directory name: it must stay one name.
                if (!isPlainFileName(lastUsed)) {
                    qCWarning(jvLogCore,
                              "JVglobals::JVglobals refusing to move the data directory: the "
                              "version text is not a plain name");
                } else if (QDir().rename(dataDir, target)) {
                    // Set only when the rename worked; it is what makes the settings files be
                    // carried below.
                    movedTo = target;
                } else {
                    qCWarning(jvLogCore, "%s",
                              qPrintable(QStringLiteral("Moved from ") + dataDir +
                                         QStringLiteral(" to ") + target +
                                         QStringLiteral(" failed!")));
                }
            }
        }
    } else {
        // On first use the directory does not exist yet: the copy below creates it, and the
        // file is written again after it.
        versionWritten = writeVersionFile(versionPath);
    }

    QStringList notCopied;
    // With overwriting off, copyPath refuses an existing destination, so resources (and then css)
    // are copied only when the data directory is fresh, either on first use or just after the
    // move.
    const bool copied =
        copyPath(applicationDir + QStringLiteral("/resources"), dataDir, false, &notCopied);
    if (copied)
        copyPath(applicationDir + QStringLiteral("/css"), dataDir + QStringLiteral("/css"), false,
                 &notCopied);

    // Without "resources" nothing created the data directory; it must exist to be worked in.
    if (!QDir(dataDir).exists())
        QDir().mkpath(dataDir);

    if (!movedTo.isEmpty()) {
        // Takes each settings file the moved-aside directory still has and puts it over the
        // default just copied from the installation.
        for (const QString &name : carriedFiles) {
            const QString from = movedTo + QLatin1Char('/') + name;
            const QString to = dataDir + QLatin1Char('/') + name;
            if (!QFile::exists(from))
                continue;
            // Copied beside the installation's default first, so a failed copy keeps the default.
            const QString carried = to + QStringLiteral(".carried");
            // A leftover from an earlier failed attempt is removed first, since QFile::copy does
            // not overwrite an existing file.
            QFile::remove(carried);
            // Copy, remove the default, rename: the first step that fails stops the chain, the
            // temporary copy is removed and the target is listed for the start-up warning.
            if (!QFile::copy(from, carried) || (QFile::exists(to) && !QFile::remove(to)) ||
                !QFile::rename(carried, to)) {
                QFile::remove(carried);
                qCWarning(jvLogCore,
                          "JVglobals::JVglobals could not carry %s into the new data directory",
                          qPrintable(name));
                notCopied << to;
            }
        }
    }
    if (!notCopied.isEmpty())
        reportNotCopied(dataDir, notCopied);

    // Later relative paths, such as the "css/" ones in loadStyleSheet, resolve inside the data
    // directory.
    QDir::setCurrent(dataDir);

    // Rewritten only when the fresh copy ran; otherwise versionWritten keeps its earlier value,
    // true when the file already existed.
    if (copied)
        versionWritten = writeVersionFile(versionPath);
    if (!versionWritten)
        qCWarning(jvLogCore, "Won't write versionOut!");

    // Scale first, then fonts; setFonts also sizes the standard button, so this needs the
    // QApplication already made.
    setFonts(0, startupFontFor(screenScale(), QApplication::font()));
    fillKeyMap();
}

// ---------------------------------------------------------------- vocabulary

void JVglobals::fillKeyMap()
{
    // Every unused code must read 0, which keyFromCode and codeForKey treat as no key.
    for (int &entry : keyMap)
        entry = 0;
    // Printable ASCII codes stand for themselves: 65 is 'A'.
    for (int code = 33; code <= 125; ++code)
        keyMap[code] = code;
    // Codes 401 to 425 are the letters 'A' to 'Y' (65 to 89) with Alt: 401 is Alt+A.
    for (int code = 401; code <= 425; ++code)
        keyMap[code] = keyMap[code - 336] + int(Qt::AltModifier);
    keyMap[431] = int(Qt::AltModifier) + Qt::Key_Right;
    keyMap[432] = int(Qt::AltModifier) + Qt::Key_Left;
    keyMap[433] = int(Qt::AltModifier) + Qt::Key_Up;
    keyMap[434] = int(Qt::AltModifier) + Qt::Key_Down;
    // 501 to 512 are F1 to F12; below, Alt adds 20, Ctrl 40 and Shift 70 to the code, so 543 is
    // Ctrl+F3.
    for (int i = 0; i < 12; ++i)
        keyMap[501 + i] = Qt::Key_F1 + i;
    for (int i = 0; i < 12; ++i) {
        keyMap[521 + i] = keyMap[501 + i] + int(Qt::AltModifier);
        keyMap[571 + i] = keyMap[501 + i] + int(Qt::ShiftModifier);
        keyMap[541 + i] = keyMap[501 + i] + int(Qt::ControlModifier);
    }
    keyMap[605] = Qt::Key_Right;
    keyMap[606] = Qt::Key_Left;
    keyMap[607] = Qt::Key_PageUp;
    keyMap[608] = Qt::Key_PageDown;
    keyMap[555] = Qt::Key_Home;
    keyMap[604] = Qt::Key_Down;
    keyMap[603] = Qt::Key_Up;
    keyMap[666] = Qt::Key_Delete;
    // Codes 701 to 725 are 'A' to 'Y' with Ctrl: 701 is Ctrl+A.
    for (int code = 701; code <= 725; ++code)
        keyMap[code] = keyMap[code - 636] + int(Qt::ControlModifier);
    keyMap[888] = Qt::Key_Escape;
    keyMap[999] = Qt::Key_End;
}

// A decimal code outside 1 to KEYMAP_SIZE-1, or text that is not a number, gives keyMap[0], which
// stays 0: "503" gives F1+2 (F3), "abc" gives 0.
int JVglobals::keyFromCode(const QString &code)
{
    bool ok = false;
    const int index = code.toInt(&ok, 10);
    if (!ok || index < 1 || index >= KEYMAP_SIZE)
        return keyMap[0];
    return keyMap[index];
}

QString JVglobals::codeForKey(int key)
{
    // Unused codes hold 0, so a key of 0 would match them all: it names no key.
    if (key == 0)
        return QString();
    // Searches upward from 1 and returns the first code that holds the key; a key not in the map
    // gives an empty string.
    for (int index = 1; index < KEYMAP_SIZE; ++index) {
        if (keyMap[index] == key)
            return QString::number(index);
    }
    return QString();
}

// Line ends and the characters below become numeric references, some zero-padded to three digits
// ("<" becomes "&#060;"); unescapeText shortens these before it matches them.
QString JVglobals::escapeText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1String("&#xD;"));
    out.replace(QLatin1Char('\n'), QLatin1String("&#xA;"));
    out.replace(QLatin1Char('~'), QLatin1String("&#126;"));
    out.replace(QLatin1Char('<'), QLatin1String("&#060;"));
    out.replace(QLatin1Char('>'), QLatin1String("&#062;"));
    out.replace(QLatin1Char('|'), QLatin1String("&#124;"));
    out.replace(QLatin1Char('^'), QLatin1String("&#094;"));
    out.replace(QLatin1Char('\\'), QLatin1String("&#092;"));
    return out;
}

QString JVglobals::unescapeText(const QString &text)
{
    // Every reference begins with "&": most texts hold none and come back as they are.
    if (!text.contains(QLatin1Char('&')))
        return text;
    // Drops the padding zero so "&#060;" becomes "&#60;" and matches the table.
    QString out = shortenEntities(text);
    // The order matters: "&" comes after "<", ">", "|" and "=" but before the rest.
    static const struct
    {
        const char *reference;
        char character;
    } table[] = {{"&#xD;", '\r'}, {"&#xA;", '\n'}, {"&#126;", '~'}, {"&#60;", '<'},  {"&#62;", '>'},
                 {"&#124;", '|'}, {"&#61;", '='},  {"&#38;", '&'},  {"&#39;", '\''}, {"&#34;", '"'},
                 {"&#94;", '^'},  {"&#37;", '%'},  {"&#64;", '@'},  {"&#92;", '\\'}};
    // After shortening, text without "&#" holds no reference this table knows.
    if (!out.contains(QLatin1String("&#")))
        return out;
    // Each entry is replaced in every place it occurs, in table order, one pass per entry.
    for (const auto &entry : table)
        out.replace(QLatin1String(entry.reference), QString(QLatin1Char(entry.character)));
    return out;
}

QString JVglobals::shortenEntities(const QString &text)
{
    QString out = text;
    // Each "&#0" loses one zero only once: "&#060;" gives "&#60;", while "&#0060;" gives "&#060;".
    out.replace(QLatin1String("&#0"), QLatin1String("&#"));
    return out;
}

// ---------------------------------------------------------------- errors and fonts

void JVglobals::fatalError(const QString &message, const QString &buttonText)
{
    const QStringList arguments = QCoreApplication::arguments();
    // The box's title is the program path from the arguments, or empty when there are none.
    JVdialogs::fatal(arguments.isEmpty() ? QString() : arguments.at(0), message, buttonText);
}

QFont JVglobals::getFont(int type)
{
    if (type == NormalFont)
        return normalFont;
    if (type == SmallFont)
        return smallFont;
    // An unknown type ends the program; the application font is still returned so the caller has a
    // value to use.
    fatalError(QStringLiteral("Undefined fonttype =%1").arg(type));
    JVlauncher::quitProgram();
    return QApplication::font();
}

void JVglobals::setFonts(int kind, const QFont &font)
{
    // Only kind 0 does anything; any other kind leaves the fonts as they are.
    if (kind != 0)
        return;
    normalFont = font;
    smallFont = font;
    // A pixel-sized or tiny font keeps its size rather than shrink to nothing.
    if (font.pointSizeF() - 0.5 > 0)
        smallFont.setPointSizeF(font.pointSizeF() - 0.5);
    // The standard button size is the size hint of a button with this sample text in the new font.
    QPushButton probe(QStringLiteral("Standard Text Label"));
    probe.setFont(font);
    standardButtonSize = probe.sizeHint();
}

QFont JVglobals::startupFontFor(double scale, const QFont &applicationFont)
{
    // A scale of exactly 1.0 (primary height 1024, or no desktop height) picks Times 14 at weight
    // 75; below 0.6 the application font is made weight 75, and otherwise it is kept as it is.
    if (scale == 1.0)
        return QFont(QStringLiteral("Times"), 14, 75);
    QFont font = applicationFont;
    if (scale < 0.6)
        font.setWeight(75);
    return font;
}

// ---------------------------------------------------------------- style sheets

QString JVglobals::loadStyleSheet(const QString &name)
{
    // Looks in the current directory first (the data directory after runStartup), then beside the
    // program; when both are missing the result is an empty string.
    const QString relative = QStringLiteral("css/") + name + QStringLiteral(".css");
    for (const QString &path :
         {relative, QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString::fromUtf8(file.readAll());
    }
    return QString();
}

QString JVglobals::loadNumberedStyleSheet(const QString &name, int number)
{
    // ("theme", 2) loads "css/theme2.css".
    return loadStyleSheet(name + QString::number(number));
}

bool JVglobals::isUsingStyleSheets()
{
    return useStyleSheets;
}

// ---------------------------------------------------------------- palettes and look

QPalette JVglobals::makePalette(QPalette palette, const QColor &disabledText,
                                const QColor &disabledWindow, const QColor &inactiveText,
                                const QColor &inactiveWindow, const QColor &activeText,
                                const QColor &activeWindow)
{
    // Only WindowText and Window are set, for the Disabled, Inactive and Active groups; every
    // other role keeps what the given palette had.
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(disabledText));
    palette.setBrush(QPalette::Disabled, QPalette::Window, QBrush(disabledWindow));
    palette.setBrush(QPalette::Inactive, QPalette::WindowText, QBrush(inactiveText));
    palette.setBrush(QPalette::Inactive, QPalette::Window, QBrush(inactiveWindow));
    palette.setBrush(QPalette::Active, QPalette::WindowText, QBrush(activeText));
    palette.setBrush(QPalette::Active, QPalette::Window, QBrush(activeWindow));
    return palette;
}

bool JVglobals::isWindowsAppearance()
{
    return JVplatform::isWindowsAppearance();
}

void JVglobals::setWindowsThemed(bool themed)
{
    windowsThemed = themed;
}

bool JVglobals::isWindowsThemed()
{
    return windowsThemed;
}

double JVglobals::screenScaleFor(int primaryHeight, int desktopHeight)
{
    // Primary height 768 on a desktop of 768 gives 768 / 1075.2, about 0.71; primary 1200 on a
    // desktop of 2048 gives 1024 / 2048 = 0.5.
    if (primaryHeight == 1024 || desktopHeight <= 0)
        return 1.0;
    if (primaryHeight < 1024)
        return desktopHeight / 1075.2;
    return 1024.0 / desktopHeight;
}

double JVglobals::widthScaleFor(int desktopWidth)
{
    // Width 1024 gives about 0.76; 1280 and wider gives 1.0.
    return desktopWidth < 1280 ? desktopWidth / 1344.0 : 1.0;
}

double JVglobals::screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    // With no primary screen both scales are 1.0; otherwise the primary screen's height is set
    // against the whole virtual desktop's.
    return screenScaleFor(screen->geometry().height(), screen->virtualGeometry().height());
}

double JVglobals::widthScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    return widthScaleFor(screen->virtualGeometry().width());
}

// ---------------------------------------------------------------- icons

QPixmap JVglobals::iconFor(const QString &tag)
{
    // Maps tags to images; a tag must match an entry exactly, and two images answer to two tags
    // each.
    static const QList<QPair<QStringList, QString>> table = {
        {{QStringLiteral("[PCLIP]")}, QStringLiteral(":/images/paperclip.png")},
        {{QStringLiteral("[_]")}, QStringLiteral(":/images/checkbox_unchecked.png")},
        {{QStringLiteral("[X]")}, QStringLiteral(":/images/checkbox_checked.png")},
        {{QStringLiteral("[WARN]")}, QStringLiteral(":/images/warn.png")},
        {{QStringLiteral("[OK]")}, QStringLiteral(":/images/ok.png")},
        {{QStringLiteral("[NOGO]")}, QStringLiteral(":/images/nogo.png")},
        {{QStringLiteral("[:)]"), QStringLiteral("[SMILE]")}, QStringLiteral(":/images/smile.png")},
        {{QStringLiteral("[:(]"), QStringLiteral("[SAD]")}, QStringLiteral(":/images/sad.png")},
        {{QStringLiteral("[TIP]")}, QStringLiteral(":/images/tips.png")},
        {{QStringLiteral("[RFLAG]")}, QStringLiteral(":/images/redflag.png")},
        {{QStringLiteral("[GFLAG]")}, QStringLiteral(":/images/greenflag.png")},
        {{QStringLiteral("[ABORT]")}, QStringLiteral(":/images/abort.png")},
        {{QStringLiteral("[INFO]")}, QStringLiteral(":/images/info.png")},
        {{QStringLiteral("[PDF]")}, QStringLiteral(":/images/pdf.png")},
        {{QStringLiteral("[BELL]")}, QStringLiteral(":/images/bell.png")},
        {{QStringLiteral("[REDO]")}, QStringLiteral(":/images/redo.png")},
        {{QStringLiteral("[WORD]")}, QStringLiteral(":/images/word.png")},
        {{QStringLiteral("[BUDDY]")}, QStringLiteral(":/images/buddy.png")},
        {{QStringLiteral("[PHONE]")}, QStringLiteral(":/images/phone.png")},
        {{QStringLiteral("[GOOGLY]")}, QStringLiteral(":/images/googly.png")}};
    static QHash<QString, QPixmap> cache;
    static int iconHeight = -1;

    // Filled once, on the first call, after the resources are registered, since the ":/" paths
    // only load once they are.
    if (cache.isEmpty()) {
        initResources();
        for (const auto &entry : table)
            cache.insert(entry.second, QPixmap(entry.second));
    }
    // Computed once, from the small font at the first call: later font changes do not resize
    // icons. Only when it is below 14 do taller images shrink, all but the abort image; a small
    // font 8 px high gives 12.
    if (iconHeight < 1) {
        iconHeight = QFontMetrics(smallFont).height() + 4;
        if (iconHeight < 14) {
            for (auto it = cache.begin(); it != cache.end(); ++it) {
                if (it.key() != QLatin1String(":/images/abort.png") &&
                    it.value().height() > iconHeight)
                    it.value() = it.value().scaledToHeight(iconHeight, Qt::SmoothTransformation);
            }
        }
    }
    // An unknown tag gives a null pixmap.
    for (const auto &entry : table) {
        if (entry.first.contains(tag))
            return cache.value(entry.second);
    }
    return QPixmap();
}

// ---------------------------------------------------------------- system information

QString JVglobals::macAddress()
{
    return JVplatform::firstHardwareAddress();
}

QString JVglobals::systemInfo()
{
    // Joins host name, OS type and OS version with commas, as in "host,windows,10".
    return QHostInfo::localHostName() + QLatin1Char(',') + QSysInfo::productType() +
           QLatin1Char(',') + QSysInfo::productVersion();
}

// ---------------------------------------------------------------- files, paths, dates

QString JVglobals::readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString text;
    // Text mode turns "\r\n" into "\n"; a file that cannot be opened reads as empty, the same as
    // an empty file.
    while (!file.atEnd())
        text += QString::fromUtf8(file.readLine());
    return text;
}

bool JVglobals::isPlainFileName(const QString &name)
{
    // Besides separators, ":" and control characters, device names are checked on the part before
    // the first dot: "nul.txt" and "CON  " are refused, while "5.2.9" (checked as "5") passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // ":" names a drive ("C:evil") or a stream ("x:stream") on Windows.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    }
    // Windows opens a device for these, whatever extension follows and with trailing blanks.
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *$"),
        QRegularExpression::CaseInsensitiveOption);
    return !device.match(name.section(QLatin1Char('.'), 0, 0)).hasMatch();
}

QDate JVglobals::dateFromString(const QString &text)
{
    if (text.size() < 10)
        return QDate();
    // Reads "MM?DD?YYYY": month from the first two characters, day from the 4th and 5th, year from
    // the last four, rebuilt as "YYYY-MM-DD"; anything shorter than 10, or not a real date, gives
    // an invalid QDate.
    const QString iso =
        text.right(4) + QLatin1Char('-') + text.left(2) + QLatin1Char('-') + text.mid(3, 2);
    return QDate::fromString(iso, Qt::ISODate);
}

bool JVglobals::copyPath(const QString &sourceDir, const QString &destinationDir,
                         bool overWriteDirectory, QStringList *failed)
{
    // False when the source is missing, when the destination exists and overwriting is off, or
    // when the destination cannot be made; with overwriting on, an existing destination is removed
    // with all it holds.
    QDir source(sourceDir);
    if (!source.exists())
        return false;
    QDir destination(destinationDir);
    if (destination.exists()) {
        if (!overWriteDirectory)
            return false;
        destination.removeRecursively();
    }
    if (!QDir().mkpath(destinationDir)) {
        if (failed)
            failed->append(destinationDir);
        return false;
    }

    const QStringList dirs = source.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : dirs) {
        const QString to = destinationDir + QLatin1Char('/') + name;
        QDir().mkpath(to);
        // The folder was just created; its contents are copied over it. A folder that cannot
        // be made is reported there.
        copyPath(sourceDir + QLatin1Char('/') + name, to, true, failed);
    }
    const QStringList files = source.entryList(QDir::Files);
    for (const QString &name : files) {
        const QString to = destinationDir + QLatin1Char('/') + name;
        // A file already there stays as it is.
        if (QFileInfo::exists(to))
            continue;
        // Each file that could not be copied is listed in `failed` when one is given.
        if (!QFile::copy(sourceDir + QLatin1Char('/') + name, to) && failed)
            failed->append(to);
    }
    // True only says that the destination exists; files that failed are listed in `failed`
    // instead.
    return QDir(destinationDir).exists();
}

bool JVglobals::saveFile(const QString &path, const QByteArray &bytes, QString *errorText)
{
    // QSaveFile writes to a temporary file that commit puts in place, so on failure the error text
    // is read before cancelWriting throws the partial write away.
    const std::unique_ptr<QSaveFile> out = newSaveFile(path);
    if (out->open(QIODevice::WriteOnly) && out->write(bytes) == bytes.size() && out->commit())
        return true;
    if (errorText)
        *errorText = out->errorString();
    out->cancelWriting();
    return false;
}

void JVglobals::setSaveFileMaker(SaveFileMaker maker)
{
    saveFileMaker = std::move(maker);
}

std::unique_ptr<QSaveFile> JVglobals::newSaveFile(const QString &path)
{
    // A test can install a maker that returns a QSaveFile made to fail, to exercise the error
    // paths of saveFile.
    return saveFileMaker ? saveFileMaker(path) : std::make_unique<QSaveFile>(path);
}

void JVglobals::resetProgramWide()
{
    // Only the flags and the save-file maker return to their start values; fonts, client name and
    // key map stay as they are.
    useStyleSheets = true;
    useThemes = true;
    windowsThemed = false;
    saveFileMaker = nullptr;
}

// ---------------------------------------------------------------- program-wide objects

void JVglobals::restartApplication()
{
    // The new copy gets the same arguments minus the program path; the warning box returns before
    // the quit is scheduled.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!JVlauncher::restartProgram(arguments)) {
        qCWarning(jvLogCore,
                  "JVglobals::restartApplication the new copy of the program did not start");
        JVdialogs::warning(nullptr, QStringLiteral("Restart"),
                           QStringLiteral("The program could not be started again. Please start "
                                          "it yourself."));
    }
    // Quits 250 ms later whether or not the new copy started.
    QTimer::singleShot(250, qApp, [] { JVlauncher::quitProgram(); });
}

QByteArray JVglobals::formatMessage(QtMsgType type, const QMessageLogContext &context,
                                    const QString &message)
{
    const QByteArray text = message.toLocal8Bit();
    const char *file = context.file ? context.file : "";
    const char *function = context.function ? context.function : "";
    // Debug and info keep the short form; the other types add the source file, line and function,
    // whose pointers may be null and then print as empty.
    const char *kind = nullptr;
    switch (type) {
    case QtDebugMsg:
        return "Debug: " + text + "\n";
    case QtInfoMsg:
        return "Info: " + text + "\n";
    case QtWarningMsg:
        kind = "Warning";
        break;
    case QtCriticalMsg:
        kind = "Critical";
        break;
    case QtFatalMsg:
        kind = "Fatal";
        break;
    }
    return QByteArray(kind) + ": " + text + " (" + file + ":" +
           QByteArray::number(uint(context.line)) + ", " + function + ")\n";
}

void JVglobals::messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    const QByteArray out = formatMessage(type, context, message);
    // Debug and info go to stdout, the rest to stderr, each flushed at once so that lines appear
    // even when the program ends straight after.
    FILE *stream = (type == QtDebugMsg || type == QtInfoMsg) ? stdout : stderr;
    fputs(out.constData(), stream);
    fflush(stream);
}
