#pragma once

#include "platform/tts_runtime/speech_model_runtime.h"

namespace qor::platform {

/// How to load a Qwen3-TTS model and its speech tokenizer.
struct Qwen3TTSLoadRequest {
    std::string modelRepoId;
    std::string tokenizerRepoId;
    std::optional<std::filesystem::path> cacheDir;  // none: the speech cache
    bool offline = false;                           // cache only, never the network
};

/// Sampling of one generation. Members carry the runtime's plain defaults.
struct Qwen3TTSSampling {
    double temperature = 0.9;
    int topK = 50;
    double topP = 1.0;
    double minP = 0.0;
    double repetitionPenalty = 1.05;
    int maxNewTokens = 4096;
    double endOfSpeechLogitBias = 0.0;

    bool operator==(const Qwen3TTSSampling&) const = default;
};

/// One generation: the text, its language, the speaker and the sampling.
struct Qwen3TTSRequest {
    std::string text;
    std::string language;
    std::string speaker;
    std::optional<std::string> instruction;  // a style instruction; none speaks plainly
    bool languageExplicit = true;            // false lets the model detect the language
    Qwen3TTSSampling sampling;
};

/// A loaded Qwen3-TTS custom-voice model, 24,000 Hz output.
/// Queue: the caller's serial synthesis queue.
class Qwen3TTSModel {
public:
    virtual ~Qwen3TTSModel() = default;
    virtual SpeechSamples generate(const Qwen3TTSRequest& request) = 0;
};

/// The Qwen3-TTS synthesiser on the MLX array library.
/// Queue: any caller; `loadPretrained` blocks until done.
class Qwen3TTSRuntime {
public:
    virtual ~Qwen3TTSRuntime() = default;
    virtual SpeechLoadResult<Qwen3TTSModel> loadPretrained(const Qwen3TTSLoadRequest& request,
                                                           const SpeechProgress& progress) = 0;
    /// Whether an online load can fetch a model that is not on this machine yet; when false,
    /// only a model already in a folder or the cache can load.
    virtual bool canDownload() const = 0;
};

}  // namespace qor::platform
