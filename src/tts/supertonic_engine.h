#pragma once

#include "tts/loaded_model.h"
#include "tts/tts_engine.h"

#include <memory>

namespace qor {

namespace platform {
class SupertonicModel;
}

/// The Supertonic voices (Core ML graphs with named voice styles, 44,100 Hz). Owned by the model
/// store, which drives its loading.
/// Queue: any (`model` is guarded by its own lock, held only to read or replace it, never during
/// a load or a synthesis).
class SupertonicEngine final : public TTSEngine {
public:
    static constexpr int kSampleRateHz = 44100;

    SupertonicEngine() = default;
    SupertonicEngine(const SupertonicEngine&) = delete;
    SupertonicEngine& operator=(const SupertonicEngine&) = delete;

    TTSEngineKind kind() const override { return TTSEngineKind::supertonic; }
    bool isLoaded() const override { return model.isPresent(); }
    /// Loads from the speech cache when the model is complete there, else lets the component
    /// fetch it into that cache. Runs on the model store's background task.
    std::optional<TTSEngineError> load(const TTSProgress& progress,
                                       const std::shared_ptr<TTSLoadCancellation>& cancellation) override;
    /// The language is checked before the model, so an unsupported language is reported even
    /// while unloaded. Runs on the synthesis queue.
    TTSSynthesis synthesize(const std::string& text, const std::string& voice, const std::string& lang) override;
    /// Drops the model (the store's delete).
    void unload() { model.set(nullptr); }

private:
    LoadedModel<platform::SupertonicModel> model;
};

}  // namespace qor
