#include "platform/asr_runtime/asr_runtimes.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/asr_runtime/qwen3_runtime.h"
#include "platform/asr_runtime/whisper_runtime.h"
#if QOR_HAVE_WHISPER_CPP
#include "platform/asr_runtime/whisper_cpp_runtime.h"
#endif

#include <fmt/format.h>

#include <mutex>
#include <system_error>

namespace qor::platform {

namespace {

AsrRuntimeError noInference(std::string_view recogniser, std::string_view model) {
    return {fmt::format("this build has no on-device {} inference ({})", recogniser, model),
            AsrRuntimeErrorKind::noInference};
}

/// The Qwen3-ASR runtime of this build. It reads the model hub cache as the recogniser does, so
/// the engine's log tells whether a model's files are there, but it cannot decode them: every
/// load fails, and no model is ever reported loaded.
class NoInferenceQwen3Runtime final : public Qwen3Runtime {
public:
    explicit NoInferenceQwen3Runtime(std::filesystem::path hubRoot) : root(std::move(hubRoot)) {}

    std::optional<std::filesystem::path> cacheFolder(const std::string& modelId) override {
        const auto name = ModelHubCache::repoFolderName(modelId);
        if (!name) return std::nullopt;
        std::filesystem::path folder = root / kCacheFolderName / *name;
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
        return folder;
    }
    bool weightsPresent(const std::filesystem::path& folder) override {
        return ModelHubCache::hasNonEmptyFile(folder, ".safetensors");
    }
    AsrLoadResult<Qwen3Model> load(const std::string& modelId, bool, const AsrProgress&) override {
        return noInference("Qwen3-ASR", modelId);
    }
    bool hasInference() const override { return false; }

private:
    std::filesystem::path root;
};

/// The Whisper runtime of a build without whisper.cpp: no recogniser is ever created.
class NoInferenceWhisperRuntime final : public WhisperRuntime {
public:
    AsrLoadResult<WhisperRecognizer> create(const WhisperModelConfig& config) override {
        return noInference("Whisper", config.modelName);
    }
    bool hasInference() const override { return false; }
};

struct Installed {
    std::mutex lock;
    std::shared_ptr<Qwen3Runtime> qwen3;
    std::shared_ptr<WhisperRuntime> whisper;
};

Installed& installed() {
    // Never destroyed: engines on other threads may still ask for a runtime at exit.
    static Installed* const instance = new Installed();
    return *instance;
}

}  // namespace

std::shared_ptr<Qwen3Runtime> AsrRuntimes::qwen3() {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    if (!state.qwen3) state.qwen3 = std::make_shared<NoInferenceQwen3Runtime>(ModelHubCache::hubRoot());
    return state.qwen3;
}

std::shared_ptr<WhisperRuntime> AsrRuntimes::whisper() {
    auto& state = installed();
    std::lock_guard guard(state.lock);
#if QOR_HAVE_WHISPER_CPP
    if (!state.whisper) state.whisper = std::make_shared<WhisperCppRuntime>();
#else
    if (!state.whisper) state.whisper = std::make_shared<NoInferenceWhisperRuntime>();
#endif
    return state.whisper;
}

std::shared_ptr<WhisperRuntime> AsrRuntimes::whisperWithoutInference() {
    return std::make_shared<NoInferenceWhisperRuntime>();
}

std::shared_ptr<WhisperRuntime> AsrRuntimes::installWhisper(std::shared_ptr<WhisperRuntime> whisper) {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    std::swap(state.whisper, whisper);
    return whisper;
}

void AsrRuntimes::install(std::shared_ptr<Qwen3Runtime> qwen3, std::shared_ptr<WhisperRuntime> whisper) {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    state.qwen3 = std::move(qwen3);
    state.whisper = std::move(whisper);
}

}  // namespace qor::platform
