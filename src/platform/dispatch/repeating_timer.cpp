#include "platform/dispatch/repeating_timer.h"

#include "platform/dispatch/dispatch_queue.h"

#include <atomic>
#include <mutex>

namespace qor::platform {

struct RepeatingTimer::State {
    DispatchQueue* queue = nullptr;
    double interval = 0;
    std::function<void()> tick;
    std::atomic<bool> valid{true};
    std::mutex lock;  // guards `pending`
    std::shared_ptr<DispatchWorkItem> pending;

    static void arm(const std::shared_ptr<State>& state) {
        std::weak_ptr<State> weak = state;
        auto item = state->queue->asyncAfter(state->interval, [weak] {
            auto self = weak.lock();
            if (!self || !self->valid.load()) return;
            self->tick();
            if (self->valid.load()) arm(self);
        });
        std::lock_guard guard(state->lock);
        state->pending = std::move(item);
    }
};

RepeatingTimer::RepeatingTimer(DispatchQueue& queue, double intervalSec, std::function<void()> tick)
    : state(std::make_shared<State>()) {
    state->queue = &queue;
    state->interval = intervalSec;
    state->tick = std::move(tick);
    State::arm(state);
}

RepeatingTimer::~RepeatingTimer() { invalidate(); }

void RepeatingTimer::invalidate() {
    state->valid.store(false);
    std::shared_ptr<DispatchWorkItem> item;
    {
        std::lock_guard guard(state->lock);
        item = std::move(state->pending);
    }
    if (item) item->cancel();
}

bool RepeatingTimer::isValid() const { return state->valid.load(); }

double RepeatingTimer::intervalSec() const { return state->interval; }

}  // namespace qor::platform
