#pragma once

#include "platform/asr_runtime/asr_runtime_error.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace qor::platform {

/// The options of one Qwen3-ASR decode. Members carry the recogniser's plain defaults.
struct Qwen3DecodingOptions {
    int maxNewTokens = 448;
    std::string language;
    std::optional<std::string> context;
    float repetitionPenalty = 1.0f;
    int noRepeatNgramSize = 0;
    float temperature = 0.0f;
    double longInputThresholdSec = 15.0;
    int longInputNoRepeatNgramSize = 3;  // applies to inputs longer than the threshold
    std::optional<std::string> forcedPrefix;

    bool operator==(const Qwen3DecodingOptions&) const = default;
};

/// Load progress: a fraction from 0 to 1 and a status text. Called on whatever thread the
/// runtime reports from.
using AsrProgress = std::function<void(double fraction, const std::string& status)>;

/// A loaded Qwen3-ASR model.
/// Queue: the owning engine's queue (one decode at a time).
class Qwen3Model {
public:
    virtual ~Qwen3Model() = default;
    /// Decodes mono float samples at `sampleRate` Hz; blocks until done. The raw text, or why not.
    virtual std::variant<std::string, AsrRuntimeError> decode(std::span<const float> samples, int sampleRate,
                                                              const Qwen3DecodingOptions& options) = 0;
};

/// The on-device Qwen3-ASR recogniser: finds models in its cache folder ("qwen3-speech" in the
/// model hub cache), tests that weights are present, and loads a model offline (cache only)
/// or online (downloading what is missing).
/// Queue: any caller; `load` blocks until done.
class Qwen3Runtime {
public:
    static constexpr const char* kCacheFolderName = "qwen3-speech";

    virtual ~Qwen3Runtime() = default;
    /// The local folder of a model id; nullopt when there is none (no local copy).
    virtual std::optional<std::filesystem::path> cacheFolder(const std::string& modelId) = 0;
    /// True when the model weights in `folder` are present and readable.
    virtual bool weightsPresent(const std::filesystem::path& folder) = 0;
    /// Loads the model; `offline` uses only the local cache and never the network.
    virtual AsrLoadResult<Qwen3Model> load(const std::string& modelId, bool offline, const AsrProgress& progress) = 0;
    /// Whether this runtime can decode at all; false for a build without on-device inference,
    /// whose every `load` fails with `AsrRuntimeErrorKind::noInference` and downloads nothing.
    virtual bool hasInference() const { return true; }
};

}  // namespace qor::platform
