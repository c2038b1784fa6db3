#pragma once

#include "platform/tts_runtime/qwen3_tts_runtime.h"
#include "platform/tts_runtime/supertonic_runtime.h"

#include <mutex>

namespace qor::platform {

/// The deterministic Supertonic synthesiser of this host. A model folder is usable when its
/// "tts.json" is a JSON object, it has the four graph packages and a "voice_styles" folder;
/// the voices are the names of the "*.json" files in "voice_styles". Without a local path an
/// online load runs the download a test installed (into the speech cache), and without one it
/// fails with one log line (this host has no model hub). Synthesis gives a tone of
/// `kSecondsPerChar` per character at 44,100 Hz whose pitch follows the voice; an unknown
/// voice fails. Every load and synthesis is recorded.
/// Queue: any (guarded by lock); models it loads share its state.
class ScriptedSupertonicRuntime final : public SupertonicRuntime {
public:
    static constexpr int kSampleRateHz = 44100;
    static constexpr double kSecondsPerChar = 0.05;
    /// Runs at the start of every load, on the loading thread (tests hold or observe loads).
    using LoadHook = std::function<void(const SupertonicLoadRequest&)>;

    struct SynthesisCall {
        std::string text;
        std::string voice;
        std::string lang;
    };
    struct State;

    ScriptedSupertonicRuntime();
    ScriptedSupertonicRuntime(const ScriptedSupertonicRuntime&) = delete;
    ScriptedSupertonicRuntime& operator=(const ScriptedSupertonicRuntime&) = delete;

    void setDownload(SpeechDownload download);
    void setLoadHook(LoadHook hook);
    std::vector<SupertonicLoadRequest> loadCalls() const;
    std::vector<SynthesisCall> synthesisCalls() const;

    SpeechLoadResult<SupertonicModel> loadPretrained(const SupertonicLoadRequest& request,
                                                     const SpeechProgress& progress) override;

private:
    std::shared_ptr<State> state;
};

/// The deterministic Qwen3-TTS synthesiser of this host. A repository folder is complete when it
/// holds "model.safetensors" and a "config.json" that is a JSON object; the model's speakers are
/// its config's "speakers" list (any speaker when it has none). An offline load reads the cache
/// only; an online one downloads what is missing through the installed download, else fails
/// with one log line. Generation gives a tone of `kSecondsPerChar` per character at 24,000 Hz.
/// Queue: any (guarded by lock).
class ScriptedQwen3TTSRuntime final : public Qwen3TTSRuntime {
public:
    static constexpr int kSampleRateHz = 24000;
    static constexpr double kSecondsPerChar = 0.05;
    using LoadHook = std::function<void(const Qwen3TTSLoadRequest&)>;
    struct State;

    ScriptedQwen3TTSRuntime();
    ScriptedQwen3TTSRuntime(const ScriptedQwen3TTSRuntime&) = delete;
    ScriptedQwen3TTSRuntime& operator=(const ScriptedQwen3TTSRuntime&) = delete;

    void setDownload(SpeechDownload download);
    void setLoadHook(LoadHook hook);
    std::vector<Qwen3TTSLoadRequest> loadCalls() const;
    std::vector<Qwen3TTSRequest> generateCalls() const;

    SpeechLoadResult<Qwen3TTSModel> loadPretrained(const Qwen3TTSLoadRequest& request,
                                                   const SpeechProgress& progress) override;

private:
    std::shared_ptr<State> state;
};

}  // namespace qor::platform
