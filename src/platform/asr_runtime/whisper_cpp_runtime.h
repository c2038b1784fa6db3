#pragma once

#include "platform/asr_runtime/model_hub_download.h"
#include "platform/asr_runtime/whisper_runtime.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qor::platform {

/// The on-device Whisper runtime on whisper.cpp (CPU). `create` finds the model's ggml file in
/// the model-hub cache or fetches it from the hub (`ModelHubDownload`), checks a cached blob
/// against the SHA-256 it is named by (a blob that does not match is removed), loads it once
/// and hands out a recogniser that decodes on the global queues, each concurrent decode with
/// a decoding state of its own.
/// Queue: any; `create` blocks the calling thread.
class WhisperCppRuntime final : public WhisperRuntime {
public:
    struct Options {
        std::optional<HubPlace> place;  // empty: the environment's (HF_HOME, HF_HUB_CACHE, HF_ENDPOINT, HF_HUB_OFFLINE)
        HubFetchOptions fetch;
        int maxThreads = 8;  // past some eight threads a decode gets no faster on a desktop CPU
    };

    WhisperCppRuntime();
    explicit WhisperCppRuntime(Options options);

    AsrLoadResult<WhisperRecognizer> create(const WhisperModelConfig& config) override;

private:
    Options options;
};

}  // namespace qor::platform
