/*
 * Converts the voice choice between its one-string saved form and its parts; both directions build
 * the engine prefix from `rawValue`, so they stay in step.
 */
#include "tts/tts_choice.h"

namespace qor {

TTSChoice TTSChoice::parse(std::string_view saved) {
    if (saved.empty()) return automatic();
    for (TTSEngineKind kind : {TTSEngineKind::supertonic, TTSEngineKind::qwen3tts}) {
        // The colon is part of the prefix: "supertonic" alone is a system identifier.
        const std::string prefix = std::string(rawValue(kind)) + ":";
        if (saved.substr(0, prefix.size()) == prefix) return model(kind, std::string(saved.substr(prefix.size())));
    }
    return system(std::string(saved));
}

std::string TTSChoice::saved() const {
    switch (kind) {
        case Kind::automatic: return "";
        case Kind::model: return std::string(rawValue(engine)) + ":" + voice;
        case Kind::system: return voice;
    }
    return "";
}

}  // namespace qor
