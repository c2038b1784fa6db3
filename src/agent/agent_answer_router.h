#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace qor {

/// The queue of spoken questions from agents: first in, first out, exactly one current; the
/// user's next final utterance answers the current question once it has been spoken, and a
/// question whose time runs out is answered with nothing. Questions are never dropped.
/// Owned by the agent bridge, which speaks the questions and runs their time-outs.
/// Queue: any (guarded by lock); `deliver` and `onWaitingChanged` run after the lock is released,
/// on the caller's thread.
class AgentAnswerRouter final {
public:
    struct Ask {
        int id = 0;
        std::string question;
        double timeout = 0;  // seconds to answer, counted from the end of the spoken question
        std::function<void(std::optional<std::string>)> deliver;  // the words, or nothing on time-out
    };
    struct Enqueued {
        int id = 0;
        std::optional<Ask> start;  // the question the caller must now begin, if one became current
    };
    struct Offered {
        bool consumed = false;
        std::optional<Ask> next;
    };

    /// Adds a question; told true through `onWaitingChanged` when it became current while none was.
    Enqueued enqueue(std::string question, double timeout, std::function<void(std::optional<std::string>)> deliver);
    /// The current question with this id has been spoken: its answer may now be taken.
    void startListening(int id);
    /// A question is current (being spoken, or awaiting its answer).
    bool isActive() const;
    /// Delivers `text` unchanged to the current question when it is listening, then makes the
    /// next one current. Not consumed when nothing listens.
    Offered offer(const std::string& text);
    /// Delivers `text` to the question with this id when it is current, listening or still
    /// being spoken (its answer began in its last second), then makes the next one current.
    Offered offerTo(int id, const std::string& text);
    /// The id and text of the current question.
    std::optional<std::pair<int, std::string>> currentQuestion() const;
    /// Ends the current question with this id without an answer; the next question to begin, or
    /// nullopt (also when that question was already answered).
    std::optional<Ask> expire(int id);
    /// Drops the question with this id, current or queued, without delivering anything: its
    /// asker has gone. The next question to begin when it was current, or nullopt.
    std::optional<Ask> withdraw(int id);

    /// Set once by the owner before questions arrive (the status item's tooltip).
    void setOnWaitingChanged(std::function<void(bool)> listener);

private:
    std::optional<Ask> activateIfIdleLocked();
    /// Ends the current question (lock held by `guard`), delivers `answer` and reports the end
    /// of waiting when nothing follows; returns the next question.
    std::optional<Ask> finishCurrent(std::unique_lock<std::mutex>& guard, std::optional<std::string> answer);

    mutable std::mutex lock;
    std::deque<Ask> queue;
    std::optional<Ask> current;
    bool listening = false;
    int nextId = 1;
    std::function<void(bool)> onWaitingChanged;
};

}  // namespace qor
