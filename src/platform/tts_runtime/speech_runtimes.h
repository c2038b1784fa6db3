#pragma once

#include <memory>

namespace qor::platform {

class Qwen3TTSRuntime;
class SupertonicRuntime;

/// The speech-model runtimes the engines use. This host has no Core ML or MLX, so the defaults
/// are the deterministic stand-ins on the speech cache; tests install their own.
/// Queue: any (guarded by lock).
namespace SpeechRuntimes {

std::shared_ptr<SupertonicRuntime> supertonic();
std::shared_ptr<Qwen3TTSRuntime> qwen3();
/// Replaces the runtimes; nullptr restores that default.
void install(std::shared_ptr<SupertonicRuntime> supertonic, std::shared_ptr<Qwen3TTSRuntime> qwen3);

}  // namespace SpeechRuntimes

}  // namespace qor::platform
