/*
 * Stands in for a speech recogniser whose decodes can be answered from a queue or script and
 * paused midway. Creating a recogniser resolves a model folder, runs the installed download if the
 * configuration file is absent, and reads the tokenizer settings from it. A decode is recorded and
 * counted as in progress, then either finishes at once on the calling thread or is parked until
 * released; both ways end in the same finish step. Runtime and recognisers share one State, whose
 * lock is not held while a script, download or completion callback runs.
 */
#include "platform/asr_runtime/scripted_whisper_runtime.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <mutex>
#include <system_error>

namespace qor::platform {

struct ScriptedWhisperRuntime::State {
    /// A decode the test holds back until it lets it go.
    struct HeldDecode {
        WhisperDecodeCall call;
        std::function<void(WhisperDecodeResult)> done;
    };


    mutable std::mutex lock;
    std::deque<WhisperDecodeResult> queued;
    DecodeScript script;
    Download download;
    // Read when a decode starts. Clearing it does not let go of decodes already parked; those
    // still need releaseNextDecode.
    bool hold = false;
    std::deque<HeldDecode> held;
    // Counts decodes from their start to the end of finish's reply step, including the time they
    // are parked. Two decodes parked together therefore raise maxInProgress to 2, although neither
    // is computing.
    std::size_t inProgress = 0;
    std::size_t maxInProgress = 0;
    std::vector<WhisperDecodeCall> decodes;
    std::vector<WhisperModelConfig> creates;

    /// Takes the reply for `call` (queued, else scripted, else empty) and ends the decode.
    void finish(const WhisperDecodeCall& call, const std::function<void(WhisperDecodeResult)>& done) {
        std::optional<WhisperDecodeResult> reply;
        DecodeScript copy;
        {
            std::lock_guard guard(lock);
            if (!queued.empty()) {
                reply = std::move(queued.front());
                queued.pop_front();
            } else {
                copy = script;
            }
        }
        // The script runs between the two locked sections, so it may call back into the runtime,
        // and the decode still counts as in progress while it runs.
        WhisperDecodeResult result = reply ? std::move(*reply)
                                     : copy ? copy(call)
                                            : WhisperDecodeResult(std::vector<WhisperResult>{});
        {
            std::lock_guard guard(lock);
            // Lowered before done is called, so a callback that starts the next decode is not seen
            // as overlapping with this one: a strictly sequential chain keeps the maximum at 1.
            --inProgress;
        }
        if (done) done(std::move(result));
    }
};

namespace {

class ByteTokenizer final : public WhisperTokenizer {
public:
    explicit ByteTokenizer(int specialBegin) : specialBegin(specialBegin) {}
    std::vector<int> encode(const std::string& text) const override {
        std::vector<int> ids;
        ids.reserve(text.size());
        // Going through unsigned char keeps bytes above 127 positive where plain char is signed:
        // "é" in UTF-8 gives 195, 169 rather than negative ids.
        for (unsigned char c : text) ids.push_back(static_cast<int>(c));
        return ids;
    }
    int specialTokenBegin() const override { return specialBegin; }

private:
    int specialBegin;
};

class ScriptedRecognizer final : public WhisperRecognizer {
public:
    ScriptedRecognizer(std::string modelName, std::unique_ptr<WhisperTokenizer> tokens,
                       std::shared_ptr<ScriptedWhisperRuntime::State> state)
        : modelName(std::move(modelName)), tokens(std::move(tokens)), state(std::move(state)) {}

    const WhisperTokenizer* tokenizer() const override { return tokens.get(); }

