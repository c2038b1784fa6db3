/*
 * Holds the push-to-talk state and the call-word session, two independent sets of fields behind
 * one mutex. Presses and activity store the caller's times, and the queries compare against them.
 */
#include "dictation/input_gate.h"

namespace qor {

bool InputGate::pttDown(double now, double doubleTapWindow, bool allowToggle) {
    std::lock_guard guard(lock);
    bool flipped = false;
    // With a window of 0.4, presses at 10.0 and 10.3 flip the latch; at 10.0 and 10.5 they don't.
    // The zero check keeps a first press from counting as a second.
    if (allowToggle && lastPttDown > 0 && now - lastPttDown <= doubleTapWindow) {
        pttLatchedOn = !pttLatchedOn;
        flipped = true;
    }
    // The flipping press is itself recorded, so a third quick press flips the latch back.
    pttHeld = true;
    lastPttDown = now;
    return flipped;
}

void InputGate::pttUp() {
    std::lock_guard guard(lock);
    // The latch survives the release, so `pttActive` can stay true.
    pttHeld = false;
}

bool InputGate::pttActive() const {
    std::lock_guard guard(lock);
    return pttHeld || pttLatchedOn;
}

bool InputGate::pttLatched() const {
    std::lock_guard guard(lock);
    return pttLatchedOn;
}

void InputGate::resetPTT() {
    std::lock_guard guard(lock);
    pttHeld = false;
    pttLatchedOn = false;
    lastPttDown = 0;
}

void InputGate::activateSession(double now) {
    std::lock_guard guard(lock);
    sessionOpen = true;
    lastActivity = now;
}

void InputGate::noteActivity(double now) {
    std::lock_guard guard(lock);
    lastActivity = now;
}

void InputGate::deactivateSession() {
    std::lock_guard guard(lock);
    sessionOpen = false;
}

bool InputGate::sessionActive() const {
    std::lock_guard guard(lock);
    return sessionOpen;
}

bool InputGate::isTimedOut(double now, double timeout) const {
    std::lock_guard guard(lock);
    // A closed session never times out, however old its last activity.
    return sessionOpen && now - lastActivity > timeout;
}

}  // namespace qor
