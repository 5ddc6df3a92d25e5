/*
 * Reads and writes the session settings: a fixed-size record in a file plus switches in one Qt
 * settings group. readRecord opens the file, retrying the name under the data directory, and fills
 * the record from it. readSwitches fills the members from settings, with defaults for missing
 * keys. Restore also applies the stored font and copies two switches into the program-wide
 * globals; load skips both. Save writes the record, then the switches, and shows warnings last.
 * Each failure is reported once until a later success; this reporting state is program-wide and
 * resetProgramWide clears it.
 */
#include "SessionData.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlogging.h"
#include "JVsettingsKeys.h"
#include "JvTranslate.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

// These globals are separate from the SessionData members of the same names: Restore copies the
// members into them and resetProgramWide sets them back to false.
bool displayPingInfo = false;
bool inactivityWarning = false;

namespace {
// Every key starts with a slash and is used inside this group.
const QString group = QLatin1Char('/') + QLatin1String(JVsettingsKeys::sessionData);
const QString keyUserNameSave = QStringLiteral("/UserNameSave");
const QString keyMultiServer = QStringLiteral("/MultiServer");
const QString keyAddEditServers = QStringLiteral("/AddEditServers");
const QString keyLanguage = QStringLiteral("/Language");
const QString keyDisplayPingInfo = QStringLiteral("/displayPingInfo");
const QString keyCssStylesheets = QStringLiteral("/cssStylesheets");
const QString keyUseThemes = QStringLiteral("/useThemes");
const QString keyInactivityWarning = QStringLiteral("/inactivityWarning");

const QString saveIssueTitle = QStringLiteral("Settings Save Issue");

// Every holder of the settings saves on its own, some on each keystroke: a failure already
// reported stays quiet until a save to the same place succeeds again.
QSet<QString> &reportedFiles()
{
    // Holds absolute paths, so two spellings of one file share one report.
    static QSet<QString> files;
    return files;
}
// Failures of the settings store are not tracked per file: one flag serves the whole program.
bool storeFailureReported = false;

// True when this failure is new and is to be told to the user.
bool firstFailure(const QString &file, bool failed)
{
    // A success removes the file, so its next failure is reported again: fail, fail, succeed, fail
    // shows two warnings.
    const QString key = QFileInfo(file).absoluteFilePath();
    if (!failed) {
        reportedFiles().remove(key);
        return false;
    }
    if (reportedFiles().contains(key))
        return false;
    reportedFiles().insert(key);
    return true;
}
} // namespace

SessionData::SessionData(QObject *parent)
    : QObject(parent)
{
}

void SessionData::resetProgramWide()
{
    ::displayPingInfo = false;
    ::inactivityWarning = false;
    // Clearing both makes the next failure of either kind report again.
    reportedFiles().clear();
    storeFailureReported = false;
}

bool SessionData::readRecord(QFile &file)
{
    // Closed first, so the read-only open starts afresh whatever mode the file was open in.
    if (file.isOpen())
        file.close();
    QFile *source = &file;
    QFile retry;
    if (!file.open(QIODevice::ReadOnly)) {
        const QString dataDir = JVglobals::dataDirectory();
        const QString name = file.fileName();
        // A name that already contains the data directory is retried as it stands; otherwise the
        // data directory, a slash and the name are joined.
        retry.setFileName(name.contains(dataDir) ? name : dataDir + QLatin1Char('/') + name);
        if (!retry.open(QIODevice::ReadOnly))
            return false;
        source = &retry;
    }
    // Only the first Size bytes are read; anything past the record is left unread here.
    record.overwriteFrom(source->read(SessionRecord::Size));
    source->close();
    return true;
}

void SessionData::readSwitches(bool withMultiServer)
{
    QSettings settings;
    settings.beginGroup(group);
    // Defaults for missing keys: remember user name, stylesheets and themes on, the other switches
    // off, language English.
    userNameSave = settings.value(keyUserNameSave, true).toBool();
    // load passes false, so its lighter read keeps the current multiServer value.
    if (withMultiServer)
        multiServer = settings.value(keyMultiServer, false).toBool();
    language = settings.value(keyLanguage, QStringLiteral("English")).toString();
    // This sets the member, not the global; Restore copies it across afterwards.
    displayPingInfo = settings.value(keyDisplayPingInfo, false).toBool();
    cssStylesheets = settings.value(keyCssStylesheets, true).toBool();
    useThemes = settings.value(keyUseThemes, true).toBool();
    inactivityWarning = settings.value(keyInactivityWarning, false).toBool();
    settings.endGroup();
}

