#pragma once

#include "platform/tts_runtime/speech_model_runtime.h"
#include "tts/tts_catalog.h"
#include "tts/tts_engine.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace qor {

/// What both model engines do with their synthesiser components: forward progress fractions,
/// test a catalog language, and turn component results into engine results.
/// Queue: any.
namespace TTSEngineSupport {

inline platform::SpeechProgress forwarding(const TTSProgress& progress) {
    return [progress](double fraction, const std::string&) {
        if (progress) progress(fraction);
    };
}

inline bool speaks(const std::optional<TTSModelSpec>& spec, const std::string& lang) {
    return spec && spec->languages.contains(lang);
}

template <typename Model>
std::variant<std::shared_ptr<Model>, TTSEngineError> loaded(platform::SpeechLoadResult<Model> result) {
    if (auto* failure = std::get_if<platform::SpeechRuntimeError>(&result)) {
        return TTSEngineError::component(failure->description);
    }
    return std::get<std::shared_ptr<Model>>(std::move(result));
}

inline TTSSynthesis audio(platform::SpeechSamples samples, int sampleRateHz) {
    if (auto* failure = std::get_if<platform::SpeechRuntimeError>(&samples)) {
        return TTSEngineError::component(failure->description);
    }
    return TTSAudio{std::get<std::vector<float>>(std::move(samples)), sampleRateHz};
}

}  // namespace TTSEngineSupport

}  // namespace qor
