/*
 * Keeps a count of notices now speaking and the times at which sound ends, and works out from them
 * whether listening is closed. A notice runs through beginSpeaking, then notePlaying once its
 * sound starts, then endSpeaking.
 */
#include "agent/agent_voice_gate.h"

#include "platform/clock/clock.h"

#include <algorithm>

namespace qor {

AgentVoiceGate& AgentVoiceGate::shared() {
    static AgentVoiceGate* const instance = new AgentVoiceGate();
    return *instance;
}

void AgentVoiceGate::beginSpeaking() {
    std::lock_guard guard(lock);
    ++current.speakingCount;
    current.line.clear();
    current.lineEndUptime = -1.0;
}

void AgentVoiceGate::notePlaying(std::string text, double seconds) {
    const double now = platform::uptime();
    std::lock_guard guard(lock);
    current.line = std::move(text);
    current.lineEndUptime = now + seconds;
}

void AgentVoiceGate::endSpeaking() {
    const double now = platform::uptime();
    std::lock_guard guard(lock);
    // A surplus end must not leave -1 behind, or the next begin would only reach 0 and the gate
    // would stay open.
    current.speakingCount = std::max(current.speakingCount - 1, 0);
    current.lastEndUptime = now;
}

bool AgentVoiceGate::isBlocked() const {
    const double now = platform::uptime();
    std::lock_guard guard(lock);
    if (current.speakingCount > 0) return true;
    return current.lastEndUptime >= 0 && now - current.lastEndUptime < kHoldAfterEndSec;
}

bool AgentVoiceGate::inLastPartOf(const std::string& text) const {
    const double now = platform::uptime();
    std::lock_guard guard(lock);
    if (text.empty() || current.line != text) return false;
    // A 4 s line noted at 20.0 ends at 24.0, so this holds from 23.0 on; a line under 1 s
    // qualifies at once.
    if (current.speakingCount > 0) return current.lineEndUptime >= 0 && now >= current.lineEndUptime - kLastPartSec;
    return current.lastEndUptime >= 0 && now - current.lastEndUptime < kHoldAfterEndSec;
}

AgentVoiceGateState AgentVoiceGate::state() const {
    std::lock_guard guard(lock);
    return current;
}

}  // namespace qor
