#pragma once

#include "tts/tts_catalog.h"
#include "tts/tts_choice.h"
#include "tts/tts_model_state.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Where one line is spoken: a system voice (an empty identifier is the system's default voice
/// for the line's language), or a model engine with a voice and whether it is loaded already.
struct TTSRoute {
    enum class Kind { system, model };
    Kind kind = Kind::system;
    TTSEngineKind engine = TTSEngineKind::system;
    std::string voice;    // model voice (never empty for Supertonic), or the system voice identifier
    bool loaded = false;  // model routes: the model is loaded

    static TTSRoute system(std::string identifier) { return {Kind::system, TTSEngineKind::system, std::move(identifier), false}; }
    static TTSRoute model(TTSEngineKind engine, std::string voice, bool loaded) {
        return {Kind::model, engine, std::move(voice), loaded};
    }
    /// The system's default voice for the line's language.
    static TTSRoute defaultRoute() { return system(""); }

    bool operator==(const TTSRoute&) const = default;
};

/// The language guess of a text and the routing of a line to a voice. Pure functions.
/// Queue: any.
namespace TTSRouter {

/// The readiness test routing uses (the model store's `state`).
using StateTest = std::function<TTSModelState(TTSEngineKind)>;

/// The language to speak `text` in; `ui` is the interface language. One character of a script
/// decides (Hangul "ko", Kana "ja", Han the interface language when it is zh, yue or ja, else
/// "zh", Thai, Arabic, Devanagari), then Latin ("en" for interfaces in a non-Latin script, else
/// `ui`); an empty text or one without any of these scripts gives `ui`.
std::string language(std::string_view text, std::string_view ui);

/// The route of one line (`defaults` is `TTSLanguageDefaults::table()` in the application).
TTSRoute route(const TTSChoice& choice, std::string_view lang, const StateTest& state,
               const TTSLanguageDefaults::Table& defaults);

/// The model route of a model choice, nullopt when the model cannot speak `lang` or is not on
/// disk (downloading, failed, missing).
std::optional<TTSRoute> modelRoute(TTSEngineKind kind, std::string_view voice, std::string_view lang,
                                   const StateTest& state);

}  // namespace TTSRouter

}  // namespace qor
