#pragma once

#include "platform/asr_runtime/whisper_runtime.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// What one decode of the stand-in was given.
struct WhisperDecodeCall {
    std::string modelName;
    std::vector<float> samples;
    WhisperDecodingOptions options;
};

/// A deterministic Whisper runtime that tests script (the application never uses it: it
/// decodes nothing). A model lives in the model hub cache at
/// "models--<org>--<name>"/<model name> of its repository (default `kDefaultRepo`) and is
/// present when its "config.json" is a JSON object. The configuration's "special_token_begin"
/// (default 50257) sets the tokenizer, which encodes every UTF-8 byte of a text as its value;
/// "tokenizer": false gives a recogniser without one. A missing model runs the download a test
/// installed, and without one fails with one log line. Decodes answer with queued results, then
/// the script, else an empty result list; while decodes are held they wait until a test
/// releases them, so tests can see whether two decodes ever overlap.
/// Queue: any (guarded by lock); recognisers it creates share its state.
class ScriptedWhisperRuntime final : public WhisperRuntime {
public:
    static constexpr const char* kDefaultRepo = "Velmora/whisper-coreml";

    using DecodeScript = std::function<WhisperDecodeResult(const WhisperDecodeCall&)>;
    using Download = std::function<std::optional<AsrRuntimeError>(const WhisperModelConfig& config,
                                                                  const std::filesystem::path& folder)>;

    explicit ScriptedWhisperRuntime(std::filesystem::path hubRoot);
    ScriptedWhisperRuntime(const ScriptedWhisperRuntime&) = delete;
    ScriptedWhisperRuntime& operator=(const ScriptedWhisperRuntime&) = delete;

    /// Where the files of a model live (whether or not they exist); nullopt for bad names.
    std::optional<std::filesystem::path> modelFolder(const WhisperModelConfig& config) const;

    void queueDecode(std::vector<WhisperResult> results);
    void queueDecodeFailure(std::string description);
    void setDecodeScript(DecodeScript script);
    void setDownload(Download download);

    /// While on, decodes wait until `releaseNextDecode`.
    void holdDecodes(bool hold);
    std::size_t heldDecodes() const;
    /// Completes the oldest held decode on the calling thread; false when none is held.
    bool releaseNextDecode();
    /// The largest number of decodes that were ever in progress at the same time.
    std::size_t maxConcurrentDecodes() const;

    std::vector<WhisperDecodeCall> decodeCalls() const;
    std::vector<WhisperModelConfig> createCalls() const;

    AsrLoadResult<WhisperRecognizer> create(const WhisperModelConfig& config) override;

    struct State;

private:
    std::filesystem::path root;
    std::shared_ptr<State> state;
};

}  // namespace qor::platform
