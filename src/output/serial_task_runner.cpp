#include "output/serial_task_runner.h"

#include "platform/dispatch/dispatch_queue.h"

#include <atomic>

namespace qor {

std::shared_ptr<SerialTaskRunner> SerialTaskRunner::create(std::shared_ptr<platform::DispatchQueue> queue) {
    return std::shared_ptr<SerialTaskRunner>(new SerialTaskRunner(std::move(queue)));
}

SerialTaskRunner::SerialTaskRunner(std::shared_ptr<platform::DispatchQueue> queue) : workQueue(std::move(queue)) {}

void SerialTaskRunner::submit(Task task) {
    {
        std::lock_guard guard(lock);
        pending.push_back(std::move(task));
        if (running) return;
        running = true;
    }
    workQueue->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->startNext();
    });
}

bool SerialTaskRunner::isBusy() const {
    std::lock_guard guard(lock);
    return running;
}

void SerialTaskRunner::startNext() {
    Task task;
    {
        std::lock_guard guard(lock);
        if (pending.empty()) {
            running = false;
            return;
        }
        task = std::move(pending.front());
        pending.pop_front();
    }
    auto called = std::make_shared<std::atomic<bool>>(false);
    Done done = [weak = weak_from_this(), called] {
        if (called->exchange(true)) return;
        auto self = weak.lock();
        if (!self) return;
        // Always hop back to the queue, so a task that finishes at once does not recurse.
        self->workQueue->async([weak] {
            if (auto again = weak.lock()) again->startNext();
        });
    };
    task(std::move(done));
}

}  // namespace qor
