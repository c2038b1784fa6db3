/*
 * Stands in for the system voices behind the common engine interface: loading finishes at once,
 * and synthesis is refused with an error value.
 */
#include "tts/system_tts_engine.h"

namespace qor {

std::optional<TTSEngineError> SystemTTSEngine::load(const TTSProgress& progress,
                                                    const std::shared_ptr<TTSLoadCancellation>&) {
    if (progress) progress(1.0);
    return std::nullopt;
}

TTSSynthesis SystemTTSEngine::synthesize(const std::string&, const std::string&, const std::string&) {
    return TTSEngineError::liveOnly();
}

}  // namespace qor
