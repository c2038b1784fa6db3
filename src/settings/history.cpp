#include "settings/history.h"

#include "platform/dispatch/dispatch_queue.h"

#include <deque>
#include <mutex>
#include <utility>

namespace qor {

struct History::State {
    using Callback = std::function<void(const std::vector<std::string>&)>;

    std::mutex lock;
    std::vector<std::string> items;
    Callback onChange;
    // Lists waiting for delivery, oldest first. Each insert queues one list and posts one
    // delivery, and every delivery takes the oldest list, so the callbacks see the lists in
    // insert order even when two inserts post in the opposite order.
    std::deque<std::pair<Callback, std::vector<std::string>>> pending;

    void deliverOldest() {
        std::pair<Callback, std::vector<std::string>> next;
        {
            std::lock_guard guard(lock);
            if (pending.empty()) return;
            next = std::move(pending.front());
            pending.pop_front();
        }
        next.first(next.second);
    }
};

History::History() : state(std::make_shared<State>()) {}

History::~History() = default;

void History::insert(std::string text) {
    {
        std::lock_guard guard(state->lock);
        state->items.insert(state->items.begin(), std::move(text));
        if (state->items.size() > maxCount) state->items.resize(maxCount);
        if (!state->onChange) return;
        state->pending.emplace_back(state->onChange, state->items);
    }
    platform::DispatchQueue::main().async([weak = std::weak_ptr<State>(state)] {
        if (auto alive = weak.lock()) alive->deliverOldest();
    });
}

std::vector<std::string> History::items() const {
    std::lock_guard guard(state->lock);
    return state->items;
}

void History::setOnChange(std::function<void(const std::vector<std::string>&)> onChange) {
    std::lock_guard guard(state->lock);
    state->onChange = std::move(onChange);
}

}  // namespace qor
