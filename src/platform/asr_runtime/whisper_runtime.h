#pragma once

#include "platform/asr_runtime/asr_runtime_error.h"
#include "platform/http/http_client.h"

#include <atomic>
#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qor::platform {

enum class WhisperTask { transcribe, translate };

/// Flags other threads set to stop a decode: the engine's own (a newer decode made it stale) and
/// its caller's (the caller gave up on it). Not part of the configuration: any two compare equal.
struct WhisperAbortFlag {
    std::shared_ptr<const std::atomic<bool>> flag;
    std::shared_ptr<const std::atomic<bool>> callerFlag;

    bool isSet() const { return (flag && flag->load()) || (callerFlag && callerFlag->load()); }
    bool operator==(const WhisperAbortFlag&) const { return true; }
};

/// The decoding configuration of one Whisper decode (the usual Whisper decoding options).
/// Optional members left empty mean "the recogniser's default".
struct WhisperDecodingOptions {
    WhisperTask task = WhisperTask::transcribe;
    std::string language;
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    int temperatureFallbackCount = 5;
    std::optional<int> sampleLength;  // empty: the recogniser's maximum token context
    int topK = 5;
    bool usePrefillPrompt = true;
    std::optional<bool> detectLanguage;
    bool skipSpecialTokens = false;
    bool withoutTimestamps = true;
    bool wordTimestamps = false;
    std::vector<float> clipTimestamps;
    float windowClipTime = 1.0f;
    std::optional<std::vector<int>> promptTokens;
    std::optional<std::vector<int>> prefixTokens;
    bool suppressBlank = true;
    std::optional<std::vector<int>> suppressTokens;
    float compressionRatioThreshold = 2.4f;
    float logProbThreshold = -1.0f;
    float firstTokenLogProbThreshold = -1.5f;
    float noSpeechThreshold = 0.6f;
    std::optional<int> concurrentWorkerCount;
    bool chunking = false;
    /// Set by the engine when a newer decode has made this one stale: the recogniser then stops
    /// at its next step and fails the decode with `AsrRuntimeErrorKind::cancelled`.
    WhisperAbortFlag abort;

    bool operator==(const WhisperDecodingOptions&) const = default;
};

struct WhisperSegment {
    std::string text;
    float noSpeechProb = 0.0f;
    float avgLogProb = 0.0f;
};

/// One decoded window: its text and segments.
struct WhisperResult {
    std::string text;
    std::vector<WhisperSegment> segments;
};

using WhisperDecodeResult = std::variant<std::vector<WhisperResult>, AsrRuntimeError>;

/// The recogniser's tokenizer.
/// Queue: any (immutable once created).
class WhisperTokenizer {
public:
    virtual ~WhisperTokenizer() = default;
    virtual std::vector<int> encode(const std::string& text) const = 0;
    /// The first id of the special tokens; every smaller id is a text token.
    virtual int specialTokenBegin() const = 0;
};

/// A loaded Whisper recogniser.
/// Queue: any; `decode` completes on a thread of the recogniser's choice (possibly inline).
class WhisperRecognizer {
public:
    virtual ~WhisperRecognizer() = default;
    /// The tokenizer, or null when the model has none available.
    virtual const WhisperTokenizer* tokenizer() const = 0;
    virtual void decode(std::vector<float> samples, const WhisperDecodingOptions& options,
                        std::function<void(WhisperDecodeResult)> done) = 0;
};

/// Download progress of a model file: bytes so far, bytes in all, the file's name.
using WhisperDownloadProgress = std::function<void(std::uint64_t received, std::uint64_t total, const std::string& file)>;

/// Which model a recogniser is created from; an absent repository means the default one.
/// `onDownloadProgress` hears a download (on the creating thread); `cancelled`, when set by
/// another thread, stops a download or load in progress.
struct WhisperModelConfig {
    std::string modelName;
    std::optional<std::string> modelRepo;
    WhisperDownloadProgress onDownloadProgress = {};
    std::shared_ptr<HttpCancellation> cancelled = {};
};

/// The on-device Whisper recogniser factory: downloads the model when missing, then loads it.
/// Queue: any caller; `create` blocks until done.
class WhisperRuntime {
public:
    virtual ~WhisperRuntime() = default;
    virtual AsrLoadResult<WhisperRecognizer> create(const WhisperModelConfig& config) = 0;
    /// Whether this runtime can decode at all; false for a build without on-device inference,
    /// whose every `create` fails with `AsrRuntimeErrorKind::noInference`.
    virtual bool hasInference() const { return true; }
};

}  // namespace qor::platform
