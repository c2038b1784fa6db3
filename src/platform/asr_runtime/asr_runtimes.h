#pragma once

#include <memory>

namespace qor::platform {

class Qwen3Runtime;
class WhisperRuntime;

/// The recogniser runtimes the engines use. This build has no Qwen3-ASR or Whisper inference,
/// so the defaults refuse every load with an `AsrRuntimeErrorKind::noInference` error (the
/// engine then reports itself not ready); tests install scripted runtimes in their place.
/// Queue: any (guarded by lock).
namespace AsrRuntimes {

std::shared_ptr<Qwen3Runtime> qwen3();
std::shared_ptr<WhisperRuntime> whisper();
/// Replaces the runtimes; nullptr restores that default.
void install(std::shared_ptr<Qwen3Runtime> qwen3, std::shared_ptr<WhisperRuntime> whisper);

}  // namespace AsrRuntimes

}  // namespace qor::platform
