/*
 * Compares the language code with two special cases: "hi" and "th" name their own repository, "en"
 * gets the default model.
 */
#include "dictation/engines/language_models.h"

namespace qor {

LanguageModel LanguageModels::recommended(std::string_view language) {
    if (language == "hi") return {std::string("Velmora/whisper-hi"), "medium", true};
    if (language == "th") return {std::string("Velmora/whisper-th"), "large-v3", true};
    return {std::nullopt, std::string(defaultModel), false};
}

}  // namespace qor
