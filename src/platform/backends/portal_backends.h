#pragma once

#include "platform/desktop/portal_global_shortcuts.h"

#include <memory>

namespace qor::platform {

class PortalRemoteDesktop;
class SimulatedKeyEventMonitors;

/// The desktop portal's services for Wayland sessions whose compositor keeps keys to itself
/// (GNOME, KDE): typing through RemoteDesktop, push-to-talk through GlobalShortcuts.
/// Queue: main, at start-up (none waits for the bus).
namespace PortalBackends {

/// A keyboard session of the remote-desktop portal, started now (the desktop may ask the user),
/// with its restore token kept in the configuration folder ("remote-desktop-token").
std::unique_ptr<PortalRemoteDesktop> startKeyboard();

/// Push-to-talk will hear the desktop's global shortcut through `monitors` (which must live as
/// long as the process); nothing is bound until `bindPushToTalk`. Until the desktop answers,
/// and where it offers no global shortcuts, the settings window is told
/// (`KeyEventMonitors::systemWideKeys`).
void useShortcutsFor(SimulatedKeyEventMonitors& monitors);

/// Binds `shortcut` at the desktop: the first call starts the global-shortcuts session, later
/// ones bind the new key in place of the old. Nothing outside a session that called
/// `useShortcutsFor`.
void bindPushToTalk(PortalShortcut shortcut);

}  // namespace PortalBackends

}  // namespace qor::platform
