#pragma once

namespace qor::platform::SessionBus {

/// Whether asking for the session bus can find one: the environment names its address, the
/// runtime folder holds its socket ($XDG_RUNTIME_DIR/bus), or `dbus-launch` is there for D-Bus
/// to start or find one with. Without any of them a connection is bound to fail, and asking
/// for it would fork this process to run a `dbus-launch` that is not installed; callers say
/// there is no bus instead.
/// Queue: any (reads the environment and the file system, no bus traffic).
bool mayAnswer();

/// Whether a system tray listens on the session bus: the StatusNotifier watcher
/// ("org.kde.StatusNotifierWatcher") runs and says a host has registered with it. False without
/// a bus or when it does not answer within a second.
/// Queue: any but Qt's main thread (it waits for the bus's replies).
bool hasStatusNotifierHost();

}  // namespace qor::platform::SessionBus
