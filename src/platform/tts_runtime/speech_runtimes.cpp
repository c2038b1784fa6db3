#include "platform/tts_runtime/speech_runtimes.h"

#include "platform/tts_runtime/scripted_speech_runtimes.h"

#include <mutex>

namespace qor::platform {

namespace {

struct Installed {
    std::mutex lock;
    std::shared_ptr<SupertonicRuntime> supertonic;
    std::shared_ptr<Qwen3TTSRuntime> qwen3;
};

Installed& installed() {
    // Never destroyed: loads on other threads may still ask for a runtime at exit.
    static Installed* const instance = new Installed();
    return *instance;
}

}  // namespace

std::shared_ptr<SupertonicRuntime> SpeechRuntimes::supertonic() {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    if (!state.supertonic) state.supertonic = std::make_shared<ScriptedSupertonicRuntime>();
    return state.supertonic;
}

std::shared_ptr<Qwen3TTSRuntime> SpeechRuntimes::qwen3() {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    if (!state.qwen3) state.qwen3 = std::make_shared<ScriptedQwen3TTSRuntime>();
    return state.qwen3;
}

void SpeechRuntimes::install(std::shared_ptr<SupertonicRuntime> supertonic, std::shared_ptr<Qwen3TTSRuntime> qwen3) {
    auto& state = installed();
    std::lock_guard guard(state.lock);
    state.supertonic = std::move(supertonic);
    state.qwen3 = std::move(qwen3);
}

}  // namespace qor::platform
