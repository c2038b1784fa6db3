#include "dictation/take_typing_sink.h"

#include "dictation/char_class.h"
#include "platform/clock/clock.h"
#include "settings/log_line.h"

namespace qor {

TakeTypingSink::TakeTypingSink(std::shared_ptr<TypingSink> target, FrontBundle front,
                               std::shared_ptr<LastTake> lastTake)
    : target(std::move(target)),
      front(std::move(front)),
      lastTake(lastTake ? std::move(lastTake) : std::make_shared<LastTake>()) {}

void TakeTypingSink::typeText(const std::string& text) {
    if (text.empty()) return;
    send({text, 0});
}

void TakeTypingSink::backspace(int count) {
    if (count <= 0) return;
    send({std::string(), count});
}

void TakeTypingSink::send(Event event) {
    const std::optional<std::string> inFront = front ? front() : std::nullopt;
    bool first = false;
    {
        std::lock_guard guard(lock);
        if (held) {
            heldEvents.push_back(std::move(event));
            return;
        }
        if (lost) return;
        first = !bound;
    }
    // Read before this take's lock is taken again: never two locks at once.
    const LastTake::Entry before = first ? lastTake->current() : LastTake::Entry();
    const bool blank = first && !event.text.empty() && lastTake->blankBefore(inFront, event.text);
    const double now = platform::uptime();
    bool firstLoss = false;
    std::optional<LastTake::Entry> left;  // what the field ends with after this event
    {
        std::lock_guard guard(lock);
        if (!bound) {
            bound = true;
            application = inFront;
            firstEventUptime = now;
            joinedFrom = before;
            joinBlank = blank;
            if (joinBlank) event.text = " " + event.text;
        } else if (inFront != application) {
            lost = true;
            firstLoss = true;
        }
        if (!lost) {
            lastEventUptime = now;
            if (event.text.empty()) {
                const bool takesAll = joinBlank && event.count >= static_cast<int>(delivered.size());
                for (int i = 0; i < event.count && !delivered.empty(); ++i) delivered.pop_back();
                // Taking back all of the take's text takes back the blank that set it apart.
                if (takesAll) {
                    joinBlank = false;
                    event.count += 1;
                }
            } else {
                std::vector<std::string> characters = CharClass::characters(event.text);
                const std::size_t skip = delivered.empty() && joinBlank ? 1 : 0;
                for (std::size_t i = skip; i < characters.size(); ++i) delivered.push_back(std::move(characters[i]));
            }
            // All of the take's text taken back (its blank with it): the field ends as it did
            // before the take.
            left = delivered.empty() ? joinedFrom : LastTake::Entry{application, delivered.back(), now};
        }
    }
    if (left) lastTake->note(std::move(*left));
    if (firstLoss) {
        logLine("타이핑 대상 앱 변경(" + application.value_or("없음") + " → " + inFront.value_or("없음") +
                ") — 이 발화의 남은 입력 중단");
        return;
    }
    if (event.text.empty()) {
        target->backspace(event.count);
    } else {
        target->typeText(event.text);
    }
}

void TakeTypingSink::holdBehind(const std::shared_ptr<TakeTypingSink>& earlier) {
    if (!earlier || earlier.get() == this) return;
    // Held before linked: the previous take may settle on its own queue at any moment, and its
    // release must then find this take held.
    {
        std::lock_guard guard(lock);
        held = true;
    }
    bool linked = false;
    {
        std::lock_guard guard(earlier->lock);
        if (!earlier->settled) {
            earlier->newer = weak_from_this();
            linked = true;
        }
    }
    if (!linked) release();
}

void TakeTypingSink::settle() {
    std::shared_ptr<TakeTypingSink> next;
    {
        std::lock_guard guard(lock);
        if (settled) return;
        settled = true;
        next = newer.lock();
        newer.reset();
    }
    if (next) next->release();
}

void TakeTypingSink::release() {
    std::vector<Event> events;
    {
        std::lock_guard guard(lock);
        if (!held) return;
        held = false;
        events.swap(heldEvents);
    }
    if (!events.empty()) logLine("앞 발화 최종 입력 후 — 보류한 새 발화 입력 진행");
    for (Event& event : events) send(std::move(event));
}

bool TakeTypingSink::holdsNewerTake() const {
    std::lock_guard guard(lock);
    return !settled && !newer.expired();
}

bool TakeTypingSink::isHeld() const {
    std::lock_guard guard(lock);
    return held;
}

bool TakeTypingSink::isSettled() const {
    std::lock_guard guard(lock);
    return settled;
}

bool TakeTypingSink::lostApplication() const {
    std::lock_guard guard(lock);
    return lost;
}

std::string TakeTypingSink::deliveredText() const {
    std::lock_guard guard(lock);
    std::string text;
    for (const std::string& c : delivered) text += c;
    return text;
}

std::optional<std::string> TakeTypingSink::boundApplication() const {
    std::lock_guard guard(lock);
    return application;
}

bool TakeTypingSink::mayRetract() const {
    const std::optional<std::string> inFront = front ? front() : std::nullopt;
    const double key = lastTake->fieldActivityUptime();
    std::lock_guard guard(lock);
    if (!bound) return true;
    if (lost || inFront != application) return false;
    return !(key > 0 && key >= firstEventUptime);
}

}  // namespace qor
