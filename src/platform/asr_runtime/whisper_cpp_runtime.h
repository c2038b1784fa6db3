#pragma once

#include "platform/asr_runtime/model_hub_download.h"
#include "platform/asr_runtime/whisper_runtime.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qor::platform {

/// The on-device Whisper runtime on whisper.cpp (CPU). `create` finds the model's ggml file in
/// the model-hub cache or fetches it from the hub (`ModelHubDownload`), checks a cached blob
/// against the SHA-256 it is named by (a blob that does not match is removed), loads it once
/// and hands out a recogniser that decodes on the global queues, each concurrent decode with
/// a decoding state of its own.
///
/// The cores this process may use are shared among the decodes that run at once: a decode takes
/// the cores the running ones leave, or an even share of them when they leave less. A decode
/// that a newer one made stale keeps its cores until it next looks at its flag: a decode
/// starting then waits for the stale ones to stop and takes their cores, instead of running
/// beside them on what they leave. whisper.cpp itself looks at the flag only between its encoder
/// and decoder steps; where ggml is linked in statically (`hasGraphAbort`), every step of its
/// computation graphs looks too, so a stale encoder stops at once rather than at its end.
/// Queue: any; `create` blocks the calling thread.
class WhisperCppRuntime final : public WhisperRuntime {
public:
    /// One decode's way to whisper.cpp (see `Options::onDecode`).
    struct DecodeEvent {
        enum class Kind { waitsForStale, starts };
        Kind kind = Kind::starts;
        std::size_t samples = 0;
        int threads = 0;  // starts: the threads whisper.cpp runs it on
        int beside = 0;   // the decodes running: stale ones (waitsForStale) or live ones (starts)
    };
    struct Options {
        std::optional<HubPlace> place;  // empty: the environment's (HF_HOME, HF_HUB_CACHE, HF_ENDPOINT, HF_HUB_OFFLINE)
        HubFetchOptions fetch;
        int maxThreads = 8;  // past some eight threads a decode gets no faster on a desktop CPU
        /// Hears each decode when it waits for stale ones and when it starts on its threads, on
        /// the decode's own thread (which it holds). For benchmarks and tests; empty in the
        /// application.
        std::function<void(const DecodeEvent&)> onDecode;
    };

    WhisperCppRuntime();
    explicit WhisperCppRuntime(Options options);

    AsrLoadResult<WhisperRecognizer> create(const WhisperModelConfig& config) override;

    /// Whether a decode's flag stops ggml's graphs on this thread between two of their steps.
    static bool hasGraphAbort();
    /// While it lives, ggml's graphs computed on this thread stop at their next step once `abort`
    /// is set (when `hasGraphAbort`). What a decode holds around whisper.cpp's call.
    class GraphAbortScope {
    public:
        explicit GraphAbortScope(const WhisperAbortFlag* abort);
        ~GraphAbortScope();
        GraphAbortScope(const GraphAbortScope&) = delete;
        GraphAbortScope& operator=(const GraphAbortScope&) = delete;

        /// Whether the flag stopped a graph on this thread since the scope began.
        bool stoppedAGraph() const;

    private:
        const WhisperAbortFlag* previous;
        bool previousStopped;
    };

private:
    Options options;
};

}  // namespace qor::platform
