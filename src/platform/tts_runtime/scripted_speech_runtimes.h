#pragma once

#include "platform/tts_runtime/qwen3_tts_runtime.h"
#include "platform/tts_runtime/supertonic_runtime.h"

#include <mutex>

namespace qor::platform {

/// What one synthesis of the Supertonic stand-in was asked for.
struct SupertonicSynthesisCall {
    std::string text;
    std::string voice;
    std::string lang;
};

/// The recording both stand-in synthesisers share: the download and load hook a test installs,
/// and every load request and synthesis call, shared with the models a runtime loads.
/// Queue: any (guarded by lock).
template <typename Request, typename Call>
class ScriptedSpeechRecord {
public:
    /// Runs at the start of every load, on the loading thread (tests hold or observe loads).
    using LoadHook = std::function<void(const Request&)>;

    struct Shared {
        mutable std::mutex lock;
        SpeechDownload download;
        LoadHook hook;
        std::vector<Request> loads;
        std::vector<Call> calls;

        void record(Call call) {
            std::lock_guard guard(lock);
            calls.push_back(std::move(call));
        }
    };

    void setDownload(SpeechDownload download) {
        std::lock_guard guard(shared->lock);
        shared->download = std::move(download);
    }
    void setLoadHook(LoadHook hook) {
        std::lock_guard guard(shared->lock);
        shared->hook = std::move(hook);
    }
    /// Whether a download is installed (without one this host has no model hub).
    bool hasDownload() const {
        std::lock_guard guard(shared->lock);
        return static_cast<bool>(shared->download);
    }
    std::vector<Request> loadCalls() const {
        std::lock_guard guard(shared->lock);
        return shared->loads;
    }

protected:
    std::vector<Call> recordedCalls() const {
        std::lock_guard guard(shared->lock);
        return shared->calls;
    }
    /// Records a load and runs the hook (outside the lock); the download to use.
    SpeechDownload beginLoad(const Request& request) {
        SpeechDownload download;
        LoadHook hook;
        {
            std::lock_guard guard(shared->lock);
            shared->loads.push_back(request);
            download = shared->download;
            hook = shared->hook;
        }
        if (hook) hook(request);
        return download;
    }

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

/// The deterministic Supertonic synthesiser of this host. A model folder is usable when its
/// "tts.json" is a JSON object, it has the four graph packages and a "voice_styles" folder;
/// the voices are the names of the "*.json" files in "voice_styles". Without a local path an
/// online load runs the download a test installed (into the speech cache), and without one it
/// fails with one log line (this host has no model hub). Synthesis gives a tone of
/// `kSecondsPerChar` per character at 44,100 Hz whose pitch follows the voice; an unknown
/// voice fails. Every load and synthesis is recorded.
/// Queue: any (guarded by lock); models it loads share its state.
class ScriptedSupertonicRuntime final : public SupertonicRuntime,
                                        public ScriptedSpeechRecord<SupertonicLoadRequest, SupertonicSynthesisCall> {
public:
    static constexpr int kSampleRateHz = 44100;
    static constexpr double kSecondsPerChar = 0.05;

    ScriptedSupertonicRuntime() = default;
    ScriptedSupertonicRuntime(const ScriptedSupertonicRuntime&) = delete;
    ScriptedSupertonicRuntime& operator=(const ScriptedSupertonicRuntime&) = delete;

    std::vector<SupertonicSynthesisCall> synthesisCalls() const { return recordedCalls(); }

    SpeechLoadResult<SupertonicModel> loadPretrained(const SupertonicLoadRequest& request,
                                                     const SpeechProgress& progress) override;
    bool canDownload() const override { return hasDownload(); }
};

/// The deterministic Qwen3-TTS synthesiser of this host. A repository folder is complete when it
/// holds "model.safetensors" and a "config.json" that is a JSON object; the model's speakers are
/// its config's "speakers" list (any speaker when it has none). An offline load reads the cache
/// only; an online one downloads what is missing through the installed download, else fails
/// with one log line. Generation gives a tone of `kSecondsPerChar` per character at 24,000 Hz.
/// Queue: any (guarded by lock).
class ScriptedQwen3TTSRuntime final : public Qwen3TTSRuntime,
                                      public ScriptedSpeechRecord<Qwen3TTSLoadRequest, Qwen3TTSRequest> {
public:
    static constexpr int kSampleRateHz = 24000;
    static constexpr double kSecondsPerChar = 0.05;

    ScriptedQwen3TTSRuntime() = default;
    ScriptedQwen3TTSRuntime(const ScriptedQwen3TTSRuntime&) = delete;
    ScriptedQwen3TTSRuntime& operator=(const ScriptedQwen3TTSRuntime&) = delete;

    std::vector<Qwen3TTSRequest> generateCalls() const { return recordedCalls(); }

    SpeechLoadResult<Qwen3TTSModel> loadPretrained(const Qwen3TTSLoadRequest& request,
                                                   const SpeechProgress& progress) override;
    bool canDownload() const override { return hasDownload(); }
};

}  // namespace qor::platform
