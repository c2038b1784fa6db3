/*
 * Keeps spoken questions in line, with one mutex guarding the current question, the waiting queue
 * and the listening flag. Adding to an idle router or ending a question promotes the front of the
 * queue, and the promoted question goes back to the caller, which has to speak it and then call
 * startListening before offer takes any text. Answers, time-outs and the withdrawal of a current
 * question all end in finishCurrent, which changes state under the lock and runs callbacks after
 * it.
 */
#include "agent/agent_answer_router.h"

namespace qor {

AgentAnswerRouter::Enqueued AgentAnswerRouter::enqueue(std::string question, double timeout,
                                                       std::function<void(std::optional<std::string>)> deliver) {
    Enqueued result;
    std::function<void(bool)> listener;
    {
        std::lock_guard guard(lock);
        result.id = nextId++;
        queue.push_back(Ask{result.id, std::move(question), timeout, std::move(deliver)});
        result.start = activateIfIdleLocked();
        if (result.start) listener = onWaitingChanged;
    }
    if (listener) listener(true);
    return result;
}

void AgentAnswerRouter::startListening(int id) {
    std::lock_guard guard(lock);
    // A late call for a question that has already ended must not open its successor to answers
    // before that one is spoken.
    if (current && current->id == id) listening = true;
}

bool AgentAnswerRouter::isActive() const {
    std::lock_guard guard(lock);
    return current.has_value();
}

AgentAnswerRouter::Offered AgentAnswerRouter::offer(const std::string& text) {
    std::unique_lock guard(lock);
    if (!current || !listening) return {};
    return {true, finishCurrent(guard, text)};
}

AgentAnswerRouter::Offered AgentAnswerRouter::offerTo(int id, const std::string& text) {
    std::unique_lock guard(lock);
    if (!current || current->id != id) return {};
    return {true, finishCurrent(guard, text)};
}

std::optional<std::pair<int, std::string>> AgentAnswerRouter::currentQuestion() const {
    std::lock_guard guard(lock);
    if (!current) return std::nullopt;
    return std::make_pair(current->id, current->question);
}

std::optional<AgentAnswerRouter::Ask> AgentAnswerRouter::expire(int id) {
    std::unique_lock guard(lock);
    if (!current || current->id != id) return std::nullopt;
    return finishCurrent(guard, std::nullopt);
}

std::optional<AgentAnswerRouter::Ask> AgentAnswerRouter::withdraw(int id) {
    std::unique_lock guard(lock);
    if (!current || current->id != id) {
        // A question still waiting leaves without a callback; an unknown id removes nothing.
        std::erase_if(queue, [id](const Ask& waiting) { return waiting.id == id; });
        return std::nullopt;
    }
    current->deliver = nullptr;  // nobody is left to tell
    return finishCurrent(guard, std::nullopt);
}

void AgentAnswerRouter::setOnWaitingChanged(std::function<void(bool)> listener) {
    std::lock_guard guard(lock);
    onWaitingChanged = std::move(listener);
}

std::optional<AgentAnswerRouter::Ask> AgentAnswerRouter::activateIfIdleLocked() {
    if (current || queue.empty()) return std::nullopt;
    current = std::move(queue.front());
    queue.pop_front();
    // The promoted question has not been spoken yet, so offer refuses text until startListening.
    listening = false;
    return current;
}

std::optional<AgentAnswerRouter::Ask> AgentAnswerRouter::finishCurrent(std::unique_lock<std::mutex>& guard,
                                                                       std::optional<std::string> answer) {
    // Taken out first, because the reset below destroys the question that holds it.
    auto deliver = std::move(current->deliver);
    current.reset();
    listening = false;
    std::optional<Ask> next = activateIfIdleLocked();
    // With questions 1 and 2 in line, ending 1 promotes 2 and reports nothing; ending 2 reports
    // false.
    const auto listener = next ? std::function<void(bool)>() : onWaitingChanged;
    // The mutex is not recursive, so a callback that calls the router again would deadlock if it
    // were still held.
    guard.unlock();
    if (deliver) deliver(std::move(answer));
    if (listener) listener(false);
    return next;
}

}  // namespace qor
