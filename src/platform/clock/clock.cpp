#include "platform/clock/clock.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qor::platform {

namespace {

constexpr double kLongestWaitSec = 3600.0;

std::atomic<std::uint64_t> sleeps{0};

/// The system clock: steady uptime, the system wall clock, and one timer thread that posts
/// due timers (their `fire` only posts to a queue, so the thread never runs user work).
class SystemClock final : public Clock {
public:
    double uptime() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    WallTime now() const override { return std::chrono::system_clock::now(); }

    TimerId schedule(double deadline, std::function<void()> fire) override {
        std::lock_guard guard(lock);
        const TimerId id = ++nextId;
        const auto added = timers.emplace(std::make_pair(deadline, id), std::move(fire)).first;
        if (!worker.joinable()) {
            worker = std::thread([this] {
                pthread_setname_np(pthread_self(), "qor-clock");  // so a profile tells it apart
                run();
            });
        }
        // The thread sleeps until the earliest deadline and looks at the map again when it
        // wakes, so only a timer that comes before every other needs to wake it now: a timer
        // re-armed from its own callback (the one-second watchdog) would otherwise cost the
        // thread a second wake-up for nothing.
        if (added == timers.begin()) wake.notify_one();
        return id;
    }

    void cancel(TimerId id) override {
        std::lock_guard guard(lock);
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->first.second == id) {
                timers.erase(it);
                return;
            }
        }
    }

private:
    void run() {
        std::unique_lock guard(lock);
        for (;;) {
            if (timers.empty()) {
                sleeps.fetch_add(1, std::memory_order_relaxed);
                wake.wait(guard);
                continue;
            }
            const double deadline = timers.begin()->first.first;
            const double now = uptime();
            if (deadline > now) {
                // A delay read from a file can be absurd (1e300 s); converting it to the
                // condition variable's nanoseconds would overflow and make every wait return
                // at once. Waking once an hour to look again costs nothing.
                sleeps.fetch_add(1, std::memory_order_relaxed);
                wake.wait_for(guard, std::chrono::duration<double>(std::min(deadline - now, kLongestWaitSec)));
                continue;
            }
            auto fire = std::move(timers.begin()->second);
            timers.erase(timers.begin());
            guard.unlock();
            if (fire) fire();
            guard.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::map<std::pair<double, TimerId>, std::function<void()>> timers;
    TimerId nextId = 0;
    std::thread worker;  // never joined: the system clock lives as long as the process
};

SystemClock& systemClock() {
    // Never destroyed on purpose: timers may still be scheduled while the process exits.
    static SystemClock* const instance = new SystemClock();
    return *instance;
}

std::atomic<Clock*> installedClock{nullptr};

}  // namespace

Clock& Clock::current() {
    Clock* clock = installedClock.load();
    return clock ? *clock : systemClock();
}

void Clock::install(Clock* clock) { installedClock.store(clock); }

std::uint64_t systemClockSleeps() { return sleeps.load(std::memory_order_relaxed); }

struct ManualClock::State {
    mutable std::mutex lock;
    double uptime = 0;
    WallTime wall;
    double wallBaseUptime = 0;
    TimerId nextId = 0;
    std::map<std::pair<double, TimerId>, std::function<void()>> timers;
};

ManualClock::ManualClock(double startUptime, WallTime startWall) : state(std::make_unique<State>()) {
    state->uptime = startUptime;
    state->wall = startWall;
    state->wallBaseUptime = startUptime;
}

ManualClock::~ManualClock() = default;

double ManualClock::uptime() const {
    std::lock_guard guard(state->lock);
    return state->uptime;
}

WallTime ManualClock::now() const {
    std::lock_guard guard(state->lock);
    const auto elapsed = std::chrono::duration<double>(state->uptime - state->wallBaseUptime);
    return state->wall + std::chrono::duration_cast<WallTime::duration>(elapsed);
}

Clock::TimerId ManualClock::schedule(double deadline, std::function<void()> fire) {
    std::lock_guard guard(state->lock);
    const TimerId id = ++state->nextId;
    state->timers.emplace(std::make_pair(deadline, id), std::move(fire));
    return id;
}

void ManualClock::cancel(TimerId id) {
    std::lock_guard guard(state->lock);
    for (auto it = state->timers.begin(); it != state->timers.end(); ++it) {
        if (it->first.second == id) {
            state->timers.erase(it);
            return;
        }
    }
}

void ManualClock::advance(double seconds) {
    double target;
    {
        std::lock_guard guard(state->lock);
        target = state->uptime + std::max(0.0, seconds);
    }
    for (;;) {
        std::function<void()> fire;
        {
            std::lock_guard guard(state->lock);
            if (state->timers.empty() || state->timers.begin()->first.first > target) break;
            auto first = state->timers.begin();
            state->uptime = std::max(state->uptime, first->first.first);
            fire = std::move(first->second);
            state->timers.erase(first);
        }
        if (fire) fire();
        if (afterFire) afterFire();
    }
    std::lock_guard guard(state->lock);
    state->uptime = target;
}

void ManualClock::setWallTime(WallTime wall) {
    std::lock_guard guard(state->lock);
    state->wall = wall;
    state->wallBaseUptime = state->uptime;
}

std::size_t ManualClock::pendingTimers() const {
    std::lock_guard guard(state->lock);
    return state->timers.size();
}

}  // namespace qor::platform
