#pragma once

#include <functional>
#include <memory>

namespace qor::platform {

/// Tells when the machine has woken from sleep: logind announces it on the system bus with
/// `PrepareForSleep(false)` from "org.freedesktop.login1" (the same signal with true comes
/// before the sleep and is ignored). Only the bus name's owner is listened to, which on the
/// system bus is logind alone. The bus is the one `DBUS_SYSTEM_BUS_ADDRESS` names, else the
/// standard system socket.
/// Queue: its own thread connects to the bus and reads it, so a bus that is slow to answer
/// never holds the caller; `onWake` and `onListening` are posted to the main queue. Made and
/// destroyed on any one thread.
class LogindWakeObserver final {
public:
    /// Starts listening. `onListening` (optional) says once whether the bus answered; when it
    /// did not, one line is logged and nothing more happens.
    static std::unique_ptr<LogindWakeObserver> start(std::function<void()> onWake,
                                                     std::function<void(bool listening)> onListening = nullptr);
    /// The dictation core's did-wake seam: starts listening for `onWake` and returns what stops it.
    static std::function<void()> observe(std::function<void()> onWake);

    ~LogindWakeObserver();
    LogindWakeObserver(const LogindWakeObserver&) = delete;
    LogindWakeObserver& operator=(const LogindWakeObserver&) = delete;

    struct Impl;

private:
    explicit LogindWakeObserver(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl;
};

}  // namespace qor::platform
