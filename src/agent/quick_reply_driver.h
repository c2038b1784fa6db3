#pragma once

#include "agent/card_reply_model.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

class CardReplyHub;

/// Runs the quick-reply window: for 8 seconds after a spoken notice about a session, that
/// session is the target of a spoken reply without a click. The rules are the hub model's and
/// run under the hub's lock; the driver opens the window, polls its end and answers the card's
/// countdown. Owned by the agent bridge; scheduled checks hold it weakly.
/// Queue: any (its four closures are guarded by lock; rules run under the hub's lock). `open`
/// runs on the main queue or a socket worker, `check` on the queue `schedule` uses.
class QuickReplyDriver final : public std::enable_shared_from_this<QuickReplyDriver> {
public:
    static constexpr double kCheckIntervalSec = 0.5;

    static std::shared_ptr<QuickReplyDriver> create(std::shared_ptr<CardReplyHub> hub);
    QuickReplyDriver(const QuickReplyDriver&) = delete;
    QuickReplyDriver& operator=(const QuickReplyDriver&) = delete;

    /// The log text of an outcome ("열림" …).
    static const char* reasonText(QuickReplyRule::Open outcome);

    /// Whether the user is dictating as a notice starts (passed on to `open`).
    bool noticeBusy();
    /// Opens the window on the session after its notice, when the rules allow.
    void open(const std::string& key, bool busyAtNotice);
    /// An utterance began and the hub armed `key`.
    void speechArmed(const std::string& key);
    /// Seconds left of the live window on `key` (never negative); none while the user speaks to
    /// it or when no window is live on it.
    std::optional<double> remaining(const std::string& key);
    /// Closes the live window (any, when `key` is none; else only that session's), logging
    /// `reason`.
    void cancel(const std::optional<std::string>& key, const std::string& reason);
    /// The dictation key went down (true) or up (false). While it is held, the window that was
    /// live at the press stays open past its time, so a take whose speech starts late is still
    /// the reply; after the release the next check closes it as usual.
    void keyHeld(bool held);

    /// The quick-reply setting, read at each call (default: on).
    void setEnabled(std::function<bool()> test);
    /// Whether an utterance is open in the dictation core (default: never).
    void setUserBusy(std::function<bool()> test);
    /// The clock in seconds (default: the platform's uptime).
    void setNow(std::function<double()> clock);
    /// Runs an action after a delay (default: on the main queue).
    void setSchedule(std::function<void(double delaySec, std::function<void()> action)> scheduler);

private:
    explicit QuickReplyDriver(std::shared_ptr<CardReplyHub> hub);
    void check(const std::string& key);
    void scheduleCheck(const std::string& key, double delaySec);
    bool enabledNow();
    bool userBusyNow();
    double nowSec();

    const std::shared_ptr<CardReplyHub> hub;
    mutable std::mutex lock;  // guards the four closures
    std::function<bool()> enabled;
    std::function<bool()> userBusy;
    std::function<double()> now;
    std::function<void(double, std::function<void()>)> schedule;
    std::optional<std::string> heldFor;  // the window's session while the dictation key is held
};

}  // namespace qor
