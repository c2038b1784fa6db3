#pragma once

#include "dictation/engines/cloud_error.h"
#include "dictation/engines/stt_engine.h"
#include "platform/http/http_client.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor {

class WhisperEngine;

namespace platform {
class WhisperRuntime;
}

/// The recogniser of an OpenAI-compatible server: each utterance goes as a WAV file to the
/// server's transcription endpoint with the user's key, and the reply's text comes back. When
/// the cloud call fails for any reason, the same audio is transcribed on the machine with the
/// default Whisper model, built at the first failure and kept for the engine's life. A build
/// without on-device inference has nothing to fall back to: a request that failed on the way
/// (no connection, a time-out) or at the server (a 5xx status) is sent once more after
/// `Options::retryPauseSec`, and a take that still fails ends with the cause itself.
/// Queue: "com.velmora.qor.engine.cloud" (its own serial queue; all fields live there). A
/// request blocks that queue while it runs.
class CloudOpenAIEngine final : public STTEngine, public std::enable_shared_from_this<CloudOpenAIEngine> {
public:
    /// A new random UUID in canonical upper-case form (36 characters).
    using UUIDSource = std::function<std::string()>;

    struct Options {
        platform::HttpClientOptions http{60.0, 120.0};
        UUIDSource uuid;                                          // empty: random
        std::shared_ptr<platform::WhisperRuntime> fallbackRuntime;  // null: the process's runtime
        double retryPauseSec = 1.5;  // before the one repeat of a failed request, on the engine's clock
    };

    /// Stores the normalised base URL (the trimmed text when it has no normal form); the model,
    /// language and prompt unchanged. No I/O.
    CloudOpenAIEngine(std::string baseURL, std::string model, std::string language,
                      std::optional<std::string> vocabPrompt, Options options);
    CloudOpenAIEngine(std::string baseURL, std::string model, std::string language,
                      std::optional<std::string> vocabPrompt);
    CloudOpenAIEngine(const CloudOpenAIEngine&) = delete;
    CloudOpenAIEngine& operator=(const CloudOpenAIEngine&) = delete;

    /// Checks that the base URL is usable and a key is stored; no network traffic.
    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override;
    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override;
    /// The cloud's text without confidence, or the on-device fallback's result.
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override;
    void setVocabPrompt(std::optional<std::string> prompt) override;
    /// The `cloudTitle` UI text.
    std::string displayName() const override;

    const std::string& baseURL() const { return engineBaseURL; }

    /// "zh" for "yue"; every other code unchanged.
    static std::string apiLanguageCode(std::string_view language);
    /// The multipart form body: the WAV file part, then "model", "language" (when not empty),
    /// "prompt" (when set and not empty) and "response_format".
    static std::string multipartBody(std::string_view boundary, std::string_view wav, std::string_view model,
                                     std::string_view language, const std::optional<std::string>& prompt);
    /// The Error of a failed load as the engine interface carries it.
    static EngineError engineError(const CloudError& error);

private:
    struct NetworkFailure {
        std::string description;
        bool redirectRefused = false;  // the server sent the request on to a URL the policy refuses
        bool closed = false;           // the server took the request and closed the connection without a reply
    };
    using CloudOutcome = std::variant<std::string, CloudError, NetworkFailure>;

    std::optional<CloudError> checkReady() const;
    /// The transcription request, or why none can be made (bad URL, no key).
    std::variant<platform::HttpRequest, CloudError> makeRequest(std::span<const float> samples) const;
    static CloudOutcome readResponse(const platform::HttpResult& result);
    void transcribeDetailedNow(std::vector<float> samples, platform::DispatchQueue& replyQueue,
                               DetailedCompletion done, int attempt = 0);
    /// On the engine's queue: the transcript, or the on-device fallback for any failure; without
    /// one, the repeat of a transient failure (`attempt` 0) or the failure's own cause.
    void finishTranscription(CloudOutcome outcome, std::vector<float> samples, platform::DispatchQueue& replyQueue,
                             DetailedCompletion done, int attempt = 0);
    bool hasOnDeviceFallback() const;
    /// The failure as the user reads it (the interface language).
    static std::string describe(const CloudOutcome& failure);
    using FallbackWaiter = std::function<void(std::shared_ptr<WhisperEngine> engine, std::optional<EngineError> failure)>;
    void ensureFallback(FallbackWaiter waiter);

    // Fixed at creation.
    const std::string engineBaseURL;
    const std::string model;
    const std::string language;
    const Options options;
    const std::unique_ptr<platform::HttpClient> session;
    const std::shared_ptr<platform::DispatchQueue> queue;

    // Touched on `queue` only.
    std::optional<std::string> vocabPrompt;
    std::shared_ptr<WhisperEngine> fallback;
    bool fallbackLoading = false;
    std::vector<FallbackWaiter> fallbackWaiters;
};

}  // namespace qor
