#pragma once

#include "dictation/engines/engine_type.h"
#include "dictation/engines/stt_engine.h"

#include <memory>

namespace qor {

struct Settings;

/// Builds the engine of an engine type from the settings.
/// Queue: any (reads its arguments only).
namespace EngineFactory {

/// A new, not yet loaded engine; never fails. The vocabulary hint goes only to engines that
/// take a context; when a hint was built, one log line says whether it was applied.
/// `onProgress` reaches the on-device engines (the Qwen3-ASR load, the Whisper model download).
std::shared_ptr<STTEngine> make(EngineType type, const Settings& settings, EngineProgress onProgress = nullptr);

}  // namespace EngineFactory

}  // namespace qor
