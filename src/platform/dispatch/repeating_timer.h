#pragma once

#include <functional>
#include <memory>

namespace qor::platform {

class DispatchQueue;

/// A timer that runs `tick` on a queue every `intervalSec` seconds of clock uptime, until it is
/// invalidated or destroyed. Measured on the injectable clock, so tests advance time instead of
/// waiting; on the main queue it fires while a menu or a modal alert is open, because the main
/// queue is drained by every nested event loop.
/// Queue: the queue it ticks on; `invalidate` and the destructor belong there too (a tick that
/// is already queued checks the flag first and does nothing).
class RepeatingTimer final {
public:
    /// `queue` must outlive the timer (the main queue always does).
    RepeatingTimer(DispatchQueue& queue, double intervalSec, std::function<void()> tick);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    /// Stops the timer for good; safe to call from inside its own tick.
    void invalidate();
    bool isValid() const;
    double intervalSec() const;

private:
    struct State;
    std::shared_ptr<State> state;  // the queued tick holds it weakly
};

}  // namespace qor::platform
