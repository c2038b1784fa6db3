#include "platform/tts_runtime/scripted_speech_runtimes.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/log/log_sink.h"
#include "platform/text/text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

namespace qor::platform {

namespace {

constexpr const char* kSupertonicEntries[] = {"tts.json", "unicode_indexer.json", "voice_styles",
                                              "DurationPredictor.mlpackage", "TextEncoder.mlpackage",
                                              "VectorEstimator.mlpackage", "Vocoder.mlpackage"};

std::vector<float> tone(std::size_t chars, double secondsPerChar, int rateHz, double pitchHz) {
    const auto frames = static_cast<std::size_t>(std::lround(chars * secondsPerChar * rateHz));
    std::vector<float> pcm(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        pcm[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * pitchHz * i / rateHz));
    }
    return pcm;
}

std::size_t spokenChars(const std::string& text) { return Text::graphemeCount(Text::trim(text)); }

SpeechRuntimeError noDownload(const std::string& what, const std::string& repoId) {
    log(fmt::format("{} 다운로드 불가: 이 호스트에서는 모델 허브에 연결하지 않음 ({})", what, repoId));
    return SpeechRuntimeError{"model download is not available on this host"};
}


}  // namespace

std::optional<std::filesystem::path> SpeechModelCache::cacheDir(const std::string& repoId) {
    const auto name = ModelHubCache::repoFolderName(repoId);
    if (!name) return std::nullopt;
    return ModelHubCache::hubRoot() / kFolderName / *name;
}

// Supertonic

namespace {

class ScriptedSupertonicModel final : public SupertonicModel {
public:
    ScriptedSupertonicModel(std::vector<std::string> voices, std::shared_ptr<ScriptedSupertonicRuntime::Shared> state)
        : voices(std::move(voices)), state(std::move(state)) {}

    SpeechSamples synthesize(const std::string& text, const std::string& voice, const std::string& lang) override {
        state->record({text, voice, lang});
        const auto it = std::find(voices.begin(), voices.end(), voice);
        if (it == voices.end()) return SpeechRuntimeError{fmt::format("unknown voice style: {}", voice)};
        const double pitch = (voice.rfind('F', 0) == 0 ? 220.0 : 140.0) + 10.0 * static_cast<double>(it - voices.begin());
        return tone(spokenChars(text), ScriptedSupertonicRuntime::kSecondsPerChar,
                    ScriptedSupertonicRuntime::kSampleRateHz, pitch);
    }

private:
    std::vector<std::string> voices;
    std::shared_ptr<ScriptedSupertonicRuntime::Shared> state;
};

std::variant<std::vector<std::string>, SpeechRuntimeError> readSupertonicFolder(const std::filesystem::path& folder) {
    std::error_code error;
    for (const char* entry : kSupertonicEntries) {
        if (!std::filesystem::exists(folder / entry, error)) {
            return SpeechRuntimeError{fmt::format("Supertonic model incomplete: {} missing in {}", entry, folder.string())};
        }
    }
    if (!ModelHubCache::readConfig(folder / "tts.json")) {
        return SpeechRuntimeError{fmt::format("Supertonic config unreadable: {}", (folder / "tts.json").string())};
    }
    std::vector<std::string> voices;
    for (std::filesystem::directory_iterator it(folder / "voice_styles", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".json") voices.push_back(it->path().stem().string());
    }
    std::sort(voices.begin(), voices.end());
    if (voices.empty()) return SpeechRuntimeError{fmt::format("Supertonic model has no voice styles: {}", folder.string())};
    return voices;
}

}  // namespace

