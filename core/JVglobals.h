#pragma once
// Program-wide values and the shared operations every window uses. Constructing a JVglobals runs
// the start-up: data directory, version check, first-use copies, working directory, fonts and
// the key-code table.

#include "jvprotocol.h"

#include <QDate>
#include <QFile>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class JvTranslate;
class QSaveFile;

// Program fonts (set only through JVglobals::setFonts) and the standard button size.
extern QFont normalFont;
extern QFont smallFont;
extern QSize standardButtonSize;
// Style-sheet mode (true) or palette mode (false).
extern bool useStyleSheets;
// Theme mode for tab forms.
extern bool useThemes;
// The executable's base name + "V5": the program's name in the login line and messages.
extern QString clientName;
// "sessionsettings.dat" in the data directory (absolute path once the start-up ran).
extern QFile sessionFile;

enum FontType { NormalFont = 0, SmallFont = 1 };

class JVglobals : public QObject
{
    Q_OBJECT
public:
    JVglobals();

    // The whole start-up against explicit folders; the constructor passes the real ones.
    static void runStartup(const QString &applicationDir, const QString &dataDir);

    // Registers the embedded pictures (the library is static, so nothing else pulls them in).
    static void initResources();

    // "5.10.2": the client version the data directory and the login line carry.
    static QString clientVersion();
    static QString dataDirectory();

    // Text in which a newer build is detected: true when `build` is newer than `lastUsed`
    // (both three "."-separated decimal parts; anything else is never newer).
    static bool isNewerVersion(const QString &build, const QString &lastUsed);

    // ---- vocabulary ----
    static void fillKeyMap();
    static int keyFromCode(const QString &code);
    static QString codeForKey(int key);
    static QString escapeText(const QString &text);
    static QString unescapeText(const QString &text);
    static QString shortenEntities(const QString &text);

    // ---- errors ----
    static void fatalError(const QString &message, const QString &buttonText = FATAL_BUTTON_TEXT);

    // ---- fonts ----
    static QFont getFont(int type);
    static void setFonts(int kind, const QFont &font);
    // The start-up font for a screen scale, given the application's default font.
    static QFont startupFontFor(double scale, const QFont &applicationFont);

    // ---- style sheets ----
    static QString loadStyleSheet(const QString &name);
    static QString loadNumberedStyleSheet(const QString &name, int number);
    static bool isUsingStyleSheets();

    // ---- palettes and look ----
    static QPalette makePalette(QPalette palette, const QColor &disabledText,
                                const QColor &disabledWindow, const QColor &inactiveText,
                                const QColor &inactiveWindow, const QColor &activeText,
                                const QColor &activeWindow);
    static bool isWindowsAppearance();
    static void setWindowsThemed(bool themed);
    static bool isWindowsThemed();
    static double screenScale();
    static double widthScale();
    // Pure forms: h the primary screen's height, H and W the whole desktop's height and width.
    static double screenScaleFor(int primaryHeight, int desktopHeight);
    static double widthScaleFor(int desktopWidth);

    // ---- icons for mark-up tags ----
    static QPixmap iconFor(const QString &tag);

    // ---- system information ----
    static QString macAddress();
    static QString systemInfo();

    // ---- files, paths, dates ----
    static QString readTextFile(const QString &path);
    // True for one plain file name: not empty, not "." or "..", no "/", "\\", ":" or control
    // character (so it cannot leave the directory it is used in), and no reserved device name
    // ("CON", "NUL.png", "com1": CON, PRN, AUX, NUL, COM1-9, LPT1-9 in any case).
    static bool isPlainFileName(const QString &name);
    static QDate dateFromString(const QString &text);
    // Copies a folder tree; true when the destination folder exists afterwards. What it could
    // not copy (a folder it could not make, with all below it, or a file) is added to `failed`
    // by its destination path. A file already in the destination is left as it is.
    static bool copyPath(const QString &sourceDir, const QString &destinationDir,
                         bool overWriteDirectory, QStringList *failed = nullptr);
    // Writes a whole file beside the old one and renames it over it, so a failed write never
    // leaves a cut file behind. On failure the reason goes to `errorText`.
    static bool saveFile(const QString &path, const QByteArray &bytes,
                         QString *errorText = nullptr);
    // Makes the file object every saveFile writes through; unset, a plain QSaveFile. A test
    // hands out one whose writes fail, as a full disk would.
    using SaveFileMaker = std::function<std::unique_ptr<QSaveFile>(const QString &path)>;
    static void setSaveFileMaker(SaveFileMaker maker);
    // A file object for one write-then-rename, made as saveFile makes its own (downloads too).
    static std::unique_ptr<QSaveFile> newSaveFile(const QString &path);
    // The program-wide switches back to their start values, and plain saves again.
    static void resetProgramWide();

    // ---- program-wide objects ----
    static void restartApplication();
    static void messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &message);
    // The text the message handler writes for one message (without choosing the stream).
    static QByteArray formatMessage(QtMsgType type, const QMessageLogContext &context,
                                    const QString &message);

    // ---- translator ----
    static JvTranslate *translator();
    static void setLanguage(const QString &language);
    static QString assetPath(const QString &name);

    // ---- themes ----
    static void initThemes();
    static void restoreThemes();
    static QString getStyleString(int themeNumber);
};
