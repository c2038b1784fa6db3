#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace qor::platform {

/// A unit of work that can be cancelled before it starts (`asyncAfter` returns one).
/// Queue: any (the flag is atomic).
class DispatchWorkItem final {
public:
    explicit DispatchWorkItem(std::function<void()> work) : work(std::move(work)) {}
    void cancel() { cancelled.store(true); }
    bool isCancelled() const { return cancelled.load(); }
    /// Runs the work unless cancelled.
    void perform();

private:
    std::function<void()> work;
    std::atomic<bool> cancelled{false};
};

enum class QoS { userInteractive, userInitiated, utility, background };

/// A labelled queue of work. Serial queues run one item at a time in submission order; the
/// global queues run items concurrently. The main queue is drained by the application's event
/// loop (or by `DispatchRuntime::pumpMain` / a test's pump).
/// Queue: any (every member is thread-safe).
class DispatchQueue final : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { serial, concurrent, main };

    /// A new serial queue with the given label ("com.velmora.qor.stream" …).
    static std::shared_ptr<DispatchQueue> serial(std::string label);
    static DispatchQueue& main();
    static DispatchQueue& global(QoS qos = QoS::utility);

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const { return queueLabel; }
    Kind kind() const { return queueKind; }

    void async(std::function<void()> work);
    void async(std::shared_ptr<DispatchWorkItem> item);
    /// Runs `work` on this queue after everything already queued and waits for it. Never call
    /// it on the queue you are running on (it would wait for itself).
    void sync(const std::function<void()>& work);
    /// Posts `work` after `delaySec` seconds of clock uptime; cancel the returned item to drop it.
    std::shared_ptr<DispatchWorkItem> asyncAfter(double delaySec, std::function<void()> work);
    void asyncAfter(double delaySec, std::shared_ptr<DispatchWorkItem> item);
    /// Performs `item` on this queue after `firstDelaySec` and then every `intervalSec`, until
    /// it is cancelled or the queue is gone. Each next deadline is set on the clock's own thread
    /// as the last one comes due, so the period costs that thread one wake-up (a timer re-armed
    /// from the queue would wake it once more to learn the new deadline). A tick still waiting
    /// on a busy queue is not posted a second time, and a clock that fell behind ticks once,
    /// not once for every period missed.
    void asyncEvery(double firstDelaySec, double intervalSec, std::shared_ptr<DispatchWorkItem> item);

    /// Runs `work(context)` on the calling thread as an item of this serial queue, when the
    /// queue has nothing running or waiting, and answers true; while it runs the queue's own
    /// thread starts nothing else and `isCurrent` holds. False, having run nothing, when the
    /// queue is busy, not serial, or drained by hand (tests): the caller posts instead. Spares
    /// a thread's wake-up when work arrives on a thread that is awake anyway (an audio
    /// server's loop); it neither allocates nor waits beyond one short lock.
    bool runHereIfIdle(void (*work)(void*), void* context);

    /// True while the calling thread is running an item of this queue.
    bool isCurrent() const;

    struct Impl;
    /// For the runtime's pumps only.
    Impl* runtimeImpl() const { return impl.get(); }

private:
    DispatchQueue(std::string label, Kind kind);
    std::string queueLabel;
    Kind queueKind;
    std::shared_ptr<Impl> impl;  // shared with the worker that drains it
};

/// How queues are drained. `threaded` (production): each serial queue drains on a thread of
/// its own, the global queues on a small pool, the main queue wherever `pumpMain` runs.
/// `manual` (tests): nothing runs until a test calls `pumpUntilIdle`, which drains every
/// queue on the calling thread in submission order, deterministically.
namespace DispatchRuntime {

enum class Mode { threaded, manual };

void setMode(Mode mode);
Mode mode();

/// Manual mode: runs queued work of every queue until none is left; returns how many items ran.
std::size_t pumpUntilIdle();
/// Runs the main queue's pending items on the calling thread; returns how many ran.
std::size_t pumpMain();
/// Threaded mode: blocks the calling thread (the main thread) running main-queue items until
/// `stopMainLoop` is called. The application's event loop replaces this when it has one.
void runMainLoop();
void stopMainLoop();
/// Installs a hook that is called whenever main-queue work is posted (an event loop wakes up).
void setMainWakeup(std::function<void()> wakeup);

}  // namespace DispatchRuntime

}  // namespace qor::platform
