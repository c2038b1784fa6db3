#include "dictation/take_typing_sink.h"

#include "dictation/char_class.h"
#include "platform/clock/clock.h"
#include "settings/log_line.h"

namespace qor {

namespace {

// Marks that hug the word before them: a take that opens with one goes on without a blank.
bool hugsWordBefore(char32_t c) {
    switch (c) {
        case U',': case U'.': case U';': case U':': case U'!': case U'?': case U')': case U']':
        case U'}': case U'%': case U'\'': case U'\u2019': case U'\u201D': case U'\u00BB': case U'\u2026':
        case U'\u3001': case U'\u3002': case U'\uFF0C': case U'\uFF0E': case U'\uFF01': case U'\uFF1F':
        case U'\uFF1A': case U'\uFF1B': case U'\uFF09': case U'\u300D': case U'\u300F': case U'\u3011':
            return true;
        default: return false;
    }
}

// Marks that open what follows them: no blank after one.
bool opensWordAfter(char32_t c) {
    switch (c) {
        case U'(': case U'[': case U'{': case U'\u201C': case U'\u2018': case U'\u00AB': case U'\u00BF':
        case U'\u00A1': case U'/':
            return true;
        default: return false;
    }
}

}  // namespace

TakeTypingSink::TakeTypingSink(std::shared_ptr<TypingSink> target, FrontBundle front, FieldActivityClock fieldActivity)
    : target(std::move(target)), front(std::move(front)), fieldActivity(std::move(fieldActivity)) {}

void TakeTypingSink::typeText(const std::string& text) {
    if (text.empty()) return;
    send({text, 0});
}

void TakeTypingSink::backspace(int count) {
    if (count <= 0) return;
    send({std::string(), count});
}

TakeTypingSink::Join TakeTypingSink::join() const {
    std::lock_guard guard(lock);
    return {application, delivered.empty() ? std::string() : delivered.back(), lastEventUptime, lost};
}

bool TakeTypingSink::needsJoinBlank(const Join& before, const std::optional<std::string>& inFront,
                                    const std::string& text) const {
    if (before.lost || !before.application || before.application != inFront) return false;
    if (before.lastCharacter.empty() || text.empty()) return false;
    // A key of the user or another application since the previous take's last key may have
    // moved the caret or typed a blank: the field is not known to end with that take's text.
    const double key = fieldActivity ? fieldActivity() : 0;
    if (key > 0 && key >= before.lastEventUptime) return false;
    const std::string first = CharClass::first(text);
    if (CharClass::isWhitespace(before.lastCharacter) || CharClass::isWhitespace(first)) return false;
    if (hugsWordBefore(CharClass::firstScalar(first)) ||
        opensWordAfter(CharClass::firstScalar(before.lastCharacter))) {
        return false;
    }
    return !CharClass::isWrittenWithoutBlanks(before.lastCharacter) && !CharClass::isWrittenWithoutBlanks(first);
}

void TakeTypingSink::send(Event event) {
    const std::optional<std::string> inFront = front ? front() : std::nullopt;
    std::shared_ptr<TakeTypingSink> before;
    {
        std::lock_guard guard(lock);
        if (held) {
            heldEvents.push_back(std::move(event));
            return;
        }
        if (lost) return;
        if (!bound) before = std::move(previous);
        previous.reset();
    }
    // Read before this take's lock is taken again: never two locks at once.
    const std::optional<Join> previousJoin = before ? std::optional<Join>(before->join()) : std::nullopt;
    const double now = platform::uptime();
    bool firstLoss = false;
    {
        std::lock_guard guard(lock);
        if (!bound) {
            bound = true;
            application = inFront;
            firstEventUptime = now;
            joinBlank = previousJoin && !event.text.empty() && needsJoinBlank(*previousJoin, inFront, event.text);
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
        }
    }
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
        previous = earlier;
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
        // A take that typed nothing leaves no text for a newer one to go on from; a held one
        // still needs its previous take when its events go out.
        if (!held) previous.reset();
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
    std::lock_guard guard(lock);
    if (settled) previous.reset();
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
    const double key = fieldActivity ? fieldActivity() : 0;
    std::lock_guard guard(lock);
    if (!bound) return true;
    if (lost || inFront != application) return false;
    return !(key > 0 && key >= firstEventUptime);
}

}  // namespace qor
