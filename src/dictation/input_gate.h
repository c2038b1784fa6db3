#pragma once

#include <mutex>

namespace qor {

/// The push-to-talk key state (held, latched by a double press) and the call-word session (open,
/// last activity). Times are uptimes from the injectable clock, passed in by the caller.
/// Queue: any (guarded by lock): key presses arrive on main, per-block checks on
/// "com.velmora.qor.audio-io", the dictation gate on the final-pass tasks.
/// One per Coordinator.
class InputGate final {
public:
    InputGate() = default;
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    /// Records a key press at `now`; a press within `doubleTapWindow` seconds of the previous
    /// one flips the latch when `allowToggle`. Returns whether the latch flipped.
    bool pttDown(double now, double doubleTapWindow, bool allowToggle);
    void pttUp();
    /// Held or latched: audio reaches the detector in push-to-talk mode.
    bool pttActive() const;
    bool pttLatched() const;
    void resetPTT();

    void activateSession(double now);
    void noteActivity(double now);
    void deactivateSession();
    bool sessionActive() const;
    /// True when a session is open and more than `timeout` seconds passed since its last activity.
    bool isTimedOut(double now, double timeout) const;

private:
    mutable std::mutex lock;
    bool pttHeld = false;
    bool pttLatchedOn = false;
    bool sessionOpen = false;
    double lastActivity = 0;
    double lastPttDown = 0;  // 0: no press yet
};

}  // namespace qor
