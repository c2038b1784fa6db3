#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace qor::platform {

using WallTime = std::chrono::system_clock::time_point;

/// The process's source of time: monotonic uptime in seconds and the wall clock, plus one-shot
/// timers measured on the same uptime. Production uses the system clock; tests install a
/// `ManualClock` and advance it, so nothing waits for real time.
/// Queue: any (implementations are thread-safe).
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    /// Seconds since an arbitrary fixed point (system uptime in production).
    virtual double uptime() const = 0;
    virtual WallTime now() const = 0;

    /// Calls `fire` once, on a timer thread (real) or inside `ManualClock::advance` (manual),
    /// when `uptime()` reaches `deadline`. `fire` must only post work, never block.
    virtual TimerId schedule(double deadline, std::function<void()> fire) = 0;
    /// Cancels a timer that has not fired; unknown or fired ids are ignored.
    virtual void cancel(TimerId id) = 0;

    /// The clock in use. Never null; the system clock unless a test installed another.
    static Clock& current();
    /// Installs `clock` (not owned; it must outlive its use). nullptr restores the system clock.
    static void install(Clock* clock);
};

/// Shorthands for `Clock::current()`.
inline double uptime() { return Clock::current().uptime(); }
inline WallTime wallNow() { return Clock::current().now(); }

/// How many times the system clock's timer thread has gone to sleep since the process started:
/// once per wait for a deadline or for a first timer. A profile or a test reads it to see how
/// often an idle process wakes, which the kernel's own switch counts blur with every lock the
/// thread met on a busy machine.
std::uint64_t systemClockSleeps();

/// A clock that moves only when a test advances it. Timers fire in deadline order (ties in
/// scheduling order), each with `uptime()` equal to its deadline, so timers scheduled while
/// another fires are seen within the same advance.
/// Queue: any (guarded by lock); `advance` must not run concurrently with itself.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double startUptime = 1000.0,
                         WallTime startWall = WallTime(std::chrono::seconds(1'741'356'309)));
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double uptime() const override;
    WallTime now() const override;
    TimerId schedule(double deadline, std::function<void()> fire) override;
    void cancel(TimerId id) override;

    /// Moves time forward by `seconds`, firing due timers one at a time. After each firing,
    /// `afterFire` runs (the test platform pumps the queues there).
    void advance(double seconds);
    void setWallTime(WallTime wall);
    std::size_t pendingTimers() const;

    std::function<void()> afterFire;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace qor::platform
