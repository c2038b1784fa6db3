#pragma once

#include <functional>
#include <memory>

namespace qor::platform {

/// Tells when the machine has woken from sleep: logind announces it on the system bus with
/// `PrepareForSleep(false)` from "org.freedesktop.login1" (the same signal with true comes
/// before the sleep and is ignored). Only the bus name's owner is listened to, which on the
/// system bus is logind alone. The bus is the one `DBUS_SYSTEM_BUS_ADDRESS` names, else the
/// standard system socket.
/// Queue: its own thread reads the bus; `onWake` is posted to the main queue. Made and
/// destroyed on any one thread.
class LogindWakeObserver final {
public:
    /// Listens until destroyed; nullptr with one log line when the system bus does not answer.
    static std::unique_ptr<LogindWakeObserver> connect(std::function<void()> onWake);
    /// The dictation core's did-wake seam: registers `onWake` and returns what undoes it
    /// (which does nothing when no bus answered).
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
