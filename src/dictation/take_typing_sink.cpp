#include "dictation/take_typing_sink.h"

#include "dictation/char_class.h"
#include "settings/log_line.h"

namespace qor {

TakeTypingSink::TakeTypingSink(std::shared_ptr<TypingSink> target, FrontBundle front)
    : target(std::move(target)), front(std::move(front)) {}

void TakeTypingSink::typeText(const std::string& text) {
    if (text.empty()) return;
    send({text, 0});
}

void TakeTypingSink::backspace(int count) {
    if (count <= 0) return;
    send({std::string(), count});
}

void TakeTypingSink::send(const Event& event) {
    const std::optional<std::string> inFront = front ? front() : std::nullopt;
    bool firstLoss = false;
    {
        std::lock_guard guard(lock);
        if (held) {
            heldEvents.push_back(event);
            return;
        }
        if (lost) return;
        if (!bound) {
            bound = true;
            application = inFront;
        } else if (inFront != application) {
            lost = true;
            firstLoss = true;
        }
        if (!lost) {
            if (event.text.empty()) {
                for (int i = 0; i < event.count && !delivered.empty(); ++i) delivered.pop_back();
            } else {
                for (std::string& c : CharClass::characters(event.text)) delivered.push_back(std::move(c));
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

void TakeTypingSink::holdBehind(const std::shared_ptr<TakeTypingSink>& previous) {
    if (!previous || previous.get() == this) return;
    // Held before linked: the previous take may settle on its own queue at any moment, and its
    // release must then find this take held.
    {
        std::lock_guard guard(lock);
        held = true;
    }
    bool linked = false;
    {
        std::lock_guard guard(previous->lock);
        if (!previous->settled) {
            previous->newer = weak_from_this();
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
    for (const Event& event : events) send(event);
}

bool TakeTypingSink::holdsNewerTake() const {
    std::lock_guard guard(lock);
    return !settled && !newer.expired();
}

bool TakeTypingSink::isHeld() const {
    std::lock_guard guard(lock);
    return held;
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

}  // namespace qor
