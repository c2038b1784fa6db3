/*
 * Loads and runs the two model engines, Supertonic and Qwen3-TTS, on their runtime components, and
 * supplies the trivial load and refusing synthesize of the system engine. A load asks the runtime
 * for a model, discards it if the load was cancelled or failed, and otherwise publishes it through
 * set. A synthesis checks the language, copies the model pointer under the lock and runs on that
 * copy, so load has to succeed first. The shared state is each engine's model pointer, which
 * isLoaded, set and synthesize touch only with the lock held.
 */
#include "tts/qwen3_tts_engine.h"
#include "tts/supertonic_engine.h"
#include "tts/system_tts_engine.h"

#include "platform/speech/speech_synthesizer.h"
#include "platform/tts_runtime/qwen3_tts_runtime.h"
#include "platform/tts_runtime/speech_runtimes.h"
#include "platform/tts_runtime/supertonic_runtime.h"
#include "tts/tts_catalog.h"
#include "tts/tts_model_store.h"

namespace qor {

namespace {

// Adapts the engine's one-argument callback to the runtime's two-argument one by dropping the
// text. The callback is copied into the closure, and an empty one is tolerated, so callers may
// load without watching progress.
platform::SpeechProgress forwarding(const TTSProgress& progress) {
    return [progress](double fraction, const std::string&) {
        if (progress) progress(fraction);
    };
}

// A kind without a catalog entry speaks nothing; testing the optional first keeps the dereference
// valid.
bool speaks(const std::optional<TTSModelSpec>& spec, const std::string& lang) {
    return spec && spec->languages.contains(lang);
}

// Turns the runtime's either-model-or-error result into the engine's own variant. The error text
// passes through unchanged, and the model pointer is moved out only after the error case is ruled
// out.
template <typename Model>
std::variant<std::shared_ptr<Model>, TTSEngineError> loaded(platform::SpeechLoadResult<Model> result) {
    if (auto* failure = std::get_if<platform::SpeechRuntimeError>(&result)) {
        return TTSEngineError::component(failure->description);
    }
    return std::get<std::shared_ptr<Model>>(std::move(result));
}

// The runtime returns bare samples without a rate, so the caller passes the rate of its engine; a
// wrong one would change pitch and duration. At 24000, for instance, 48000 samples last two
// seconds.
TTSSynthesis audio(platform::SpeechSamples samples, int sampleRateHz) {
    if (auto* failure = std::get_if<platform::SpeechRuntimeError>(&samples)) {
        return TTSEngineError::component(failure->description);
    }
    return TTSAudio{std::get<std::vector<float>>(std::move(samples)), sampleRateHz};
}

}  // namespace

// System

std::optional<TTSEngineError> SystemTTSEngine::load(const TTSProgress& progress,
                                                    const std::shared_ptr<TTSLoadCancellation>&) {
    // There is nothing to load, so completion is reported at once for callers that wait for a
    // fraction of 1.
    if (progress) progress(1.0);
    return std::nullopt;
}

TTSSynthesis SystemTTSEngine::synthesize(const std::string&, const std::string&, const std::string&) {
    return TTSEngineError::liveOnly();
}

// Supertonic

bool SupertonicEngine::isLoaded() const {
    std::lock_guard guard(lock);
    return model != nullptr;
}

// Replaces the model under the lock, so that a concurrent isLoaded or synthesize sees either the
// old pointer or the new one.
void SupertonicEngine::set(std::shared_ptr<platform::SupertonicModel> newModel) {
    std::lock_guard guard(lock);
    model = std::move(newModel);
}

// Drops only the engine's own reference. A synthesis that has already copied the pointer keeps the
// model alive until it returns.
void SupertonicEngine::unload() { set(nullptr); }

std::optional<TTSEngineError> SupertonicEngine::load(const TTSProgress& progress,
                                                     const std::shared_ptr<TTSLoadCancellation>& cancellation) {
    // A second load keeps the present model and still reports 1.0, so the caller sees the same
    // ending as after a real load.
    if (isLoaded()) {
        if (progress) progress(1.0);
        return std::nullopt;
    }
    const std::string& repo = TTSCatalog::supertonic().modelId;
    const auto dir = TTSModelStore::cacheDir(repo);
    if (!dir) return TTSEngineError::component("speech model cache unavailable: " + repo);
    platform::SupertonicLoadRequest request;
    request.repoId = "brennholt/Supertonic-3-CoreML";
    // The local folder is handed over only when every required file exists in it; a partly filled
    // folder leaves localPath unset.
    if (TTSModelStore::supertonicComplete(*dir)) request.localPath = *dir;
    request.offline = false;
    request.computeUnits = platform::ComputeUnits::all;
    auto result = loaded(platform::SpeechRuntimes::supertonic()->loadPretrained(request, forwarding(progress)));
    // Tested before the failure and before set: a cancelled load reports cancelled even if the
    // component also failed, and its model is released instead of being published.
    if (cancellation && cancellation->isCancelled()) return TTSEngineError::cancelled();
    if (auto* failure = std::get_if<TTSEngineError>(&result)) return *failure;
    set(std::get<std::shared_ptr<platform::SupertonicModel>>(std::move(result)));
    return std::nullopt;
}

TTSSynthesis SupertonicEngine::synthesize(const std::string& text, const std::string& voice, const std::string& lang) {
    // The language is tested before the model, so an unsupported language gives that error even
    // when nothing is loaded.
    if (!speaks(TTSCatalog::spec(kind()), lang)) return TTSEngineError::unsupportedLanguage(lang);
    std::shared_ptr<platform::SupertonicModel> current;
    {
        // The lock covers just the pointer copy. Holding it through the synthesis would make
        // isLoaded and unload wait for the whole text.
        std::lock_guard guard(lock);
        current = model;
    }
    if (!current) return TTSEngineError::notLoaded();
    return audio(current->synthesize(platform::SpeechText::sanitize(text), voice, lang), kSampleRateHz);
}

// Qwen3-TTS

bool Qwen3TTSEngine::isLoaded() const {
    std::lock_guard guard(lock);
    return model != nullptr;
}

void Qwen3TTSEngine::set(std::shared_ptr<platform::Qwen3TTSModel> newModel) {
    std::lock_guard guard(lock);
    model = std::move(newModel);
}

void Qwen3TTSEngine::unload() { set(nullptr); }

// Sets these fields explicitly, so they do not depend on the struct's defaults. In the usual
// meaning of the terms, topP 1.0 and minP 0.0 remove no candidates, which leaves topK 50 as the
// limit on the choice.
platform::Qwen3TTSSampling Qwen3TTSEngine::sampling() {
    platform::Qwen3TTSSampling values;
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
    // Offline only when the model and tokenizer folders both hold their required files; if either
    // is incomplete, the runtime is allowed to go online.
    request.offline = TTSModelStore::qwen3Complete();
    auto result = loaded(platform::SpeechRuntimes::qwen3()->loadPretrained(request, forwarding(progress)));
    // As with Supertonic, cancellation wins over failure and is tested before the model is
    // published.
    if (cancellation && cancellation->isCancelled()) return TTSEngineError::cancelled();
    if (auto* failure = std::get_if<TTSEngineError>(&result)) return *failure;
    set(std::get<std::shared_ptr<platform::Qwen3TTSModel>>(std::move(result)));
    return std::nullopt;
}

TTSSynthesis Qwen3TTSEngine::synthesize(const std::string& text, const std::string& voice, const std::string& lang) {
    if (!speaks(TTSCatalog::spec(kind()), lang)) return TTSEngineError::unsupportedLanguage(lang);
    std::shared_ptr<platform::Qwen3TTSModel> current;
    {
        std::lock_guard guard(lock);
        current = model;
    }
    if (!current) return TTSEngineError::notLoaded();
    platform::Qwen3TTSRequest request;
    request.text = platform::SpeechText::sanitize(text);
    request.language = lang;
    // An empty voice falls back to the catalog's speaker for the language, so the request names a
    // speaker chosen for what is being spoken.
    request.speaker = voice.empty() ? TTSCatalog::qwen3Speaker(lang) : voice;
    request.instruction = std::nullopt;
    request.languageExplicit = true;
    request.sampling = sampling();
    return audio(current->generate(request), kSampleRateHz);
}

}  // namespace qor