    void decode(std::vector<float> samples, const WhisperDecodingOptions& options,
                std::function<void(WhisperDecodeResult)> done) override {
        WhisperDecodeCall call{modelName, std::move(samples), options};
        {
            std::lock_guard guard(state->lock);
            state->decodes.push_back(call);
            ++state->inProgress;
            state->maxInProgress = std::max(state->maxInProgress, state->inProgress);
            if (state->hold) {
                // The call is moved only on this path, which returns at once; the path below still
                // needs it intact. The copy for decodeCalls was made before.
                state->held.push_back({std::move(call), std::move(done)});
                return;
            }
        }
        // Outside the locked block because finish locks again. Here done runs before decode
        // returns, on the caller's thread.
        state->finish(call, done);
    }

private:
    std::string modelName;
    std::unique_ptr<WhisperTokenizer> tokens;
    std::shared_ptr<ScriptedWhisperRuntime::State> state;
};

// Accepts a name only if it is a single path component, since it is appended to the repository
// folder: "tiny" passes, while "..", "a/b" and "a\b" would lead elsewhere and are refused.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

}  // namespace

ScriptedWhisperRuntime::ScriptedWhisperRuntime(std::filesystem::path hubRoot)
    : root(std::move(hubRoot)), state(std::make_shared<State>()) {}

std::optional<std::filesystem::path> ScriptedWhisperRuntime::modelFolder(const WhisperModelConfig& config) const {
    const auto repo = ModelHubCache::repoFolderName(config.modelRepo.value_or(kDefaultRepo));
    if (!repo || !isPlainName(config.modelName)) return std::nullopt;
    return root / *repo / config.modelName;
}

void ScriptedWhisperRuntime::queueDecode(std::vector<WhisperResult> results) {
    std::lock_guard guard(state->lock);
    state->queued.emplace_back(std::move(results));
}

void ScriptedWhisperRuntime::queueDecodeFailure(std::string description) {
    std::lock_guard guard(state->lock);
    state->queued.emplace_back(AsrRuntimeError{std::move(description)});
}

void ScriptedWhisperRuntime::setDecodeScript(DecodeScript script) {
    std::lock_guard guard(state->lock);
    state->script = std::move(script);
}

void ScriptedWhisperRuntime::setDownload(Download download) {
    std::lock_guard guard(state->lock);
    state->download = std::move(download);
}

void ScriptedWhisperRuntime::holdDecodes(bool hold) {
    std::lock_guard guard(state->lock);
    state->hold = hold;
}

std::size_t ScriptedWhisperRuntime::heldDecodes() const {
    std::lock_guard guard(state->lock);
    return state->held.size();
}

bool ScriptedWhisperRuntime::releaseNextDecode() {
    // Moved out under the lock and finished after it, as finish takes the same lock and done may
    // start or release further decodes.
    State::HeldDecode next;
    {
        std::lock_guard guard(state->lock);
        if (state->held.empty()) return false;
        next = std::move(state->held.front());
        state->held.pop_front();
    }
    state->finish(next.call, next.done);
    return true;
}

std::size_t ScriptedWhisperRuntime::maxConcurrentDecodes() const {
    std::lock_guard guard(state->lock);
    return state->maxInProgress;
}

std::vector<WhisperDecodeCall> ScriptedWhisperRuntime::decodeCalls() const {
    std::lock_guard guard(state->lock);
    return state->decodes;
}

std::vector<WhisperModelConfig> ScriptedWhisperRuntime::createCalls() const {
    std::lock_guard guard(state->lock);
    return state->creates;
}

AsrLoadResult<WhisperRecognizer> ScriptedWhisperRuntime::create(const WhisperModelConfig& config) {
    Download download;
    {
        std::lock_guard guard(state->lock);
        // Every request is recorded, including those refused below for a bad name or a missing
        // model.
        state->creates.push_back(config);
        download = state->download;
    }
    const auto folder = modelFolder(config);
    if (!folder) return AsrRuntimeError{fmt::format("invalid Whisper model: {}", config.modelName)};
    std::error_code error;
    // An existing configuration file skips the download, even if its content turns out to be
    // unreadable; that case fails at readConfig below instead of being fetched again.
    if (!std::filesystem::is_regular_file(*folder / "config.json", error)) {
        if (!download) {
            log(fmt::format("Whisper 모델 다운로드 불가: 이 호스트에서는 모델 허브에 연결하지 않음 ({}/{})",
                            config.modelRepo.value_or(kDefaultRepo), config.modelName));
            return AsrRuntimeError{"model download is not available on this host"};
        }
        if (auto failure = download(config, *folder)) return *failure;
    }
    // Also catches a download that returned no error but wrote no valid configuration.
    const auto json = ModelHubCache::readConfig(*folder / "config.json");
    if (!json) return AsrRuntimeError{fmt::format("model config unreadable in {}", folder->string())};
    std::unique_ptr<WhisperTokenizer> tokens;
    const auto tokenizerFlag = json->find("tokenizer");
    // Only a literal false removes the tokenizer. A missing key, or a value of another type such
    // as 0 or "false", keeps it.
    const bool withTokenizer = tokenizerFlag == json->end() || !tokenizerFlag->is_boolean() || tokenizerFlag->get<bool>();
    if (withTokenizer) {
        int specialBegin = 50257;
        // A value that is not a JSON integer, such as "100" or 100.0, is ignored and the default
        // stays.
        if (const auto it = json->find("special_token_begin"); it != json->end() && it->is_number_integer()) {
            specialBegin = it->get<int>();
        }
        tokens = std::make_unique<ByteTokenizer>(specialBegin);
    }
    // The recogniser takes its own reference to State, so it can outlive the runtime that created
    // it.
    return std::static_pointer_cast<WhisperRecognizer>(
        std::make_shared<ScriptedRecognizer>(config.modelName, std::move(tokens), state));
}

}  // namespace qor::platform
