#include "platform/dispatch/repeating_timer.h"

#include "platform/dispatch/dispatch_queue.h"

namespace qor::platform {

struct RepeatingTimer::State {
    double interval = 0;
    std::function<void()> tick;
    std::shared_ptr<DispatchWorkItem> item;
};

RepeatingTimer::RepeatingTimer(DispatchQueue& queue, double intervalSec, std::function<void()> tick)
    : state(std::make_shared<State>()) {
    state->interval = intervalSec;
    state->tick = std::move(tick);
    // The clock keeps the item until its next deadline; the tick and what it holds go with
    // the timer.
    state->item = std::make_shared<DispatchWorkItem>([weak = std::weak_ptr<State>(state)] {
        if (auto self = weak.lock()) self->tick();
    });
    queue.asyncEvery(intervalSec, intervalSec, state->item);
}

RepeatingTimer::~RepeatingTimer() { invalidate(); }

// A tick already posted checks the item before it runs, so none runs after this.
void RepeatingTimer::invalidate() { state->item->cancel(); }

bool RepeatingTimer::isValid() const { return !state->item->isCancelled(); }

double RepeatingTimer::intervalSec() const { return state->interval; }

}  // namespace qor::platform
