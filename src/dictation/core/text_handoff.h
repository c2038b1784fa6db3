#pragma once

#include "dictation/engines/polish_engine.h"
#include "output/dispatch_outcome.h"
#include "output/user_dictionary.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor {

namespace platform {
class DispatchQueue;
}  // namespace platform
class CommandDispatcher;

/// A take's final text on its way to the dispatcher, with what its settings said when it was
/// handed over.
struct HandoffTake {
    std::string text;
    std::string language;
    UserDictionary::Map dictionary;
    bool beganInSession = false;  // the take began inside a call-word session
    std::optional<PolishEngine> polish;  // none: the text is not polished
    std::string polishPreset;            // settings `polishPreset` as stored, for the log
};

/// The batch final text's way to the dispatcher: the dispatcher accepts it (commands are queued
/// at once), a dictation text is cleaned, passed by the call-word gate and polished, then typed
/// by the dispatcher; the outcome goes to the poster's reply. The polish's HTTP call runs here,
/// never inside the dispatcher, so the dispatcher answers every other caller while it waits.
/// Made by the coordinator with the dispatcher, the clean-up and the gate; holds no coordinator.
/// Queue: "com.velmora.qor.handoff" (serial: texts reach the dispatcher in the order posted).
/// Shared: the queued work holds it weakly.
class TextHandoff final : public std::enable_shared_from_this<TextHandoff> {
public:
    /// The call-word gate of a cleaned text: the text to type, or none to type nothing.
    using Gate = std::function<std::optional<std::string>(const std::string& text, bool beganInSession)>;
    /// Replacement dictionary, output script and typography of a dictation text.
    using Clean = std::function<std::string(const std::string& text, const UserDictionary::Map& dictionary,
                                            const std::string& language)>;
    /// Runs on the hand-off queue once the dispatcher has the text.
    using Done = std::function<void(DispatchOutcome outcome)>;

    static std::shared_ptr<TextHandoff> create(std::shared_ptr<CommandDispatcher> dispatcher, Clean clean, Gate gate);
    ~TextHandoff();
    TextHandoff(const TextHandoff&) = delete;
    TextHandoff& operator=(const TextHandoff&) = delete;

    /// Queues `take`; returns at once. `done` is dropped with the hand-off.
    void post(HandoffTake take, Done done);

    /// The polished text, or `text` unchanged (the engine logs why); logs a rewrite.
    /// Blocks for at most the engine's time-out.
    static std::string polish(const PolishEngine& engine, const std::string& text, const std::string& presetName);

private:
    TextHandoff(std::shared_ptr<CommandDispatcher> dispatcher, Clean clean, Gate gate);
    DispatchOutcome run(const HandoffTake& take);

    const std::shared_ptr<CommandDispatcher> dispatcher;
    const Clean clean;
    const Gate gate;
    const std::shared_ptr<platform::DispatchQueue> handoffQueue;  // "com.velmora.qor.handoff"
};

}  // namespace qor
