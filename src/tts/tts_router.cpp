/*
 * Guesses the language of a text from the scripts in it and picks the voice route for one line. A
 * system or model choice is settled directly, while an automatic one walks the ordered entries for
 * the language until a model can serve it. Both model paths go through modelRoute, and the
 * system's default voice is the last resort when it yields nothing.
 */
#include "tts/tts_router.h"

#include "platform/text/text.h"

namespace qor {

namespace {

bool within(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Compares whole strings, so "ja-JP" would not match "ja".
bool isOneOf(std::string_view value, std::initializer_list<std::string_view> options) {
    for (std::string_view option : options) {
        if (value == option) return true;
    }
    return false;
}

}  // namespace

std::string TTSRouter::language(std::string_view text, std::string_view ui) {
    bool hangul = false, kana = false, han = false, thai = false, arabic = false, devanagari = false, latin = false;
    for (char32_t c : platform::Text::toUtf32(text)) {
        if (within(c, 0x1100, 0x11FF) || within(c, 0x3130, 0x318F) || within(c, 0xAC00, 0xD7A3)) hangul = true;
        else if (within(c, 0x3040, 0x30FF)) kana = true;
        else if (within(c, 0x4E00, 0x9FFF)) han = true;
        else if (within(c, 0x0E00, 0x0E7F)) thai = true;
        else if (within(c, 0x0600, 0x06FF)) arabic = true;
        else if (within(c, 0x0900, 0x097F)) devanagari = true;
        else if (within(c, 'A', 'Z') || within(c, 'a', 'z') || within(c, 0x00C0, 0x024F)) latin = true;
    }
    // Precedence decides, not position in the text. Kana is tested before Han because Japanese
    // mixes both: "東京タワー" gives "ja", while "東京" alone gives "zh" under an "en" interface.
    if (hangul) return "ko";
    if (kana) return "ja";
    if (han) return isOneOf(ui, {"zh", "yue", "ja"}) ? std::string(ui) : "zh";
    if (thai) return "th";
    if (arabic) return "ar";
    if (devanagari) return "hi";
    // "hello" gives "en" under a "ko" interface but "fr" under a "fr" one, since Latin letters
    // alone cannot tell those languages apart.
    if (latin) return isOneOf(ui, {"ko", "ja", "zh", "yue", "th", "ar", "hi", "ru"}) ? "en" : std::string(ui);
    return std::string(ui);
}

std::optional<TTSRoute> TTSRouter::modelRoute(TTSEngineKind kind, std::string_view voice, std::string_view lang,
                                              const StateTest& state) {
    const auto spec = TTSCatalog::spec(kind);
    if (!spec) return std::nullopt;
    if (!spec->languages.contains(std::string(lang))) return std::nullopt;
    // An empty test function counts as not on disk. The language check comes first, so `state` is
    // not called for a model that cannot speak `lang`.
    const TTSModelState readiness = state ? state(kind) : TTSModelState::notOnDisk();
    if (!readiness.isUsable()) return std::nullopt;
    std::string chosen(voice);
    // A voice passed in is kept as it is, without a look at the catalog's list. Only an empty one
    // is filled, for qwen3tts by language first, then with the first listed voice.
    if (chosen.empty() && kind == TTSEngineKind::qwen3tts) chosen = TTSCatalog::qwen3Speaker(lang);
    if (chosen.empty() && !spec->voices.empty()) chosen = spec->voices.front();
    return TTSRoute::model(kind, chosen, readiness.phase == TTSModelState::Phase::loaded);
}

TTSRoute TTSRouter::route(const TTSChoice& choice, std::string_view lang, const StateTest& state,
                          const TTSLanguageDefaults::Table& defaults) {
    switch (choice.kind) {
        case TTSChoice::Kind::system: return TTSRoute::system(choice.voice);
        case TTSChoice::Kind::model:
            // An explicit model that cannot serve the line falls back to the system's default
            // voice, not to another model.
            return modelRoute(choice.engine, choice.voice, lang, state).value_or(TTSRoute::defaultRoute());
        case TTSChoice::Kind::automatic: break;
    }
    for (const std::string& entry : TTSLanguageDefaults::order(lang, defaults)) {
        const TTSChoice candidate = TTSChoice::parse(entry == "system" ? std::string_view() : std::string_view(entry));
        // The first entry that is not a model choice ends the walk, so models listed after
        // "system" are not tried.
        if (candidate.kind != TTSChoice::Kind::model) return TTSRoute::defaultRoute();
        if (auto found = modelRoute(candidate.engine, candidate.voice, lang, state)) return *found;
    }
    return TTSRoute::defaultRoute();
}

}  // namespace qor