SpeechLoadResult<SupertonicModel> ScriptedSupertonicRuntime::loadPretrained(const SupertonicLoadRequest& request,
                                                                           const SpeechProgress& progress) {
    const SpeechDownload download = beginLoad(request);
    std::filesystem::path folder;
    if (request.localPath) {
        folder = *request.localPath;
    } else {
        const auto cached = request.cacheDir ? std::optional(*request.cacheDir) : SpeechModelCache::cacheDir(request.repoId);
        if (!cached) return SpeechRuntimeError{fmt::format("invalid model id: {}", request.repoId)};
        folder = *cached;
        if (request.offline) return SpeechRuntimeError{fmt::format("model not in the cache: {}", request.repoId)};
        if (!download) return noDownload("Supertonic", request.repoId);
        if (progress) progress(0.0, request.repoId);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (auto failure = download(request.repoId, folder)) return *failure;
        if (progress) progress(0.5, request.repoId);
    }
    auto voices = readSupertonicFolder(folder);
    if (auto* failure = std::get_if<SpeechRuntimeError>(&voices)) return *failure;
    if (progress) progress(1.0, request.repoId);
    return std::static_pointer_cast<SupertonicModel>(
        std::make_shared<ScriptedSupertonicModel>(std::get<std::vector<std::string>>(std::move(voices)), shared));
}

// Qwen3-TTS

namespace {

class ScriptedQwen3TTSModel final : public Qwen3TTSModel {
public:
    ScriptedQwen3TTSModel(std::vector<std::string> speakers, std::shared_ptr<ScriptedQwen3TTSRuntime::Shared> state)
        : speakers(std::move(speakers)), state(std::move(state)) {}

    SpeechSamples generate(const Qwen3TTSRequest& request) override {
        state->record(request);
        if (!speakers.empty() && std::find(speakers.begin(), speakers.end(), request.speaker) == speakers.end()) {
            return SpeechRuntimeError{fmt::format("unknown speaker: {}", request.speaker)};
        }
        return tone(spokenChars(request.text), ScriptedQwen3TTSRuntime::kSecondsPerChar,
                    ScriptedQwen3TTSRuntime::kSampleRateHz, 200.0);
    }

private:
    std::vector<std::string> speakers;
    std::shared_ptr<ScriptedQwen3TTSRuntime::Shared> state;
};

// The config of a complete repository folder; nullopt when weights or config are missing or
// the config is not a JSON object.
std::optional<nlohmann::json> completeRepoConfig(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::exists(folder / "model.safetensors", error)) return std::nullopt;
    if (!std::filesystem::exists(folder / "config.json", error)) return std::nullopt;
    return ModelHubCache::readConfig(folder / "config.json");
}

}  // namespace

SpeechLoadResult<Qwen3TTSModel> ScriptedQwen3TTSRuntime::loadPretrained(const Qwen3TTSLoadRequest& request,
                                                                       const SpeechProgress& progress) {
    const SpeechDownload download = beginLoad(request);
    std::optional<nlohmann::json> modelConfig;
    for (const std::string& repoId : {request.modelRepoId, request.tokenizerRepoId}) {
        const auto name = ModelHubCache::repoFolderName(repoId);
        const auto folder = !name             ? std::nullopt
                            : request.cacheDir ? std::optional(*request.cacheDir / *name)
                                               : SpeechModelCache::cacheDir(repoId);
        if (!folder) return SpeechRuntimeError{fmt::format("invalid model id: {}", repoId)};
        auto config = completeRepoConfig(*folder);
        if (!config) {
            if (request.offline) return SpeechRuntimeError{fmt::format("model not in the cache: {}", repoId)};
            if (!download) return noDownload("Qwen3-TTS", repoId);
            if (progress) progress(0.0, repoId);
            std::error_code error;
            std::filesystem::create_directories(*folder, error);
            if (auto failure = download(repoId, *folder)) return *failure;
            config = completeRepoConfig(*folder);
            if (!config) return SpeechRuntimeError{fmt::format("model files missing in {}", folder->string())};
        }
        if (repoId == request.modelRepoId) modelConfig = std::move(config);
    }
    std::vector<std::string> speakers;
    if (modelConfig && modelConfig->contains("speakers") && (*modelConfig)["speakers"].is_array()) {
        for (const auto& speaker : (*modelConfig)["speakers"]) {
            if (speaker.is_string()) speakers.push_back(speaker.get<std::string>());
        }
    }
    if (progress) progress(1.0, request.modelRepoId);
    return std::static_pointer_cast<Qwen3TTSModel>(std::make_shared<ScriptedQwen3TTSModel>(std::move(speakers), shared));
}

}  // namespace qor::platform
