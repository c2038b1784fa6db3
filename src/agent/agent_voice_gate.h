#pragma once

#include <mutex>

namespace qor {

/// How many agent notices are playing through the speakers and when the last one ended.
struct AgentVoiceGateState {
    int speakingCount = 0;
    double lastEndUptime = -1.0;  // negative while nothing has ended yet
};

/// Closed while an agent notice plays through the speakers and for half a second after, so
/// the dictation core never takes the agent's own voice for the user's. It only counts; the
/// announcer decides when to close it.
/// Queue: any (guarded by lock).
class AgentVoiceGate final {
public:
    static constexpr double kHoldAfterEndSec = 0.5;

    static AgentVoiceGate& shared();
    AgentVoiceGate() = default;
    AgentVoiceGate(const AgentVoiceGate&) = delete;
    AgentVoiceGate& operator=(const AgentVoiceGate&) = delete;

    void beginSpeaking();
    /// Never takes the count below 0; always moves the end time.
    void endSpeaking();
    [[nodiscard]] bool isBlocked() const;
    AgentVoiceGateState state() const;

private:
    mutable std::mutex lock;
    AgentVoiceGateState current;
};

}  // namespace qor
