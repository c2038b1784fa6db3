#pragma once

#include "tts/tts_engine.h"

#include <string>
#include <string_view>

namespace qor {

/// The user's saved voice choice (the agent settings' `voiceID`): automatic, a model engine
/// with a voice of it (possibly empty), or a system voice by its identifier.
struct TTSChoice {
    enum class Kind { automatic, model, system };
    Kind kind = Kind::automatic;
    TTSEngineKind engine = TTSEngineKind::system;  // model choices only
    std::string voice;                             // model voice name, or the system voice identifier

    static TTSChoice automatic() { return {}; }
    static TTSChoice model(TTSEngineKind engine, std::string voice) { return {Kind::model, engine, std::move(voice)}; }
    static TTSChoice system(std::string identifier) { return {Kind::system, TTSEngineKind::system, std::move(identifier)}; }

    /// "" is automatic; "supertonic:" or "qwen3tts:" followed by a voice name is a model choice
    /// (the rest may be empty); anything else is a system voice identifier, taken whole.
    static TTSChoice parse(std::string_view saved);
    /// The saved string form (the inverse of `parse`).
    std::string saved() const;

    bool operator==(const TTSChoice&) const = default;
};

}  // namespace qor
