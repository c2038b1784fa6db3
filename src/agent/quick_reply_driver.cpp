/*
 * Times a short reply window on one session: opening it books a check, and each check either
 * closes the window or books the next look. The window itself lives in the hub's model and is
 * touched only inside hub->locked, while this class's own lock covers the replaceable closures and
 * heldFor. Closures are called, log lines written and the hub notified with neither lock held by
 * the calling method. A chain of checks belongs to one key and ends by itself once that key's
 * window is gone.
 */
#include "agent/quick_reply_driver.h"

#include "agent/card_reply_hub.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

// The constructor is private, so make_shared can't reach it. The shared_ptr made here is also what
// gives weak_from_this in scheduleCheck an owner to refer to.
std::shared_ptr<QuickReplyDriver> QuickReplyDriver::create(std::shared_ptr<CardReplyHub> hub) {
    return std::shared_ptr<QuickReplyDriver>(new QuickReplyDriver(std::move(hub)));
}

QuickReplyDriver::QuickReplyDriver(std::shared_ptr<CardReplyHub> owner)
    : hub(std::move(owner)),
      enabled([] { return true; }),
      userBusy([] { return false; }),
      now([] { return platform::uptime(); }),
      schedule([](double delaySec, std::function<void()> action) {
          platform::DispatchQueue::main().asyncAfter(delaySec, std::move(action));
      }) {}

const char* QuickReplyDriver::reasonText(QuickReplyRule::Open outcome) {
    using QuickReplyRule::Open;
    switch (outcome) {
        case Open::opened: return "열림";
        case Open::settingOff: return "설정 끔";
        case Open::alreadySpeaking: return "이미 말하는 중";
        case Open::selectionFirst: return "커서로 듣는 카드 우선";
        case Open::notWaiting: return "그 카드가 대답을 기다리지 않음";
    }
    return "";
}

// The closure is copied under the lock and called after it is released, because a closure that
// called one of the setters would otherwise deadlock on the non-recursive mutex. An empty closure
// counts as off.
bool QuickReplyDriver::enabledNow() {
    std::function<bool()> test;
    {
        std::lock_guard guard(lock);
        test = enabled;
    }
    return test && test();
}

bool QuickReplyDriver::userBusyNow() {
    std::function<bool()> test;
    {
        std::lock_guard guard(lock);
        test = userBusy;
    }
    return test && test();
}

double QuickReplyDriver::nowSec() {
    std::function<double()> clock;
    {
        std::lock_guard guard(lock);
        clock = now;
    }
    return clock ? clock() : platform::uptime();
}

// The action holds only a weak pointer, so a pending check does not keep the driver alive and does
// nothing once it is gone. With an empty scheduler no check is booked.
void QuickReplyDriver::scheduleCheck(const std::string& key, double delaySec) {
    std::function<void(double, std::function<void()>)> scheduler;
    {
        std::lock_guard guard(lock);
        scheduler = schedule;
    }
    if (!scheduler) return;
    scheduler(delaySec, [weak = weak_from_this(), key] {
        if (auto self = weak.lock()) self->check(key);
    });
}

bool QuickReplyDriver::noticeBusy() { return userBusyNow(); }

void QuickReplyDriver::open(const std::string& key, bool busyAtNotice) {
    using QuickReplyRule::Open;
    const double at = nowSec();
    // Busy at either moment counts: the user may have stopped talking since the notice began, or
    // started since then.
    const bool busy = busyAtNotice || userBusyNow();
    const bool on = enabledNow();
    const CardReplyModel::QuickOpened result =
        hub->locked([&](CardReplyModel& model, CardReplyHub::Replies&) { return model.openQuick(key, at, on, busy); });
    switch (result.outcome) {
        case Open::opened:
            // One open can change two sessions, so the one that lost its window is notified as
            // well as the new one.
            if (result.replaced) {
                logLine("알림 직후 대답 닫힘: 새 알림");
                hub->notify(*result.replaced);
            }
            logLine(fmt::format("알림 직후 대답 열림({}초)", static_cast<int>(CardReplyModel::kQuickWindowSec)));
            hub->notify(key);
            // The first look comes after the full window length; only the later ones use the short
            // interval.
            scheduleCheck(key, CardReplyModel::kQuickWindowSec);
            return;
        case Open::settingOff:
            return;
        case Open::alreadySpeaking:
        case Open::selectionFirst:
        case Open::notWaiting:
            logLine(std::string("알림 직후 대답 안 열림: ") + reasonText(result.outcome));
            return;
    }
}

