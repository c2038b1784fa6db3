#pragma once

#include <string>

struct _GCancellable;
struct _GDBusConnection;

namespace qor::platform::SessionBus {

/// Whether asking for the session bus can find one: the environment names its address, the
/// runtime folder holds its socket ($XDG_RUNTIME_DIR/bus), or `dbus-launch` is there for D-Bus
/// to start or find one with. Without any of them a connection is bound to fail, and asking
/// for it would fork this process to run a `dbus-launch` that is not installed; callers say
/// there is no bus instead.
/// Queue: any (reads the environment and the file system, no bus traffic).
bool mayAnswer();

enum class Bus { session, system };

/// A connection of our own to `bus` (not the process-wide one, so it dies with its owner; its
/// closing never ends the process) at `address`, or at the one the environment names when that
/// is empty. nullptr with the cause in `why`: "세션 버스 주소 없음 (…)" or "세션 버스 응답 없음
/// (<address>: …)" ("시스템 버스" for the system bus).
/// Queue: any but the main queue (blocks until the bus answers or `cancellable` is cancelled).
_GDBusConnection* connectPrivately(Bus bus, const std::string& address, _GCancellable* cancellable, std::string& why);

/// Whether a system tray listens on the session bus: the StatusNotifier watcher
/// ("org.kde.StatusNotifierWatcher") runs and says a host has registered with it. False without
/// a bus or when it does not answer within a second.
/// Queue: any but Qt's main thread (it waits for the bus's replies).
bool hasStatusNotifierHost();

}  // namespace qor::platform::SessionBus
