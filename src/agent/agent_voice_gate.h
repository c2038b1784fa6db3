#pragma once

#include <mutex>
#include <string>

namespace qor {

/// How many agent notices are playing through the speakers and when the last one ended.
struct AgentVoiceGateState {
    int speakingCount = 0;
    double lastEndUptime = -1.0;  // negative while nothing has ended yet
    std::string line;              // the text of the latest line through the gate; empty until it plays
    double lineEndUptime = -1.0;   // when that line's sound ends, as known when it started playing
};

/// Closed while an agent notice plays through the speakers and for half a second after, so
/// the dictation core never takes the agent's own voice for the user's. It only counts; the
/// announcer decides when to close it.
/// Queue: any (guarded by lock).
class AgentVoiceGate final {
public:
    static constexpr double kHoldAfterEndSec = 0.5;
    /// The end of a line in which the user may already be answering it.
    static constexpr double kLastPartSec = 1.0;

    static AgentVoiceGate& shared();
    AgentVoiceGate() = default;
    AgentVoiceGate(const AgentVoiceGate&) = delete;
    AgentVoiceGate& operator=(const AgentVoiceGate&) = delete;

    /// Also forgets the line noted before: the new one is not known until it plays.
    void beginSpeaking();
    /// The line that began speaking now plays and ends `seconds` from now.
    void notePlaying(std::string text, double seconds);
    /// Never takes the count below 0; always moves the end time.
    void endSpeaking();
    [[nodiscard]] bool isBlocked() const;
    /// `text` is the latest line through the gate, and it is in its last second or has ended
    /// less than `kHoldAfterEndSec` ago: the gate is closed, but the user may be answering it.
    [[nodiscard]] bool inLastPartOf(const std::string& text) const;
    AgentVoiceGateState state() const;

private:
    mutable std::mutex lock;
    AgentVoiceGateState current;
};

}  // namespace qor
