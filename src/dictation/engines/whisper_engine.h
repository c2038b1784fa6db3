#pragma once

#include "dictation/engines/stt_engine.h"
#include "platform/asr_runtime/whisper_runtime.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The on-device Whisper recogniser. It fixes the decoding configuration, turns the vocabulary
/// hint into prompt tokens, reduces the recogniser's segments to one text and one confidence,
/// blanks a result that is most likely no speech, and offers keep-warm. Decodes are not
/// serialised: each runs in the recogniser beside the others (a keep-warm decode beside a
/// take's), and the engine's queue is free meanwhile. A decode that a newer one makes stale is
/// aborted rather than waited for: a final decode aborts the streaming passes and keep-warm
/// decodes still running, a pass aborts older passes and keep-warm decodes, and a final whose
/// caller gave up on it (`transcribeDetailedUnlessStale`) is aborted too. An aborted pass replies
/// an empty text, an aborted keep-warm false, an aborted final an error.
/// Queue: "com.velmora.qor.engine.whisper" (its own serial queue; all fields live there).
class WhisperEngine final : public STTEngine, public std::enable_shared_from_this<WhisperEngine> {
public:
    /// Stores the arguments (the prompt unchanged); no I/O. A null `runtime` uses the process's
    /// Whisper runtime. `onProgress` hears a model download (any thread).
    WhisperEngine(std::string modelName, std::optional<std::string> modelRepo, std::string language,
                  std::optional<std::string> vocabPrompt, std::shared_ptr<platform::WhisperRuntime> runtime = nullptr,
                  EngineProgress onProgress = nullptr);
    WhisperEngine(const WhisperEngine&) = delete;
    WhisperEngine& operator=(const WhisperEngine&) = delete;

    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override;
    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override;
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override;
    /// A stale `stale` aborts the decode on the recogniser, which replies an error.
    void transcribeDetailedUnlessStale(std::vector<float> audio, std::shared_ptr<const std::atomic<bool>> stale,
                                       platform::DispatchQueue& replyQueue, DetailedCompletion done) override;
    void setVocabPrompt(std::optional<std::string> prompt) override;
    void warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) override;
    void cancelLoad() override;
    /// Always "Whisper turbo", whatever model is loaded.
    std::string displayName() const override { return "Whisper turbo"; }

    const std::string& modelName() const { return engineModelName; }
    const std::optional<std::string>& modelRepo() const { return engineModelRepo; }

    /// The configuration of every decode of this engine, without prompt tokens.
    static platform::WhisperDecodingOptions decodingOptions(const std::string& language);

private:
    enum class DecodeKind { pass, final, warm };
    struct RunningDecode {
        std::uint64_t id = 0;
        DecodeKind kind = DecodeKind::final;
        std::shared_ptr<std::atomic<bool>> abort;
    };

    std::optional<EngineError> loadNow();
    void transcribeDetailedNow(std::vector<float> samples, DecodeKind kind, std::shared_ptr<const std::atomic<bool>> stale,
                               std::function<void(EngineResult<DetailedTranscript>)> reply);
    void warmupNow(double now, bool force, std::function<void(bool)> reply);
    std::optional<std::vector<int>> promptTokens() const;
    /// Registers a decode that starts now, aborting the running ones it makes stale.
    RunningDecode beginDecode(DecodeKind kind);
    void endDecode(std::uint64_t id);

    // Fixed at creation.
    const std::string engineModelName;
    const std::optional<std::string> engineModelRepo;
    const std::string language;
    const std::shared_ptr<platform::WhisperRuntime> runtime;
    const std::shared_ptr<platform::DispatchQueue> queue;
    const EngineProgress onProgress;
    // Set from any thread by `cancelLoad`, read by the runtime during a load.
    const std::shared_ptr<platform::HttpCancellation> loadCancellation;

    // Touched on `queue` only.
    std::shared_ptr<platform::WhisperRecognizer> recognizer;
    std::optional<std::string> vocabPrompt;
    bool isLoaded = false;
    std::optional<double> lastDecodeUptime;
    std::optional<double> lastWarmUptime;
    std::vector<RunningDecode> running;
    std::uint64_t nextDecodeId = 1;
};

}  // namespace qor
