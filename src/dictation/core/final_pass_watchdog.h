#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
}  // namespace platform

class STTEngine;

/// The time limit of one final pass: `onTimeout` runs on the queue it names once the pass's
/// engine has had `limitSec` to answer. The time starts when the engine decodes what it is
/// asked: a take said while the start's load runs waits for that load (a first start may
/// download its model for minutes) without the wait counting, so the take is never ended
/// unheard for it. Until it runs or is cancelled, `onTimeout` (which usually holds the pass) is
/// kept here, so a pass whose engine never answers still ends.
/// Shared: the load's waiter, then the timer, own it; the pass holds it weakly, to cancel it.
/// Queue: any (guarded by lock).
class FinalPassWatchdog final : public std::enable_shared_from_this<FinalPassWatchdog> {
public:
    /// Starts the limit once `engine` decodes (at once without an engine), logging once when
    /// that waits for its load.
    static std::weak_ptr<FinalPassWatchdog> start(STTEngine* engine, platform::DispatchQueue& queue, double limitSec,
                                                  std::function<void()> onTimeout);
    FinalPassWatchdog(platform::DispatchQueue& queue, double limitSec, std::function<void()> onTimeout);
    FinalPassWatchdog(const FinalPassWatchdog&) = delete;
    FinalPassWatchdog& operator=(const FinalPassWatchdog&) = delete;

    /// The pass has ended: `onTimeout` goes (with what it holds) and never runs.
    void cancel();

private:
    void arm();
    void fire();

    platform::DispatchQueue& queue;
    const double limitSec;
    std::mutex lock;
    std::function<void()> onTimeout;                  // guarded by lock; empty once run or cancelled
    bool armed = false;                               // guarded by lock
    std::weak_ptr<platform::DispatchWorkItem> timer;  // guarded by lock; the queue owns it
};

}  // namespace qor
