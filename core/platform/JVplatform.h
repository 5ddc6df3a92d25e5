#pragma once
// Portable stand-ins for services that only Windows offers.

#include <QString>

class QWidget;

namespace JVplatform {

// The non-classic appearance test. Off Windows there is no classic look to fall back to.
bool isWindowsAppearance();

// The first network interface that is not loopback and has a non-zero hardware address, as six
// upper-case hexadecimal bytes joined by ":"; "??:??:??:??:??:??" when there is none.
QString firstHardwareAddress();

// Formats a hardware address text ("aa:bb:..." in any case or separator) the way the login line
// carries it; an address that is not six non-zero bytes gives the unknown text.
QString formatHardwareAddress(const QString &address);

// Brings a window to the front on a session button click. Only Windows needs the extra
// activation behaviour; elsewhere raising the window is enough.
void activateWindow(QWidget *window);

// Asks the platform to bring a window to the front whenever the program activates it (Windows
// otherwise only flashes its task-bar entry). Returns whether the platform offers that; elsewhere
// it does nothing.
bool requestAlwaysActivateWindows();

// True when the program runs with the rights of the system's administrator (root).
bool runsAsRoot();

} // namespace JVplatform
