/*
 * Answers speech decodes with prepared replies instead of computing them, and records what it was
 * asked to do. A load turns a model id into a folder, may run the installed download to fill it,
 * checks the weights there and returns a model. That model and the runtime hold the same State
 * through a shared pointer, so replies queued after a load still reach it, and it keeps working
 * once the runtime is gone. Callbacks are copied under the lock and run after its release.
 */
#include "platform/asr_runtime/scripted_qwen3_runtime.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <mutex>
#include <system_error>

namespace qor::platform {

struct ScriptedQwen3Runtime::State {
    mutable std::mutex lock;
    // Texts and failures share one queue, so a mix of them comes back in exactly the order it was
    // queued.
    std::deque<Qwen3DecodeReply> queued;
    DecodeScript script;
    Download download;
    std::vector<Qwen3DecodeCall> decodes;
    std::vector<Qwen3LoadCall> loads;
};

namespace {

class ScriptedQwen3Model final : public Qwen3Model {
public:
    ScriptedQwen3Model(std::string modelId, std::shared_ptr<ScriptedQwen3Runtime::State> state)
        : modelId(std::move(modelId)), state(std::move(state)) {}

    std::variant<std::string, AsrRuntimeError> decode(std::span<const float> samples, int sampleRate,
                                                      const Qwen3DecodingOptions& options) override {
        // The span does not own its samples, so they are copied; the record stays valid after the
        // caller's buffer is gone.
        Qwen3DecodeCall call{modelId, std::vector<float>(samples.begin(), samples.end()), sampleRate, options};
        std::optional<Qwen3DecodeReply> reply;
        ScriptedQwen3Runtime::DecodeScript script;
        {
            std::lock_guard guard(state->lock);
            // Recording and taking the reply happen under one lock, so with two replies queued
            // beforehand, the first two recorded decodes get them in that order even when threads
            // race.
            state->decodes.push_back(call);
            if (!state->queued.empty()) {
                reply = std::move(state->queued.front());
                state->queued.pop_front();
            } else {
                script = state->script;
            }
        }
        if (reply) return *reply;
        // Runs unlocked, because the mutex is not recursive: a script that calls queueDecode or
        // decodeCalls would otherwise deadlock. Overlapping decodes may therefore run the script
        // at the same time.
        if (script) return script(call);
        return std::string();
    }

private:
    std::string modelId;
    std::shared_ptr<ScriptedQwen3Runtime::State> state;
};

}  // namespace

ScriptedQwen3Runtime::ScriptedQwen3Runtime(std::filesystem::path hubRoot)
    : root(std::move(hubRoot)), state(std::make_shared<State>()) {}

std::optional<std::filesystem::path> ScriptedQwen3Runtime::modelFolder(const std::string& modelId) const {
    const auto name = ModelHubCache::repoFolderName(modelId);
    if (!name) return std::nullopt;
    return root / kCacheFolderName / *name;
}

void ScriptedQwen3Runtime::queueDecode(std::string text) {
    std::lock_guard guard(state->lock);
    state->queued.emplace_back(std::move(text));
}

void ScriptedQwen3Runtime::queueDecodeFailure(std::string description) {
    std::lock_guard guard(state->lock);
    state->queued.emplace_back(AsrRuntimeError{std::move(description)});
}

void ScriptedQwen3Runtime::setDecodeScript(DecodeScript script) {
    std::lock_guard guard(state->lock);
    state->script = std::move(script);
}

void ScriptedQwen3Runtime::setDownload(Download download) {
    std::lock_guard guard(state->lock);
    state->download = std::move(download);
}

std::vector<Qwen3DecodeCall> ScriptedQwen3Runtime::decodeCalls() const {
    std::lock_guard guard(state->lock);
    return state->decodes;
}

std::vector<Qwen3LoadCall> ScriptedQwen3Runtime::loadCalls() const {
    std::lock_guard guard(state->lock);
    return state->loads;
}

std::optional<std::filesystem::path> ScriptedQwen3Runtime::cacheFolder(const std::string& modelId) {
    auto folder = modelFolder(modelId);
    std::error_code error;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    if (!folder || !std::filesystem::is_directory(*folder, error)) return std::nullopt;
    return folder;
}

bool ScriptedQwen3Runtime::weightsPresent(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / "config.json", error)) return false;
    if (!ModelHubCache::hasNonEmptyFile(folder, ".safetensors")) return false;
    return ModelHubCache::readConfig(folder / "config.json").has_value();
}

AsrLoadResult<Qwen3Model> ScriptedQwen3Runtime::load(const std::string& modelId, bool offline,
                                                     const AsrProgress& progress) {
    Download download;
    {
        std::lock_guard guard(state->lock);
        // Recorded before any check, so loads that fail, even for an invalid id, show up in
        // loadCalls.
        state->loads.push_back({modelId, offline});
        download = state->download;
    }
    const auto folder = modelFolder(modelId);
    if (!folder) return AsrRuntimeError{fmt::format("invalid model id: {}", modelId)};
    // An online load runs the download even when the weights are already there; an offline one
    // goes straight to the check below.
    if (!offline) {
        if (!download) {
            log(fmt::format("Qwen3-ASR 다운로드 불가: 이 호스트에서는 모델 허브에 연결하지 않음 ({})", modelId));
            return AsrRuntimeError{"model download is not available on this host"};
        }
        if (progress) progress(0.0, modelId);
        if (auto failure = download(modelId, *folder)) return *failure;
    }
    // Checked after a download too: one that reports success but leaves no usable files still
    // fails the load, and progress never reaches 1.0.
    if (!weightsPresent(*folder)) {
        return AsrRuntimeError{fmt::format("model weights missing in {}", folder->string())};
    }
    if (progress) progress(1.0, modelId);
    return std::static_pointer_cast<Qwen3Model>(std::make_shared<ScriptedQwen3Model>(modelId, state));
}

}  // namespace qor::platform
