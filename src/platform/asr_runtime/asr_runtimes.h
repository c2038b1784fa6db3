#pragma once

#include <memory>

namespace qor::platform {

class Qwen3Runtime;
class WhisperRuntime;

/// The recogniser runtimes the engines use. Whisper runs on whisper.cpp when the build has it
/// (else, like Qwen3-ASR, which has no runtime here, it refuses every load with an
/// `AsrRuntimeErrorKind::noInference` error and the engine reports itself not ready); tests
/// install scripted runtimes or a whisper.cpp runtime on a stand-in hub in their place.
/// Queue: any (guarded by lock).
namespace AsrRuntimes {

std::shared_ptr<Qwen3Runtime> qwen3();
std::shared_ptr<WhisperRuntime> whisper();
/// A Whisper runtime that refuses every load with `noInference`: what a build without
/// whisper.cpp has (tests of that build's behaviour install it).
std::shared_ptr<WhisperRuntime> whisperWithoutInference();
/// Replaces the Whisper runtime alone (nullptr restores its default); returns the one it
/// replaced, null when the default had not been made yet.
std::shared_ptr<WhisperRuntime> installWhisper(std::shared_ptr<WhisperRuntime> whisper);
/// Replaces the runtimes; nullptr restores that default.
void install(std::shared_ptr<Qwen3Runtime> qwen3, std::shared_ptr<WhisperRuntime> whisper);

}  // namespace AsrRuntimes

}  // namespace qor::platform