void SessionData::Restore(QFile &file)
{
    if (!readRecord(file)) {
        JVglobals::fatalError(QStringLiteral("SessionData::Restore error: Cannot open file=") +
                              file.fileName());
    }
    // Applying a font re-measures the program's standard button; the same font again changes
    // nothing on screen and is left alone.
    static bool fontApplied = false;
    const QFont stored = record.storedFont();
    // The first Restore in the program always applies the font; later ones apply it only when the
    // stored font differs from normalFont.
    if (!fontApplied || stored != normalFont) {
        JVglobals::setFonts(0, stored);
        fontApplied = true;
    }
    readSwitches(true);
    // addEditServers is never read back from the settings; Restore always sets it to true.
    addEditServers = true;
    ::displayPingInfo = displayPingInfo;
    ::inactivityWarning = inactivityWarning;
}

SessionRecord *SessionData::load(QFile &file)
{
    if (!readRecord(file))
        qCWarning(jvLogCore, "SessionData::load cannot open %s", qPrintable(file.fileName()));
    readSwitches(false);
    // The user name is blanked only in the record in memory; nothing is written here.
    if (!userNameSave)
        record.setUserName(QString());
    return &record;
}

bool SessionData::Save(QFile &file)
{
    bool saved = true;
    // The stamp is set before the bytes are taken, so the written image carries it.
    record.setStamp(SessionRecord::Stamp);
    // Whatever a longer file holds past the record is no field of ours; it is written back as
    // it was, as an in-place write of the record would leave it.
    QByteArray image = record.bytes();
    QFile previous(file.fileName());
    // The tail is copied only when the existing file is longer than the record; a missing or short
    // file gives just the record.
    if (previous.open(QIODevice::ReadOnly) && previous.size() > SessionRecord::Size &&
        previous.seek(SessionRecord::Size))
        image += previous.readAll();
    previous.close();
    QString reason;
    const bool written = JVglobals::saveFile(file.fileName(), image, &reason);
    if (!written) {
        qCWarning(jvLogCore, "SessionData::Save cannot write %s: %s", qPrintable(file.fileName()),
                  qPrintable(reason));
        saved = false;
    }
    // Decided now but shown only at the end, after the settings are written.
    const bool reportFile = firstFailure(file.fileName(), !written);

    QSettings settings;
    if (settings.isWritable()) {
        settings.beginGroup(group);
        settings.setValue(keyUserNameSave, userNameSave);
        settings.setValue(keyMultiServer, multiServer);
        settings.setValue(keyAddEditServers, addEditServers);
        settings.setValue(keyLanguage, language);
        settings.setValue(keyDisplayPingInfo, displayPingInfo);
        settings.setValue(keyCssStylesheets, cssStylesheets);
        settings.setValue(keyUseThemes, useThemes);
        settings.setValue(keyInactivityWarning, inactivityWarning);
        settings.endGroup();
        settings.sync();
    }
    // A store that is not writable counts as a failure, even though no write was tried.
    const bool stored = settings.isWritable() && settings.status() == QSettings::NoError;
    // Reported only on a change to failure: the flag stays true while failures repeat and clears
    // on the first success.
    const bool reportStore = !stored && !storeFailureReported;
    storeFailureReported = !stored;
    if (!stored)
        saved = false;

    // The boxes come last: their event loops may let another holder save meanwhile.
    if (reportFile) {
        JVdialogs::warning(nullptr, JvTranslate::translateText(saveIssueTitle),
                           JvTranslate::translateText(
                               QStringLiteral("Session settings file could not be written:")) +
                               QLatin1Char('\n') + QDir::toNativeSeparators(file.fileName()) +
                               QLatin1Char('\n') + reason);
    }
    if (reportStore) {
        JVdialogs::warning(nullptr, JvTranslate::translateText(saveIssueTitle),
                           JvTranslate::translateText(QStringLiteral("Settings unable to save")));
    }
    // False when either the file or the settings store failed.
    return saved;
}

bool SessionData::useCssStylesheets() const
{
    return cssStylesheets;
}

bool SessionData::enableThemes()
{
    // Always turns themes on and reports success; nothing is stored until Save.
    useThemes = true;
    return true;
}

void SessionData::setServerAddress(const QString &address)
{
    record.setServerAddress(address);
}

void SessionData::setUserName(const QString &name)
{
    record.setUserName(name);
}

void SessionData::setServerPort(int port)
{
    // The range is checked on the int before narrowing, so 70000 is refused rather than wrapping
    // to 4464.
    if (port < 1 || port > 65535) {
        qCWarning(jvLogCore, "SessionData::setServerPort refused serPort=%d (not a port, kept %u)",
                  port, unsigned(record.serverPort()));
        return;
    }
    qCDebug(jvLogCore, "SessionData::setServerPort serPort=%d", port);
    record.setServerPort(quint16(port));
}
