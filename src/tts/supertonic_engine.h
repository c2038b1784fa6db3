#pragma once

#include "tts/tts_engine.h"

#include <memory>
#include <mutex>

namespace qor {

namespace platform {
class SupertonicModel;
}

/// The Supertonic voices (Core ML graphs with named voice styles, 44,100 Hz). Owned by the model
/// store, which drives its loading.
/// Queue: any (guarded by lock: `model` is read and replaced under it, never held during a load
/// or a synthesis).
class SupertonicEngine final : public TTSEngine {
public:
    static constexpr int kSampleRateHz = 44100;

    SupertonicEngine() = default;
    SupertonicEngine(const SupertonicEngine&) = delete;
    SupertonicEngine& operator=(const SupertonicEngine&) = delete;

    TTSEngineKind kind() const override { return TTSEngineKind::supertonic; }
    bool isLoaded() const override;
    /// Loads from the speech cache when the model is complete there, else lets the component
    /// fetch it into that cache. Runs on the model store's background task.
    std::optional<TTSEngineError> load(const TTSProgress& progress,
                                       const std::shared_ptr<TTSLoadCancellation>& cancellation) override;
    /// The language is checked before the model, so an unsupported language is reported even
    /// while unloaded. Runs on the synthesis queue.
    TTSSynthesis synthesize(const std::string& text, const std::string& voice, const std::string& lang) override;
    /// Drops the model (the store's delete).
    void unload();

private:
    void set(std::shared_ptr<platform::SupertonicModel> newModel);

    mutable std::mutex lock;
    std::shared_ptr<platform::SupertonicModel> model;  // shared with a synthesis in flight
};

}  // namespace qor
