#pragma once

#include "tts/tts_engine.h"

namespace qor {

/// The system voices, shaped like the model engines. The announcer speaks system voices itself
/// through the platform's speech synthesiser, so this engine never synthesises.
/// Queue: any (no state).
class SystemTTSEngine final : public TTSEngine {
public:
    TTSEngineKind kind() const override { return TTSEngineKind::system; }
    bool isLoaded() const override { return true; }
    /// Reports 1.0 and succeeds.
    std::optional<TTSEngineError> load(const TTSProgress& progress,
                                       const std::shared_ptr<TTSLoadCancellation>& cancellation) override;
    /// Always `liveOnly`.
    TTSSynthesis synthesize(const std::string& text, const std::string& voice, const std::string& lang) override;
};

}  // namespace qor
