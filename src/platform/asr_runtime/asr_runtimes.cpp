#include "platform/asr_runtime/asr_runtimes.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/asr_runtime/scripted_qwen3_runtime.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"

#include <mutex>

namespace qor::platform {

namespace {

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
    if (!state.qwen3) state.qwen3 = std::make_shared<ScriptedQwen3Runtime>(ModelHubCache::hubRoot());
    return state.qwen3;
}

std::shared_ptr<WhisperRuntime> AsrRuntimes::whisper() {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    if (!state.whisper) state.whisper = std::make_shared<ScriptedWhisperRuntime>(ModelHubCache::hubRoot());
    return state.whisper;
}

void AsrRuntimes::install(std::shared_ptr<Qwen3Runtime> qwen3, std::shared_ptr<WhisperRuntime> whisper) {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    state.qwen3 = std::move(qwen3);
    state.whisper = std::move(whisper);
}

}  // namespace qor::platform
