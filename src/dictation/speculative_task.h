#pragma once

#include "platform/dispatch/dispatch_queue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace qor {

/// The result of a speculative final that is still running: the take handling starts it while
/// the user pauses, may cancel it when speech resumes, and hands it to the final pass at the end
/// of speech, which waits for it instead of decoding the same audio again.
/// Queue: any (guarded by lock); waiters are called on the queue they name, never under the lock.
template <typename Result>
class SpecTask final {
public:
    using Waiter = std::function<void(Result)>;

    SpecTask() = default;
    SpecTask(const SpecTask&) = delete;
    SpecTask& operator=(const SpecTask&) = delete;

    /// The first call sets the result and wakes the waiters; later calls are ignored.
    void complete(Result result) {
        std::vector<std::pair<platform::DispatchQueue*, Waiter>> woken;
        {
            std::lock_guard guard(lock);
            if (value) return;
            value = std::move(result);
            woken.swap(waiters);
        }
        for (auto& [queue, waiter] : woken) {
            queue->async([waiter = std::move(waiter), result = *value]() mutable { waiter(std::move(result)); });
        }
    }

    /// Marks the run as no longer wanted; a running decode may still complete it, and an engine
    /// that watches `staleFlag` stops it.
    void cancel() {
        std::lock_guard guard(lock);
        cancelled = true;
        stale->store(true);
    }
    /// Set once the run is cancelled: what the run's decode hands its engine.
    std::shared_ptr<const std::atomic<bool>> staleFlag() const { return stale; }
    bool isCancelled() const {
        std::lock_guard guard(lock);
        return cancelled;
    }
    bool isDone() const {
        std::lock_guard guard(lock);
        return value.has_value();
    }

    /// Posts `waiter(result)` to `queue` once the result is there (at once when it already is).
    /// `queue` must outlive the wait (the main or a global queue).
    void whenDone(platform::DispatchQueue& queue, Waiter waiter) {
        std::optional<Result> ready;
        {
            std::lock_guard guard(lock);
            if (!value) {
                waiters.emplace_back(&queue, std::move(waiter));
                return;
            }
            ready = value;
        }
        queue.async([waiter = std::move(waiter), result = std::move(*ready)]() mutable { waiter(std::move(result)); });
    }

private:
    mutable std::mutex lock;
    std::optional<Result> value;
    bool cancelled = false;
    const std::shared_ptr<std::atomic<bool>> stale = std::make_shared<std::atomic<bool>>(false);  // shared with the engine
    std::vector<std::pair<platform::DispatchQueue*, Waiter>> waiters;
};

}  // namespace qor
