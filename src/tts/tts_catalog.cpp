/*
 * Holds the fixed data on speech models and languages, and the two lookups that choose from it.
 * The specs feed the model list, which `spec` searches by engine kind; the language table feeds
 * `order`, which takes its table as an argument and so also works on another one. Each constant is
 * built on first use and never destroyed.
 */
#include "tts/tts_catalog.h"

#include <algorithm>

namespace qor {

const TTSModelSpec& TTSCatalog::supertonic() {
    // Allocated and deliberately not freed, so the reference stays valid even for code that runs
    // during static destruction at exit.
    static const TTSModelSpec* const spec = new TTSModelSpec{
        TTSEngineKind::supertonic,
        "brennholt/Supertonic-3-CoreML",
        {},
        "Supertonic 3",
        400'000'000,
        {"en", "ko", "ja", "es", "pt", "fr", "de", "ru", "vi", "hi", "ar", "it", "nl", "sv", "id", "tr", "pl"},
        {"F1", "F2", "F3", "F4", "F5", "M1", "M2", "M3", "M4", "M5"},
    };
    return *spec;
}

const TTSModelSpec& TTSCatalog::qwen3() {
    static const TTSModelSpec* const spec = new TTSModelSpec{
        TTSEngineKind::qwen3tts,
        "brennholt/Qwen3-TTS-12Hz-0.6B-CustomVoice-MLX-bf16",
        {"Qwen/Qwen3-TTS-Tokenizer-12Hz"},
        "Qwen3-TTS",
        2'500'000'000,
        {"zh", "en", "ja", "ko", "de", "fr", "ru", "pt", "es", "it"},
        {""},  // the speaker follows the language
    };
    return *spec;
}

const std::vector<TTSModelSpec>& TTSCatalog::models() {
    // The list holds copies of the two specs, so its elements are equal to `supertonic()` and
    // `qwen3()` but are not the same objects.
    static const std::vector<TTSModelSpec>* const all = new std::vector<TTSModelSpec>{supertonic(), qwen3()};
    return *all;
}

std::optional<TTSModelSpec> TTSCatalog::spec(TTSEngineKind kind) {
    for (const TTSModelSpec& model : models()) {
        if (model.kind == kind) return model;
    }
    return std::nullopt;
}

std::string TTSCatalog::qwen3Speaker(std::string_view lang) {
    if (lang == "ko") return "sohee";
    if (lang == "ja") return "ono_anna";
    if (lang == "zh") return "vivian";
    return "ryan";
}

const TTSLanguageDefaults::Table& TTSLanguageDefaults::table() {
    static const Table* const rows = [] {
        auto* built = new Table();
        // The same seventeen codes as in `supertonic().languages`; a code added only here would
        // put first a voice whose model does not list that language.
        for (const char* lang : {"ko", "en", "ja", "es", "pt", "fr", "de", "ru", "vi", "hi", "ar", "it", "nl", "sv",
                                 "id", "tr", "pl"}) {
            built->push_back({lang, {"supertonic:F1", "system"}});
        }
        built->push_back({"zh", {"qwen3tts:", "system"}});
        for (const char* lang : {"th", "yue", "ms"}) built->push_back({lang, {"system"}});
        return built;
    }();
    return *rows;
}

std::vector<std::string> TTSLanguageDefaults::order(std::string_view lang, const Table& table) {
    // The answer for a code without a row, such as "fi".
    std::vector<std::string> list{"system"};
    for (const auto& [code, choices] : table) {
        if (code == lang) {
            list = choices;
            break;
        }
    }
    // Keeps the system voice as a last resort: a row of only "supertonic:F1" yields
    // "supertonic:F1", "system".
    if (std::find(list.begin(), list.end(), "system") == list.end()) list.push_back("system");
    return list;
}

}  // namespace qor
