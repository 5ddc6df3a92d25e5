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

} // namespace JVplatform
