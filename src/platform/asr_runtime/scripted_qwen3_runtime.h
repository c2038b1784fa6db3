#pragma once

#include "platform/asr_runtime/qwen3_runtime.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qor::platform {

/// What one decode of the stand-in was given.
struct Qwen3DecodeCall {
    std::string modelId;
    std::vector<float> samples;
    int sampleRate = 0;
    Qwen3DecodingOptions options;
};

struct Qwen3LoadCall {
    std::string modelId;
    bool offline = false;
};

using Qwen3DecodeReply = std::variant<std::string, AsrRuntimeError>;

/// A deterministic Qwen3-ASR runtime that tests script (the application never uses it: it
/// decodes nothing). Models live in the model hub cache under
/// "qwen3-speech"/"models--<org>--<name>"; a folder holds weights when its "config.json" is a
/// JSON object and it has a non-empty "*.safetensors" file. An offline load reads the
/// configuration; an online load runs the download a test installed, and without one it fails
/// with one log line (this host has no model hub). Decodes answer with the replies a test
/// queued, in order, then with its script, else "". Every load and decode is recorded.
/// Queue: any (guarded by lock); models it loads share its state.
class ScriptedQwen3Runtime final : public Qwen3Runtime {
public:
    using DecodeScript = std::function<Qwen3DecodeReply(const Qwen3DecodeCall&)>;
    /// Fills `folder` for `modelId` as a download would; a returned error fails the load.
    using Download = std::function<std::optional<AsrRuntimeError>(const std::string& modelId,
                                                                  const std::filesystem::path& folder)>;

    explicit ScriptedQwen3Runtime(std::filesystem::path hubRoot);
    ScriptedQwen3Runtime(const ScriptedQwen3Runtime&) = delete;
    ScriptedQwen3Runtime& operator=(const ScriptedQwen3Runtime&) = delete;

    /// Where the files of `modelId` live (whether or not they exist); nullopt for a bad id.
    std::optional<std::filesystem::path> modelFolder(const std::string& modelId) const;

    void queueDecode(std::string text);
    void queueDecodeFailure(std::string description);
    void setDecodeScript(DecodeScript script);
    void setDownload(Download download);

    std::vector<Qwen3DecodeCall> decodeCalls() const;
    std::vector<Qwen3LoadCall> loadCalls() const;

    std::optional<std::filesystem::path> cacheFolder(const std::string& modelId) override;
    bool weightsPresent(const std::filesystem::path& folder) override;
    AsrLoadResult<Qwen3Model> load(const std::string& modelId, bool offline, const AsrProgress& progress) override;

    struct State;

private:
    std::filesystem::path root;
    std::shared_ptr<State> state;
};

}  // namespace qor::platform
