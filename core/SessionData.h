#pragma once
// The session settings: the record of "sessionsettings.dat" and the "/SessionData" switches of the
// Qt settings store. Whoever needs the current settings creates one and restores it.

#include "SessionRecord.h"

#include <QFile>
#include <QObject>
#include <QString>

// Program-wide copies of two switches, set by SessionData::Restore and the settings dialog.
extern bool displayPingInfo;
extern bool inactivityWarning;

class SessionData : public QObject
{
    Q_OBJECT
public:
    explicit SessionData(QObject *parent = nullptr);

    SessionRecord record;
    bool userNameSave = true;
    bool displayPingInfo = false;
    bool multiServer = false;
    QString language;
    bool addEditServers = true;
    bool cssStylesheets = true;
    bool useThemes = true;
    bool inactivityWarning = false;

    // The full restore: record, stored font applied to the program, every switch, and the
    // program-wide copies. A file that cannot be opened raises the fatal-error box.
    void Restore(QFile &file);
    // The lighter read: record and the switches the login screen needs; no font, no program-wide
    // copies. Without "remember user name" the record's user name comes back empty.
    SessionRecord *load(QFile &file);
    // Writes the record (through a temporary file) and all eight switches; the user is told about
    // whatever could not be written, once, until a save there succeeds again. Returns whether
    // both were written.
    bool Save(QFile &file);
    // The program-wide switch copies back to their start values, and every failure to save
    // counts as new again.
    static void resetProgramWide();

    bool useCssStylesheets() const;
    bool enableThemes();

    void setServerAddress(const QString &address);
    void setUserName(const QString &name);
    // Ports outside 1..65535 are refused: the stored port stays as it was.
    void setServerPort(int port);

signals:
    void settingsChanged();

private:
    bool readRecord(QFile &file);
    void readSwitches(bool withMultiServer);
};
