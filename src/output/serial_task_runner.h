#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace qor {

namespace platform {
class DispatchQueue;
}

/// Runs asynchronous tasks one at a time, in submission order, on one serial queue. A task
/// receives a `done` callback and may finish later (after timers on the same queue); the next
/// task starts only after `done` was called. This keeps work that waits on the clock (key-event
/// spacing, the pause before the clipboard is put back) strictly ordered without blocking a
/// thread on a sleep.
/// Queue: `submit` from any thread (guarded by lock); tasks start on `queue()`.
class SerialTaskRunner final : public std::enable_shared_from_this<SerialTaskRunner> {
public:
    using Done = std::function<void()>;
    using Task = std::function<void(Done done)>;

    static std::shared_ptr<SerialTaskRunner> create(std::shared_ptr<platform::DispatchQueue> queue);

    /// Queues `task`; it starts on the queue once every earlier task has called its `done`.
    /// Calling `done` more than once, or from any thread, is harmless.
    void submit(Task task);
    /// True while a task runs or waits.
    bool isBusy() const;
    const std::shared_ptr<platform::DispatchQueue>& queue() const { return workQueue; }

private:
    explicit SerialTaskRunner(std::shared_ptr<platform::DispatchQueue> queue);
    void startNext();

    std::shared_ptr<platform::DispatchQueue> workQueue;
    mutable std::mutex lock;
    std::deque<Task> pending;
    bool running = false;
};

}  // namespace qor
