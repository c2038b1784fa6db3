// Engine loading with generations, switching with fallbacks, keep-warm.
#include "dictation/coordinator.h"

#include "dictation/core/engine_host.h"
#include "dictation/engines/engine_suggestion.h"
#include "dictation/engines/language_models.h"
#include "dictation/engines/pending_engine.h"
#include "dictation/engines/runtime_failure.h"
#include "output/vocabulary.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/whisper_runtime.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <algorithm>
#include <utility>

namespace qor {

namespace {

/// The reason the factory's Whisper engine would give for failing to load `record`'s model when
/// this process's Whisper runtime has no inference: it refuses every load, so nothing needs an
/// engine, its queue and a reply to learn it. Nullopt for a runtime that may load the model.
std::optional<std::string> refusedByWhisperRuntime(const Settings& record) {
    const std::shared_ptr<platform::WhisperRuntime> runtime = platform::AsrRuntimes::whisper();
    if (runtime->hasInference()) return std::nullopt;
    auto created = runtime->create({record.whisperModel, record.whisperModelRepo});
    const auto* refused = std::get_if<platform::AsrRuntimeError>(&created);
    if (!refused) return std::nullopt;  // it made a recogniser after all: the engine loads it
    return RuntimeFailure::describe(*refused);
}

}  // namespace

// MARK: the engine

EngineProgress Coordinator::makeProgressHandler() {
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // Progress of an older load still reaches the menu bar.
    return [weak](double fraction, const std::string& text) {
        if (auto self = weak.lock()) self->emitProgress(fraction, text);
    };
}

std::shared_ptr<STTEngine> Coordinator::engine() const { return engineHost->current(); }

void Coordinator::setEngine(std::shared_ptr<STTEngine> newEngine, EngineType type) {
    engineHost->install(newEngine);
    engineFailure.reset();  // a new engine is loading or loaded
    if (!newEngine) return;
    std::optional<std::string> prompt;
    if (takesVocabContext(type)) prompt = Vocabulary::promptText(settingsNow()->vocabulary);
    newEngine->setVocabPrompt(std::move(prompt));
}

EngineType Coordinator::savedEngineType() const {
    return engineTypeFromRawValue(settingsNow()->engineType).value_or(EngineType::whisper);
}

bool Coordinator::isCloudActive() const { return settingsNow()->engineType == rawValue(EngineType::cloud); }

// MARK: start

void Coordinator::start() {
    started = true;
    emit(AppStatus::loading);
    const EngineType type = savedEngineType();
    const int generation = engineHost->beginLoad();
    auto loading = engineHost->make(type, *settingsNow(), makeProgressHandler());
    // The microphone opens beside the load (a model may take a while to load, or to download
    // on a first start): what is said meanwhile waits in the pending engine for the recogniser.
    startPending = std::make_shared<PendingEngine>(loading);
    setEngine(startPending, type);
    logLine("모델 로딩 시작… (" + loading->displayName() + ")");
    startCapture();

    const std::weak_ptr<Coordinator> weak = weak_from_this();
    loading->load(platform::DispatchQueue::main(), [weak, generation, type](std::optional<EngineError> failure) {
        if (auto self = weak.lock()) self->startLoadFinished(generation, type, std::move(failure));
    });
}

void Coordinator::releaseStartDecodes() {
    const std::shared_ptr<PendingEngine> pending = std::exchange(startPending, nullptr);
    if (!pending) return;
    std::shared_ptr<STTEngine> hearing = engineHost->current();
    if (hearing == pending) {  // neither a fallback nor a switch took its place: the start's own
        hearing = pending->loadingEngine();
        engineHost->install(hearing);
    }
    pending->release(std::move(hearing));
}

/// Queue: main.
void Coordinator::startLoadFinished(int generation, EngineType type, std::optional<EngineError> failure) {
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    auto finish = [weak, generation] {
        auto self = weak.lock();
        if (!self) return;
        self->releaseStartDecodes();
        // A take heard during the load shows its own status and ends on `idle`.
        if (self->engineHost->isLatestLoad(generation) && self->pipeline.isIdle()) self->emit(AppStatus::idle);
    };
    if (!failure) {
        logLine("모델 로딩 완료");
        finish();
        return;
    }
    logLine("모델 로드 실패: " + failure->description);
    if (type == EngineType::whisper && !settingsNow()->whisperModelRepo) {
        if (engineHost->isLatestLoad(generation)) engineFailure = failure->description;
        finish();  // already the default Whisper: nothing to fall back to
        return;
    }
    logLine("기본 Whisper 모델로 폴백");
    // The saved engine's own failure is the cause the user can act on (a key, a server).
    const std::string cause = failure->description;
    loadDefaultWhisper(generation, [weak, finish, generation, cause](std::shared_ptr<STTEngine> fallback) {
        auto self = weak.lock();
        if (!self) return;
        if (fallback) {
            self->adoptDefaultWhisper(std::move(fallback));
        } else {
            logLine("폴백 엔진 로드도 실패 또는 최신 전환에 양보");
            if (self->engineHost->isLatestLoad(generation)) self->engineFailure = cause;
        }
        finish();
    });
}

/// Queue: main. The fallback engine becomes the saved engine.
void Coordinator::adoptDefaultWhisper(std::shared_ptr<STTEngine> fallback) {
    setEngine(std::move(fallback), EngineType::whisper);
    updateSettings([](Settings& s) { s.engineType = std::string(rawValue(EngineType::whisper)); });
    emitEngineChanged(EngineType::whisper);
}

/// Queue: main; `completion` runs on main with the loaded default engine, or null when the load
/// failed or a newer load overtook it.
void Coordinator::loadDefaultWhisper(int generation, std::function<void(std::shared_ptr<STTEngine>)> completion) {
    if (!engineHost->isLatestLoad(generation)) {
        completion(nullptr);
        return;
    }
    updateSettings([](Settings& s) {
        s.whisperModel = std::string(LanguageModels::defaultModel);
        s.whisperModelRepo.reset();
    });
    if (const auto refused = services.makeEngine ? std::nullopt : refusedByWhisperRuntime(*settingsNow())) {
        logLine("기본 Whisper 모델 폴백 로드 실패: " + *refused);
        completion(nullptr);
        return;
    }
    auto fallback = engineHost->make(EngineType::whisper, *settingsNow(), makeProgressHandler());
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    fallback->load(platform::DispatchQueue::main(),
                   [weak, generation, fallback, completion](std::optional<EngineError> failure) {
                       auto self = weak.lock();
                       if (!self) return;
                       if (failure) {
                           logLine("기본 Whisper 모델 폴백 로드 실패: " + failure->description);
                           completion(nullptr);
                           return;
                       }
                       completion(self->engineHost->isLatestLoad(generation) ? fallback : nullptr);
                   });
}

// MARK: switch

void Coordinator::switchEngine(EngineType target) {
    const EngineType current = savedEngineType();
    if (target == current) {
        if (!engineHost->isLoadPending()) return;
        (void)engineHost->beginLoad();  // the running switch becomes stale
        engineHost->setLoadPending(false);
        logLine("엔진 전환 취소: 현재 엔진 재선택 → 진행 중 로드 폐기");
        emit(AppStatus::idle);
        return;
    }
    const int generation = engineHost->beginLoad();
    engineHost->setLoadPending(true);
    emit(AppStatus::loading);
    auto loading = engineHost->make(target, *settingsNow(), makeProgressHandler());
    logLine("엔진 전환 로딩… (" + displayName(target) + ")");
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    loading->load(platform::DispatchQueue::main(), [weak, generation, target, loading](std::optional<EngineError> failure) {
        if (auto self = weak.lock()) self->switchLoadFinished(generation, target, loading, std::move(failure));
    });
}

/// Queue: main.
void Coordinator::switchLoadFinished(int generation, EngineType target, std::shared_ptr<STTEngine> loaded,
                                     std::optional<EngineError> failure) {
    const std::string name = displayName(target);
    if (!failure) {
        if (engineHost->isLatestLoad(generation)) {
            setEngine(loaded, target);
            updateSettings([target](Settings& s) { s.engineType = std::string(rawValue(target)); });
            logLine("엔진 전환 완료: " + name);
            emitEngineChanged(target);
            emit(AppStatus::idle);
        } else {
            logLine("엔진 전환 로드 완료했으나 최신 아님 → 폐기(" + name + ")");
        }
        engineHost->clearLoadPendingIfLatest(generation);
        return;
    }
    if (!engineHost->isLatestLoad(generation)) {
        logLine("엔진 전환 로드 실패했으나 최신 아님 → 폐기(" + name + ")");
        engineHost->clearLoadPendingIfLatest(generation);
        return;
    }
    logLine("엔진 전환 실패(" + name + "): " + failure->description);
    const bool fallsBack =
        target == EngineType::cloud || (target == EngineType::whisper && settingsNow()->whisperModelRepo.has_value());
    if (!fallsBack) {
        emitEngineChanged(savedEngineType());  // the menu shows the engine really in use
        emit(AppStatus::idle);
        engineHost->clearLoadPendingIfLatest(generation);
        return;
    }
    if (target == EngineType::cloud) {
        updateSettings([](Settings& s) { s.cloudEngineEnabled = false; });
        logLine("클라우드 전환 실패 → 기본 Whisper 로 폴백");
    } else {
        logLine("특화 모델 전환 실패 → 기본 Whisper 로 폴백");
    }
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    loadDefaultWhisper(generation, [weak, generation](std::shared_ptr<STTEngine> fallback) {
        auto self = weak.lock();
        if (!self) return;
        if (fallback) {
            self->adoptDefaultWhisper(std::move(fallback));
            self->emit(AppStatus::idle);
        } else if (self->engineHost->isLatestLoad(generation)) {
            self->emitEngineChanged(self->savedEngineType());
            self->emit(AppStatus::idle);
        }
        self->engineHost->clearLoadPendingIfLatest(generation);
    });
}

bool Coordinator::reloadCloudEngine() {
    if (!isCloudActive()) return false;
    const int generation = engineHost->beginLoad();
    emit(AppStatus::loading);
    auto loading = engineHost->make(EngineType::cloud, *settingsNow(), makeProgressHandler());
    logLine("클라우드 엔진 재생성: 저장된 주소·모델 적용 중…");
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    loading->load(platform::DispatchQueue::main(), [weak, generation, loading](std::optional<EngineError> failure) {
        if (auto self = weak.lock()) self->cloudReloadFinished(generation, loading, std::move(failure));
    });
    return true;
}

/// Queue: main.
void Coordinator::cloudReloadFinished(int generation, std::shared_ptr<STTEngine> loaded,
                                      std::optional<EngineError> failure) {
    if (!engineHost->isLatestLoad(generation)) {
        logLine("클라우드 엔진 재생성 결과가 최신 아님 → 폐기");
        return;
    }
    // Like a language reload, this one overtook any switch still loading: that switch is stale
    // and will never clear the flag itself.
    engineHost->clearLoadPendingIfLatest(generation);
    if (failure) {
        logLine("클라우드 엔진 재생성 실패, 이전 엔진 유지: " + failure->description);
    } else {
        setEngine(std::move(loaded), EngineType::cloud);
        logLine("클라우드 엔진 재생성 완료");
    }
    emitEngineChanged(savedEngineType());
    emit(AppStatus::idle);
}

/// Queue: main.
void Coordinator::languageLoadFinished(int generation, const std::string& language, EngineType type,
                                       std::shared_ptr<STTEngine> loaded, std::optional<EngineError> failure) {
    if (!engineHost->isLatestLoad(generation)) {
        logLine(std::string(failure ? "언어 변경 로드 실패했으나 최신 아님 → 폐기(" : "언어 변경 로드 완료했으나 최신 아님 → 폐기(") +
                language + ")");
        return;
    }
    // A reload that overtook an engine switch ends that switch too: the switch's own task is
    // stale now and will never clear the flag.
    auto done = [weak = weak_from_this(), generation] {
        if (auto self = weak.lock()) self->engineHost->clearLoadPendingIfLatest(generation);
    };
    if (!failure) {
        setEngine(loaded, type);
        logLine("언어 변경 엔진 재로드 완료: " + language);
        emit(AppStatus::idle);
        done();
        return;
    }
    const auto repo = settingsNow()->whisperModelRepo;
    if (type == EngineType::whisper && repo) {
        logLine("추천 특화 모델 로드 실패(" + *repo + ") → 기본 모델 폴백: " + failure->description);
        const std::string description = failure->description;
        const std::weak_ptr<Coordinator> weak = weak_from_this();
        loadDefaultWhisper(generation, [weak, generation, language, description, done](std::shared_ptr<STTEngine> fallback) {
            auto self = weak.lock();
            if (!self) return;
            if (fallback) {
                self->setEngine(fallback, EngineType::whisper);
                logLine("기본 모델 폴백 재로드 완료: " + language);
                self->emit(AppStatus::idle);
            } else if (self->engineHost->isLatestLoad(generation)) {
                logLine("언어 변경 엔진 재로드 실패, 이전 엔진 유지: " + description);
                self->emit(AppStatus::idle);
            }
            done();
        });
        return;
    }
    logLine("언어 변경 엔진 재로드 실패, 이전 엔진 유지: " + failure->description);
    emit(AppStatus::idle);
    done();
}

// MARK: manual choice and suggestion

void Coordinator::markEngineManuallyChosen() {
    if (settingsNow()->engineManuallyChosen) return;
    updateSettings([](Settings& s) { s.engineManuallyChosen = true; });
    logLine("엔진 수동 선택 기록 — 이후 언어별 Whisper 제안 생략");
}

bool Coordinator::shouldSuggestWhisper(std::string_view language) const {
    const auto record = settingsNow();
    return EngineSuggestion::shouldSuggest(language, savedEngineType(), record->engineHintShown,
                                           record->engineManuallyChosen);
}

void Coordinator::markEngineHintShown(const std::string& language) {
    const auto& shown = settingsNow()->engineHintShown;
    if (std::find(shown.begin(), shown.end(), language) != shown.end()) return;
    updateSettings([&](Settings& s) { s.engineHintShown.push_back(language); });
}

}  // namespace qor
