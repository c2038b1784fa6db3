/*
 * Decides on a suggestion by tests in turn: a manual choice ends it, then the language and the
 * engine family must both fit, and last the language must not have been shown.
 */
#include "dictation/engines/engine_suggestion.h"

#include <algorithm>

namespace qor {

namespace {

bool isQwen3Family(EngineType type) {
    switch (type) {
    case EngineType::qwen3:
    case EngineType::qwen3Fast:
    case EngineType::velmoraV1:
    case EngineType::velmoraFast: return true;
    case EngineType::whisper:
    case EngineType::cloud: return false;
    }
    return false;
}

}  // namespace

bool EngineSuggestion::shouldSuggest(std::string_view language, EngineType engineType,
                                     const std::vector<std::string>& shown, bool manuallyChosen) {
    if (manuallyChosen) return false;
    const bool whisperBetter =
        std::find(whisperBetterLanguages.begin(), whisperBetterLanguages.end(), language) != whisperBetterLanguages.end();
    if (!whisperBetter || !isQwen3Family(engineType)) return false;
    // Whole codes are compared: "es" in `shown` silences "es" but leaves "pt" open.
    return std::find(shown.begin(), shown.end(), language) == shown.end();
}

}  // namespace qor
