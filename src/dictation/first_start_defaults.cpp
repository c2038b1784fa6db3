/*
 * Fills a settings record for a first start from the preferred language identifiers and the kind
 * of on-device recogniser. `apply` drives it: each identifier is cut to its language part and
 * looked up among the recognition languages, and the resulting code then selects the call-word
 * phrases. The engine choice depends only on the recogniser argument. Nothing is kept between
 * calls, and the result goes straight into the caller's record.
 */
#include "dictation/first_start_defaults.h"

#include "dictation/engines/engine_type.h"
#include "dictation/engines/language_models.h"
#include "settings/language_options.h"
#include "settings/settings.h"

#include <array>

namespace qor::FirstStartDefaults {

namespace {

// The views point at string literals, so copies of an entry stay valid for the whole run.
struct LanguageCallWords {
    std::string_view code;
    CallWords words;
};

// Two short phrases per language that ordinary dictation seldom begins with; Korean keeps the
// record's own defaults.
constexpr std::array<LanguageCallWords, 21> kCallWords = {{
    {"ko", {"입력 시작", "입력 끝"}},
    {"en", {"begin dictation", "end dictation"}},
    {"ja", {"音声入力開始", "音声入力終了"}},
    {"zh", {"开始输入", "结束输入"}},
    {"es", {"empezar dictado", "terminar dictado"}},
    {"fr", {"commencer la dictée", "terminer la dictée"}},
    {"de", {"Diktat beginnen", "Diktat Ende"}},
    {"pt", {"iniciar ditado", "terminar ditado"}},
    {"ru", {"начать диктовку", "закончить диктовку"}},
    {"ar", {"ابدأ الإملاء", "أنهِ الإملاء"}},
    {"hi", {"डिक्टेशन शुरू", "डिक्टेशन खत्म"}},
    {"vi", {"bắt đầu đọc", "kết thúc đọc"}},
    {"th", {"เริ่มพิมพ์เสียง", "จบพิมพ์เสียง"}},
    {"yue", {"開始輸入", "結束輸入"}},
    {"it", {"inizia dettatura", "fine dettatura"}},
    {"nl", {"begin dicteren", "stop dicteren"}},
    {"sv", {"börja diktera", "sluta diktera"}},
    {"id", {"mulai dikte", "selesai dikte"}},
    {"tr", {"dikte başlat", "dikte bitir"}},
    {"ms", {"mula imlak", "tamat imlak"}},
    {"pl", {"zacznij dyktowanie", "koniec dyktowania"}},
}};

/// "pt_BR.UTF-8" → "pt"; "zh-Hant-HK" → "zh"; lower case.
std::string languagePart(std::string_view identifier) {
    // Only ASCII capitals are folded, so the result doesn't depend on the process locale. An
    // identifier without a separator is used whole: "C.UTF-8" and "C" both give "c".
    std::string code;
    for (char c : identifier) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return code;
}

// The comparison is exact, so the code must already be cut and lower-cased by `languagePart`.
bool isRecognitionLanguage(std::string_view code) {
    for (const LanguageOption& option : kLanguageOptions) {
        if (option.code == code) return true;
    }
    return false;
}

}  // namespace

std::string recognitionLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& identifier : preferred) {
        const std::string code = languagePart(identifier);
        // The order of preference decides: the first identifier with a match wins, and later ones
        // are not looked at.
        if (isRecognitionLanguage(code)) return code;
    }
    return "en";
}

std::optional<CallWords> callWords(std::string_view language) {
    for (const LanguageCallWords& entry : kCallWords) {
        if (entry.code == language) return entry.words;
    }
    return std::nullopt;
}

void apply(Settings& settings, const std::vector<std::string>& preferred, OnDeviceRecogniser onDevice) {
    settings.language = recognitionLanguage(preferred);
    // A language without an entry leaves the call words already in `settings` untouched.
    if (const auto words = callWords(settings.language)) {
        settings.callWord = std::string(words->start);
        settings.callStopWord = std::string(words->stop);
    }
    switch (onDevice) {
        case OnDeviceRecogniser::whisper:
            settings.engineType = std::string(rawValue(EngineType::whisper));
            settings.whisperModel = std::string(LanguageModels::defaultModel);
            // The default model must not stay paired with a repository set for another model.
            settings.whisperModelRepo.reset();
            break;
        case OnDeviceRecogniser::qwen3: break;
        case OnDeviceRecogniser::none:
            settings.engineType = std::string(rawValue(EngineType::cloud));
            settings.cloudEngineEnabled = true;
            break;
    }
}

}  // namespace qor::FirstStartDefaults
