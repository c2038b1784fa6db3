#pragma once

#include "dictation/typing_sink.h"
#include "output/take_join.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The typing of one streamed take. It binds the take to the application its first key event
/// reaches: once another application is in front, no further event of the take (text or
/// Backspace) is sent, and the take remembers that it lost its application. A take that opens
/// while the previous take's final is still out holds its events behind that take, so the
/// previous take's remaining words land first; they are sent, in order, when it settles.
/// A take that goes on from the last take's text in the same field (streamed or pasted, as the
/// shared `LastTake` record tells: the same application, no key of the user, no activation and
/// no Return since that take's last event) is set apart from it by one blank by the one rule of
/// `TakeJoin::needsBlank`. The take notes what it leaves in its field in that record at every
/// event. The blank belongs to the join, not to the take's text: `deliveredText` leaves it out,
/// and Backspaces that take back all of the take's text take it back too (the record then tells
/// again what the field ended with before the take).
/// Queue: any (guarded by lock); events are sent outside the lock, on the caller's queue (the
/// stream queue: one queue sends every event, so their order is the call order).
class TakeTypingSink final : public TypingSink, public std::enable_shared_from_this<TakeTypingSink> {
public:
    using FrontBundle = std::function<std::optional<std::string>()>;

    /// `target` types into the front application; `front` tells which one that is; `lastTake`
    /// (shared with the command dispatcher's pastes; null: one of the take's own) what the last
    /// take put where, and when something else last may have reached a field.
    TakeTypingSink(std::shared_ptr<TypingSink> target, FrontBundle front,
                   std::shared_ptr<LastTake> lastTake = nullptr);
    TakeTypingSink(const TakeTypingSink&) = delete;
    TakeTypingSink& operator=(const TakeTypingSink&) = delete;

    void typeText(const std::string& text) override;
    void backspace(int count) override;

    /// Holds this take's events until `previous` settles; nothing is held when it has settled.
    void holdBehind(const std::shared_ptr<TakeTypingSink>& previous);
    /// The take has typed its last event: the take held behind it may type now.
    void settle();
    /// True while a newer take waits for this one (it has typed nothing yet).
    bool holdsNewerTake() const;
    /// True while this take waits for an older one.
    bool isHeld() const;
    /// True once the take has typed its last event.
    bool isSettled() const;

    /// True once an event was withheld because another application came to the front.
    bool lostApplication() const;
    /// What the take's events left in its application (its text, Backspaces applied).
    std::string deliveredText() const;
    /// The application the take types into; nullopt before its first event.
    std::optional<std::string> boundApplication() const;
    /// Whether Backspaces may take the take's text back: nothing but the take reached its field
    /// since its first key (no key of the user, no application came to the front, the take's
    /// application still in front, no event withheld). True for a take that typed nothing.
    bool mayRetract() const;

private:
    struct Event {
        std::string text;  // empty: a Backspace event of `count`
        int count = 0;
    };
    void send(Event event);
    void release();

    const std::shared_ptr<TypingSink> target;
    const FrontBundle front;
    const std::shared_ptr<LastTake> lastTake;
    mutable std::mutex lock;
    bool held = false;                       // guarded by lock
    bool settled = false;                    // guarded by lock
    std::vector<Event> heldEvents;           // guarded by lock
    std::weak_ptr<TakeTypingSink> newer;     // guarded by lock
    bool bound = false;                      // guarded by lock
    std::optional<std::string> application;  // guarded by lock
    bool lost = false;                       // guarded by lock
    std::vector<std::string> delivered;      // guarded by lock: characters in the application
    bool joinBlank = false;                  // guarded by lock: a blank before `delivered`
    LastTake::Entry joinedFrom;              // guarded by lock: the last take when this one began
    double firstEventUptime = 0;             // guarded by lock
    double lastEventUptime = 0;              // guarded by lock
};

}  // namespace qor
