#pragma once

#include "tts/loaded_model.h"
#include "tts/tts_engine.h"

#include <memory>

namespace qor {

namespace platform {
class Qwen3TTSModel;
struct Qwen3TTSSampling;
}

/// The Qwen3-TTS voices (the 0.6B custom-voice model on MLX, 24,000 Hz). Owned by the model
/// store.
/// Queue: any (`model` is guarded by its own lock, held only to read or replace it).
class Qwen3TTSEngine final : public TTSEngine {
public:
    static constexpr int kSampleRateHz = 24000;
    static constexpr const char* kTokenizerRepoId = "Qwen/Qwen3-TTS-Tokenizer-12Hz";

    Qwen3TTSEngine() = default;
    Qwen3TTSEngine(const Qwen3TTSEngine&) = delete;
    Qwen3TTSEngine& operator=(const Qwen3TTSEngine&) = delete;

    TTSEngineKind kind() const override { return TTSEngineKind::qwen3tts; }
    bool isLoaded() const override { return model.isPresent(); }
    /// Loads offline exactly when both repositories are complete in the speech cache.
    std::optional<TTSEngineError> load(const TTSProgress& progress,
                                       const std::shared_ptr<TTSLoadCancellation>& cancellation) override;
    /// An empty voice speaks with the language's built-in speaker.
    TTSSynthesis synthesize(const std::string& text, const std::string& voice, const std::string& lang) override;
    void unload() { model.set(nullptr); }

    /// The sampling every line is generated with.
    static platform::Qwen3TTSSampling sampling();

private:
    LoadedModel<platform::Qwen3TTSModel> model;
};

}  // namespace qor