void QuickReplyDriver::check(const std::string& key) {
    bool held = false;
    {
        std::lock_guard guard(lock);
        held = heldFor == key;
    }
    // While the key is held, expireQuick is not reached, so the window outlives its time. With a
    // window due at 108 and the key pressed at 107, the check at 108 only books another for 108.5.
    if (held) {
        const std::optional<QuickReplyWindow> live =
            hub->locked([](CardReplyModel& model, CardReplyHub::Replies&) { return model.liveQuick(); });
        if (live && live->key == key) {
            scheduleCheck(key, kCheckIntervalSec);
            return;
        }
    }
    const double at = nowSec();
    struct Checked {
        std::optional<std::string> closed;
        std::optional<QuickReplyWindow> live;
    };
    // Expiring and reading back happen in one locked call, so no other thread can change the
    // window between them.
    const Checked checked = hub->locked([&](CardReplyModel& model, CardReplyHub::Replies&) {
        Checked result;
        result.closed = model.expireQuick(at);
        result.live = model.liveQuick();
        return result;
    });
    if (checked.closed) {
        logLine("알림 직후 대답 닫힘: 시간 끝");
        hub->notify(*checked.closed);
        return;
    }
    // Still live means the check came before the end, so it looks again. If another session's
    // window took over, this chain stops, as that window's open booked its own.
    if (checked.live && checked.live->key == key) scheduleCheck(key, kCheckIntervalSec);
}

void QuickReplyDriver::speechArmed(const std::string& key) {
    const std::optional<QuickReplyWindow> live =
        hub->locked([](CardReplyModel& model, CardReplyHub::Replies&) { return model.liveQuick(); });
    if (!live || live->key != key) return;
    logLine("알림 직후 대답: 말 시작 → 그 세션으로");
    hub->notify(key);
}

std::optional<double> QuickReplyDriver::remaining(const std::string& key) {
    const double at = nowSec();
    return hub->locked([&](CardReplyModel& model, CardReplyHub::Replies&) -> std::optional<double> {
        const std::optional<QuickReplyWindow> live = model.liveQuick();
        if (!live || live->key != key || model.armed == key) return std::nullopt;
        // Between the end and the check that closes it, a window can be past its time: due at 108
        // and asked at 108.3, it gives 0, not -0.3.
        return std::max(live->until - at, 0.0);
    });
}

void QuickReplyDriver::cancel(const std::optional<std::string>& key, const std::string& reason) {
    const std::optional<std::string> closed =
        hub->locked([&](CardReplyModel& model, CardReplyHub::Replies&) { return model.cancelQuick(key); });
    if (!closed) return;
    logLine("알림 직후 대답 닫힘: " + reason);
    hub->notify(*closed);
}

// The session is fixed at the press, so a window opened later during the hold is not kept open by
// it. A release, or a press with no live window, clears heldFor. The hub is asked before the lock
// is taken, so the two locks are not nested.
void QuickReplyDriver::keyHeld(bool held) {
    std::optional<std::string> key;
    if (held) {
        const std::optional<QuickReplyWindow> live =
            hub->locked([](CardReplyModel& model, CardReplyHub::Replies&) { return model.liveQuick(); });
        if (live) key = live->key;
    }
    {
        std::lock_guard guard(lock);
        heldFor = key;
    }
    if (key) logLine("알림 직후 대답: 받아쓰기 단축키 → 그 세션으로");
}

void QuickReplyDriver::setEnabled(std::function<bool()> test) {
    std::lock_guard guard(lock);
    enabled = std::move(test);
}

void QuickReplyDriver::setUserBusy(std::function<bool()> test) {
    std::lock_guard guard(lock);
    userBusy = std::move(test);
}

void QuickReplyDriver::setNow(std::function<double()> clock) {
    std::lock_guard guard(lock);
    now = std::move(clock);
}

void QuickReplyDriver::setSchedule(std::function<void(double, std::function<void()>)> scheduler) {
    std::lock_guard guard(lock);
    schedule = std::move(scheduler);
}

}  // namespace qor
