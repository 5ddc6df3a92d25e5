#include "SessionData.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JvTranslate.h"

#include <QDir>
#include <QSettings>

bool displayPingInfo = false;
bool inactivityWarning = false;

namespace {
const QString group = QStringLiteral("/SessionData");
const QString keyUserNameSave = QStringLiteral("/UserNameSave");
const QString keyMultiServer = QStringLiteral("/MultiServer");
const QString keyAddEditServers = QStringLiteral("/AddEditServers");
const QString keyLanguage = QStringLiteral("/Language");
const QString keyDisplayPingInfo = QStringLiteral("/displayPingInfo");
const QString keyCssStylesheets = QStringLiteral("/cssStylesheets");
const QString keyUseThemes = QStringLiteral("/useThemes");
const QString keyInactivityWarning = QStringLiteral("/inactivityWarning");

const QString saveIssueTitle = QStringLiteral("Settings Save Issue");
} // namespace

SessionData::SessionData(QObject *parent)
    : QObject(parent)
{
}

bool SessionData::readRecord(QFile &file)
{
    if (file.isOpen())
        file.close();
    QFile *source = &file;
    QFile retry;
    if (!file.open(QIODevice::ReadOnly)) {
        const QString dataDir = JVglobals::dataDirectory();
        const QString name = file.fileName();
        retry.setFileName(name.contains(dataDir) ? name : dataDir + QLatin1Char('/') + name);
        if (!retry.open(QIODevice::ReadOnly))
            return false;
        source = &retry;
    }
    record.overwriteFrom(source->read(SessionRecord::Size));
    source->close();
    return true;
}

void SessionData::readSwitches(bool withMultiServer)
{
    QSettings settings;
    settings.beginGroup(group);
    userNameSave = settings.value(keyUserNameSave, true).toBool();
    if (withMultiServer)
        multiServer = settings.value(keyMultiServer, false).toBool();
    language = settings.value(keyLanguage, QStringLiteral("English")).toString();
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
    JVglobals::setFonts(0, record.storedFont());
    readSwitches(true);
    addEditServers = true;
    ::displayPingInfo = displayPingInfo;
    ::inactivityWarning = inactivityWarning;
}

SessionRecord *SessionData::load(QFile &file)
{
    if (!readRecord(file))
        qWarning("SessionData::load cannot open %s", qPrintable(file.fileName()));
    readSwitches(false);
    if (!userNameSave)
        record.setUserName(QString());
    return &record;
}

bool SessionData::Save(QFile &file)
{
    bool saved = true;
    record.setStamp(SessionRecord::Stamp);
    // Whatever a longer file holds past the record is no field of ours; it is written back as
    // it was, as an in-place write of the record would leave it.
    QByteArray image = record.bytes();
    QFile previous(file.fileName());
    if (previous.open(QIODevice::ReadOnly) && previous.size() > SessionRecord::Size &&
        previous.seek(SessionRecord::Size))
        image += previous.readAll();
    previous.close();
    QString reason;
    if (!JVglobals::saveFile(file.fileName(), image, &reason)) {
        qWarning("SessionData::Save cannot write %s: %s", qPrintable(file.fileName()),
                 qPrintable(reason));
        JVdialogs::warning(nullptr, JvTranslate::translateText(saveIssueTitle),
                           JvTranslate::translateText(
                               QStringLiteral("Session settings file could not be written:")) +
                               QLatin1Char('\n') + QDir::toNativeSeparators(file.fileName()) +
                               QLatin1Char('\n') + reason);
        saved = false;
    }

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
    if (!settings.isWritable() || settings.status() != QSettings::NoError) {
        JVdialogs::warning(nullptr, JvTranslate::translateText(saveIssueTitle),
                           JvTranslate::translateText(QStringLiteral("Settings unable to save")));
        saved = false;
    }
    return saved;
}

bool SessionData::useCssStylesheets() const
{
    return cssStylesheets;
}

bool SessionData::enableThemes()
{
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
    if (port < 1 || port > 65535) {
        qWarning("SessionData::setServerPort refused serPort=%d (not a port, kept %u)", port,
                 unsigned(record.serverPort()));
        return;
    }
    qDebug("SessionData::setServerPort serPort=%d", port);
    record.setServerPort(quint16(port));
}
