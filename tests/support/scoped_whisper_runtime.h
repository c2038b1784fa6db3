#pragma once

#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/whisper_runtime.h"

#include <memory>

namespace qor::testing {

/// Makes `runtime` the process's Whisper runtime for as long as it lives, then puts back the
/// one before (the Qwen3-ASR runtime stays as it is).
class ScopedWhisperRuntime final {
public:
    explicit ScopedWhisperRuntime(std::shared_ptr<platform::WhisperRuntime> runtime)
        : previous(platform::AsrRuntimes::installWhisper(std::move(runtime))) {}
    ~ScopedWhisperRuntime() { platform::AsrRuntimes::installWhisper(previous); }
    ScopedWhisperRuntime(const ScopedWhisperRuntime&) = delete;
    ScopedWhisperRuntime& operator=(const ScopedWhisperRuntime&) = delete;

    /// A build without whisper.cpp: every Whisper load is refused with `noInference`.
    static std::shared_ptr<platform::WhisperRuntime> withoutInference() {
        return platform::AsrRuntimes::whisperWithoutInference();
    }

private:
    std::shared_ptr<platform::WhisperRuntime> previous;
};

}  // namespace qor::testing
