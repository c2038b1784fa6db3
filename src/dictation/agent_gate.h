#pragma once

#include <optional>
#include <string>

namespace qor {

/// What the agent bridge answers at a speech start.
struct AgentUtteranceStart {
    bool capture = false;                      // the bridge will take this utterance's final text
    std::optional<std::string> previewTarget;  // present: the utterance answers an agent card
    // Not 0: the utterance began in the last second of the bridge's spoken question of this id,
    // so it may be that question's echo; the core hands it back with the final text.
    int questionTail = 0;

    bool operator==(const AgentUtteranceStart&) const = default;
};

/// What the dictation core asks of the agent bridge. The agent area implements it (its
/// `AgentBridge`) and the application hands it to the coordinator after launch.
/// Queue: any (the bridge guards itself); `blocksSpeechStart` and `beginUtterance` are called on
/// "com.velmora.qor.audio-io" at a speech start, one right after the other, `consumeFinal` on a
/// final pass.
class AgentGate {
public:
    virtual ~AgentGate() = default;

    /// False while the bridge is off; otherwise whether the agent's voice blocks dictation.
    virtual bool blocksSpeechStart() = 0;
    /// Called at every speech start that is not blocked.
    virtual AgentUtteranceStart beginUtterance() = 0;
    /// Whether a partial text may still become the spoken Codex prefix.
    virtual bool holdsPrefix(const std::string& text) = 0;
    /// Offers a final text with its utterance's `questionTail`; true when a consumer took it
    /// (it is then neither typed nor run).
    virtual bool consumeFinal(const std::string& text, int questionTail) = 0;
};

/// Where the level of a voice reply to an agent card goes (the answer-card centre).
/// Queue: "com.velmora.qor.audio-io", once per speaking block of a card reply; the
/// implementation posts to the main queue and never blocks.
class CardLevelSink {
public:
    virtual ~CardLevelSink() = default;

    /// The root mean square of one 64 ms block.
    virtual void voiceLevel(float level) = 0;
};

}  // namespace qor
