/*
 * Loads the Supertonic model, from a complete cached copy or through the runtime's own fetch, and
 * synthesises lines with it. Loading ends by storing the model in the lock-guarded holder, which
 * synthesis reads once per line; until then synthesis answers `notLoaded`.
 */
#include "tts/supertonic_engine.h"

#include "platform/speech/speech_synthesizer.h"
#include "platform/tts_runtime/speech_runtimes.h"
#include "platform/tts_runtime/supertonic_runtime.h"
#include "tts/tts_engine_support.h"
#include "tts/tts_model_store.h"

namespace qor {

using TTSEngineSupport::audio;
using TTSEngineSupport::forwarding;
using TTSEngineSupport::loaded;
using TTSEngineSupport::speaks;

std::optional<TTSEngineError> SupertonicEngine::load(const TTSProgress& progress,
                                                     const std::shared_ptr<TTSLoadCancellation>& cancellation) {
    if (isLoaded()) {
        if (progress) progress(1.0);
        return std::nullopt;
    }
    const std::string& repo = TTSCatalog::supertonic().modelId;
    const auto dir = TTSModelStore::cacheDir(repo);
    if (!dir) return TTSEngineError::component("speech model cache unavailable: " + repo);
    platform::SupertonicLoadRequest request;
    // The same id as the catalog's `modelId`, from which the cache folder above is derived; the
    // two must change together.
    request.repoId = "brennholt/Supertonic-3-CoreML";
    // A partial copy leaves `localPath` unset, so the runtime goes by the repository id instead of
    // opening a folder with entries missing.
    if (TTSModelStore::supertonicComplete(*dir)) request.localPath = *dir;
    request.offline = false;
    request.computeUnits = platform::ComputeUnits::all;
    auto result = loaded(platform::SpeechRuntimes::supertonic()->loadPretrained(request, forwarding(progress)));
    // Cancellation outranks both outcomes: the loaded model is released here without ever becoming
    // visible to `synthesize`.
    if (cancellation && cancellation->isCancelled()) return TTSEngineError::cancelled();
    if (auto* failure = std::get_if<TTSEngineError>(&result)) return *failure;
    model.set(std::get<std::shared_ptr<platform::SupertonicModel>>(std::move(result)));
    return std::nullopt;
}

TTSSynthesis SupertonicEngine::synthesize(const std::string& text, const std::string& voice, const std::string& lang) {
    if (!speaks(TTSCatalog::spec(kind()), lang)) return TTSEngineError::unsupportedLanguage(lang);
    // This reference keeps the model alive until the audio is made, even if `unload` runs
    // meanwhile.
    const std::shared_ptr<platform::SupertonicModel> current = model.get();
    if (!current) return TTSEngineError::notLoaded();
    return audio(current->synthesize(platform::SpeechText::sanitize(text), voice, lang), kSampleRateHz);
}

}  // namespace qor
