/*
 * Loads the Qwen3 speech model through the platform runtime and turns text into audio with it. A
 * load publishes the model into the shared holder only as its last step, and a synthesis takes its
 * own reference from there, so an unload or a new load never pulls the model from under a running
 * line. Failures come back as values.
 */
#include "tts/qwen3_tts_engine.h"

#include "platform/speech/speech_synthesizer.h"
#include "platform/tts_runtime/qwen3_tts_runtime.h"
#include "platform/tts_runtime/speech_runtimes.h"
#include "tts/tts_engine_support.h"
#include "tts/tts_model_store.h"

namespace qor {

using TTSEngineSupport::audio;
using TTSEngineSupport::forwarding;
using TTSEngineSupport::loaded;
using TTSEngineSupport::speaks;

platform::Qwen3TTSSampling Qwen3TTSEngine::sampling() {
    platform::Qwen3TTSSampling values;
    // By the usual meaning of these settings, topP 1.0 and minP 0.0 cut nothing, which leaves topK
    // as the limit on candidates.
    values.temperature = 0.9;
    values.topK = 50;
    values.topP = 1.0;
    values.minP = 0.0;
    values.repetitionPenalty = 1.05;
    values.maxNewTokens = 4096;
    values.endOfSpeechLogitBias = 0.0;
    return values;
}

std::optional<TTSEngineError> Qwen3TTSEngine::load(const TTSProgress& progress,
                                                   const std::shared_ptr<TTSLoadCancellation>& cancellation) {
    if (isLoaded()) {
        if (progress) progress(1.0);
        return std::nullopt;
    }
    platform::Qwen3TTSLoadRequest request;
    request.modelRepoId = TTSCatalog::qwen3().modelId;
    request.tokenizerRepoId = kTokenizerRepoId;
    request.offline = TTSModelStore::qwen3Complete();
    auto result = loaded(platform::SpeechRuntimes::qwen3()->loadPretrained(request, forwarding(progress)));
    // Looked at once the runtime has returned, and before the failure: a cancelled load reports
    // `cancelled` even if it also failed, and a model that did load is dropped unpublished.
    if (cancellation && cancellation->isCancelled()) return TTSEngineError::cancelled();
    if (auto* failure = std::get_if<TTSEngineError>(&result)) return *failure;
    model.set(std::get<std::shared_ptr<platform::Qwen3TTSModel>>(std::move(result)));
    return std::nullopt;
}

TTSSynthesis Qwen3TTSEngine::synthesize(const std::string& text, const std::string& voice, const std::string& lang) {
    if (!speaks(TTSCatalog::spec(kind()), lang)) return TTSEngineError::unsupportedLanguage(lang);
    const std::shared_ptr<platform::Qwen3TTSModel> current = model.get();
    if (!current) return TTSEngineError::notLoaded();
    platform::Qwen3TTSRequest request;
    request.text = platform::SpeechText::sanitize(text);
    request.language = lang;
    // For example, an empty voice with "ja" becomes "ono_anna"; a named voice is passed on
    // unchecked.
    request.speaker = voice.empty() ? TTSCatalog::qwen3Speaker(lang) : voice;
    request.instruction = std::nullopt;
    request.languageExplicit = true;
    request.sampling = sampling();
    return audio(current->generate(request), kSampleRateHz);
}

}  // namespace qor
