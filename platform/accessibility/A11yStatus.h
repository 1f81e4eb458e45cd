// Whether the desktop wants the program on its accessibility bus, asked without libdbus, so that a
// program nobody listens to maps nothing more than it had.
#pragma once

#include <string>

namespace zc {

// The address of the accessibility bus when a client wants applications on it; empty when none
// does. In this order:
// - ZC_ACCESSIBILITY=0 (or NO_AT_BRIDGE=1): never; ZC_ACCESSIBILITY=1: whenever a bus is found.
// - With a session bus: when org.a11y.Status says IsEnabled or ScreenReaderEnabled; the address
//   is org.a11y.Bus's. The bus launcher is not started for the question.
// - Without one, on X11: the AT_SPI_BUS property of the root window, which a bus launcher sets
//   for the display it serves.
std::string AccessibilityBusWanted();

// The parts of the question, for tests.
struct TA11yBusAnswer {
  bool Reached = false;  // the session bus answered
  bool Enabled = false;  // IsEnabled or ScreenReaderEnabled
  std::string Address;   // org.a11y.Bus.GetAddress
};
// Asks the session bus at Address (a D-Bus address: unix:path=... or unix:abstract=...),
// waiting at most TimeoutMs in all.
TA11yBusAnswer AskSessionBus(const std::string& Address, int TimeoutMs);
// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus where it
// exists; empty when there is none ("disabled:" included).
std::string SessionBusAddress();

}  // namespace zc
