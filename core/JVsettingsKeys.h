#pragma once
// The program's own entries in the Qt settings store, all in one list. Names that the server
// chooses (directory tags) are checked against it, so that a server can neither read nor
// replace a password, a trusted certificate or a program path kept there.

#include <QString>

namespace JVsettingsKeys {

// Keys at the top of the store.
constexpr char geometry[] = "geometry";       // main window
constexpr char windowState[] = "windowState"; // main window
constexpr char advancedSettingsPassword[] = "advancedSettingsPassword";
constexpr char companionProgram[] = "companionProgram";
constexpr char allowedCertDomains[] = "allowedCertDomains";
constexpr char extraCaCertificates[] = "extraCaCertificates";
// Time limits of a session connection before its login, in milliseconds.
constexpr char sessionConnectTimeoutMs[] = "sessionConnectTimeoutMs";   // TCP connect and TLS
constexpr char sessionGreetingTimeoutMs[] = "sessionGreetingTimeoutMs"; // the server's greeting
constexpr char sessionLoginTimeoutMs[] = "sessionLoginTimeoutMs";       // the login answer
// Time limits of a file transfer's own connection, in milliseconds.
constexpr char transferConnectTimeoutMs[] = "transferConnectTimeoutMs"; // until logged in
constexpr char transferIdleTimeoutMs[] = "transferIdleTimeoutMs";       // no byte either way

// Groups at the top of the store.
constexpr char sessionData[] = "SessionData"; // the session switches
constexpr char listView[] = "LVIEW";          // list header state, lists/LView.cpp
constexpr char browser[] = "wkBrowser";       // zoom, geometry, downloads, browser/module/
constexpr char printView[] = "jvPrint";       // page size and printer alignment, print/
constexpr char printWindow[] = "JVpMain";     // the print viewer's window, print/JVpMain.cpp

// Every name above: what no directory tag may name.
constexpr const char *ownNames[] = {geometry,
                                    windowState,
                                    advancedSettingsPassword,
                                    companionProgram,
                                    allowedCertDomains,
                                    extraCaCertificates,
                                    sessionConnectTimeoutMs,
                                    sessionGreetingTimeoutMs,
                                    sessionLoginTimeoutMs,
                                    transferConnectTimeoutMs,
                                    transferIdleTimeoutMs,
                                    sessionData,
                                    listView,
                                    browser,
                                    printView,
                                    printWindow};

// True when `key`, read as the settings store reads keys (leading, doubled and trailing "/"
// dropped; case as the store treats it here), is one of our keys or lies inside one of them or
// one of our groups.
bool isOwn(const QString &key);

} // namespace JVsettingsKeys
