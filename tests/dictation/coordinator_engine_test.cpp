#include "dictation/coordinator.h"

#include "coordinator_test_support.h"
#include "dictation/engines/engine_factory.h"
#include "dictation/engines/language_models.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/power/logind_wake_observer.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "support/private_bus.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"

#include "support/scoped_whisper_runtime.h"

#include <gtest/gtest.h>

#include <set>

namespace qor {
namespace {

using testing::CoordinatorTest;
using testing::FakeEngine;
using testing::SignalSource;

class CoordinatorEngineTest : public CoordinatorTest {
protected:
    /// Starts on `type` and lets its load finish.
    void startOn(EngineType type) {
        saveSettings([type](Settings& s) {
            s.engineType = std::string(rawValue(type));
            s.realtimeTyping = false;
        });
        makeCoordinator();
        coordinator->start();
        pump();
        statuses.clear();
        engineChanges.clear();
    }
    std::shared_ptr<FakeEngine> current() const {
        return std::dynamic_pointer_cast<FakeEngine>(CoordinatorTestPeer::engine(*coordinator));
    }
    std::string savedEngine() const { return Settings::load().engineType; }
};

TEST_F(CoordinatorEngineTest, StartOpensTheMicrophoneAndLoadsTheSavedEngineBesideIt) {
    addMic();
    saveSettings([](Settings& s) { s.engineType = "velmoraFast"; });
    makeCoordinator();
    const testing::LogCapture log;
    coordinator->start();
    EXPECT_TRUE(CoordinatorTestPeer::capture(*coordinator)) << "the microphone does not wait for the load";
    EXPECT_TRUE(log.contains("마이크 초기화 시도… (장치=시스템 기본, 게인=1.0x)"));
    pump();
    EXPECT_EQ(statuses, (std::vector<AppStatus>{AppStatus::loading, AppStatus::idle}));
    EXPECT_TRUE(log.containsLine("모델 로딩 시작… (Fake velmoraFast)"));
    EXPECT_TRUE(log.containsLine("모델 로딩 완료"));
    ASSERT_FALSE(world->prompts.empty());
    EXPECT_EQ(world->prompts.back(), std::nullopt) << "the Korean models take no vocabulary context";
    ASSERT_TRUE(current()) << "the loaded engine itself is in use once the load ended";
    EXPECT_EQ(current()->type, EngineType::velmoraFast);
}

// What is said while the start's load runs is kept: its final pass waits for the engine and is
// decoded by the one that ends up in use, the saved engine or the default Whisper that replaced
// it; the status stays on the take's own until the take ends.
TEST_F(CoordinatorEngineTest, ATakeSpokenWhileTheStartLoadsIsDecodedOnceTheEngineIsReady) {
    struct Case {
        const char* name;
        bool loadSucceeds;
        EngineType decodedBy;
    };
    const Case cases[] = {
        {"the saved engine loads", true, EngineType::qwen3},
        {"the saved engine fails and the default Whisper stands in", false, EngineType::whisper},
    };
    addMic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        world->finalsBy.clear();
        world->loadModes[EngineType::qwen3] = FakeEngine::LoadMode::hold;
        saveSettings([](Settings& s) {
            s.engineType = "qwen3";
            s.realtimeTyping = false;
        });
        makeCoordinator();
        const std::string before = frontText();
        coordinator->start();
        const auto starting = engines.back();
        pump();
        ASSERT_TRUE(CoordinatorTestPeer::capture(*coordinator));
        ASSERT_TRUE(starting->isLoadHeld());

        warmUp();
        feedBlocks(SignalSource::kSpeech, 20);
        feedBlocks(SignalSource::kRoom, 31);
        advance(2.0);
        EXPECT_FALSE(coordinator->isUtteranceOpen());
        EXPECT_TRUE(world->finalsBy.empty()) << "no recogniser decodes before it is ready";
        EXPECT_EQ(frontText(), before);
        EXPECT_EQ(statuses.back(), AppStatus::processing);

        ASSERT_TRUE(starting->finishLoad(c.loadSucceeds));
        pump();
        advance(4.0);
        ASSERT_FALSE(world->finalsBy.empty());
        for (EngineType type : world->finalsBy) EXPECT_EQ(type, c.decodedBy);
        EXPECT_EQ(frontText().substr(before.size()), "안녕하세요 반갑습니다");
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        ASSERT_TRUE(current());
        EXPECT_EQ(current()->type, c.decodedBy);
    }
}

// A first start may download its model for many minutes: a take said meanwhile waits for the
// load however long it takes, and the final pass's time limit counts only from the load's end
// (it still ends a pass whose engine then never answers), batch and streamed alike.
TEST_F(CoordinatorEngineTest, ATakeWaitsForALongStartLoadAndItsTimeLimitStartsWhenTheLoadEnds) {
    struct Case {
        const char* name;
        bool realtime;
        bool engineAnswers;
    };
    const Case cases[] = {
        {"batch take, the engine answers", false, true},
        {"streamed take, the engine answers", true, true},
        {"batch take, the engine never answers", false, false},
        {"streamed take, the engine never answers", true, false},
    };
    constexpr double kLimit = Coordinator::kFinalPassTimeoutSec;
    constexpr const char* kTimedOut = "최종 전사 응답 없음(150s) — 발화 종료 처리";
    addMic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        pump();
        world->finalsBy.clear();
        world->heldReplies.clear();
        world->holdDecodes = !c.engineAnswers;
        world->loadModes[EngineType::whisper] = FakeEngine::LoadMode::hold;
        saveSettings([&](Settings& s) {
            s.engineType = "whisper";
            s.realtimeTyping = c.realtime;
        });
        makeCoordinator();
        const std::string before = frontText();
        const testing::LogCapture log;
        coordinator->start();
        const auto starting = engines.back();
        pump();
        ASSERT_TRUE(starting->isLoadHeld());

        warmUp();
        feedBlocks(SignalSource::kSpeech, 20);
        feedBlocks(SignalSource::kRoom, 31);
        EXPECT_FALSE(coordinator->isUtteranceOpen());
        EXPECT_TRUE(log.containsLine("최종 전사: 모델 로딩이 끝나길 기다림 — 응답 제한(150s)은 로딩이 끝난 뒤부터"))
            << log.text();
        // Four times the limit of downloading.
        for (int minute = 0; minute < 10; ++minute) advance(60.0);
        EXPECT_FALSE(log.contains(kTimedOut)) << "the wait for the load counted towards the limit";
        EXPECT_EQ(statuses.back(), AppStatus::processing);
        EXPECT_TRUE(world->finalsBy.empty());

        ASSERT_TRUE(starting->finishLoad(true));
        pump();
        if (c.engineAnswers) {
            advance(4.0);
            EXPECT_FALSE(log.contains(kTimedOut));
            EXPECT_EQ(frontText().substr(before.size()), "안녕하세요 반갑습니다");
            EXPECT_EQ(statuses.back(), AppStatus::idle);
            continue;
        }
        EXPECT_EQ(world->finalsBy.size(), 1u) << "the held final went to the loaded engine";
        advance(kLimit - 1.0);
        EXPECT_FALSE(log.contains(kTimedOut));
        EXPECT_EQ(statuses.back(), AppStatus::processing);
        advance(2.0);
        EXPECT_TRUE(log.contains(kTimedOut)) << "a pass whose engine never answers still ends";
        EXPECT_EQ(statuses.back(), AppStatus::idle);
    }
}

TEST_F(CoordinatorEngineTest, AFailedStartFallsBackToTheDefaultWhisperOnce) {
    struct Case {
        const char* name;
        const char* savedType;
        std::optional<std::string> repo;
        bool whisperFails;
        const char* endType;
        std::vector<EngineType> changes;
        int loads;
    };
    const Case cases[] = {
        {"a Qwen3 engine falls back to Whisper", "qwen3", std::nullopt, false, "whisper", {EngineType::whisper}, 2},
        {"a specialised Whisper model falls back to the default one", "whisper", "Velmora/whisper-hi", true,
         "whisper", {}, 2},
        {"the default Whisper has nothing to fall back to", "whisper", std::nullopt, true, "whisper", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        world->loads = 0;
        world->loadModes.clear();
        statuses.clear();
        engineChanges.clear();
        world->loadModes[EngineType::qwen3] = FakeEngine::LoadMode::fail;
        if (c.whisperFails) world->loadModes[EngineType::whisper] = FakeEngine::LoadMode::fail;
        saveSettings([&](Settings& s) {
            s.engineType = c.savedType;
            s.whisperModel = "medium";
            s.whisperModelRepo = c.repo;
        });
        makeCoordinator();
        coordinator->start();
        pump();
        EXPECT_EQ(world->loads, c.loads);
        EXPECT_EQ(savedEngine(), c.endType);
        EXPECT_EQ(engineChanges, c.changes);
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        EXPECT_TRUE(CoordinatorTestPeer::capture(*coordinator)) << "the microphone opens in every case";
        if (c.loads == 2) {
            EXPECT_EQ(Settings::load().whisperModel, LanguageModels::defaultModel);
        }
        coordinator->stop();
    }
}

// A load that a newer one overtakes is told to give up (a model download need not go on): a
// switch made while another switch loads, and the current engine chosen again while one loads.
TEST_F(CoordinatorEngineTest, ANewerEngineLoadCancelsTheLoadItOvertakes) {
    startOn(EngineType::whisper);
    world->loadModes[EngineType::cloud] = FakeEngine::LoadMode::hold;
    world->loadModes[EngineType::qwen3] = FakeEngine::LoadMode::hold;
    // The engines whose load was cancelled; the start's engine, loaded already, ignores it.
    const auto cancelled = [&] {
        std::vector<EngineType> held;
        for (EngineType type : world->cancelledLoads) {
            if (type != EngineType::whisper) held.push_back(type);
        }
        return held;
    };
    coordinator->switchEngine(EngineType::cloud);
    pump();
    EXPECT_TRUE(cancelled().empty());
    coordinator->switchEngine(EngineType::qwen3);
    pump();
    EXPECT_EQ(cancelled(), std::vector<EngineType>{EngineType::cloud});
    coordinator->switchEngine(EngineType::whisper);  // the engine in use: the qwen3 switch is dropped
    pump();
    EXPECT_EQ(cancelled(), (std::vector<EngineType>{EngineType::cloud, EngineType::qwen3}));
}

TEST_F(CoordinatorEngineTest, OnDeviceEnginesWhoseModelFilesAreCachedAreNotReadyAndTypeNothing) {
    // A build without whisper.cpp.
    const testing::ScopedWhisperRuntime noWhisper(testing::ScopedWhisperRuntime::withoutInference());
    // The application's own engine factory and runtimes, over a model hub cache in the user's
    // home folder that holds every file the recognisers look for.
    const testing::ScopedEnv hubCache("HF_HUB_CACHE", "");
    const testing::ScopedEnv hfHome("HF_HOME", "");
    const auto hub = home() / ".cache" / "huggingface" / "hub";
    const auto whisperFolder = hub / "models--Velmora--whisper-coreml" / "large-v3_turbo";
    testing::writeText(whisperFolder / "config.json", "{}");
    testing::writeText(whisperFolder / "weights.bin", "w");
    const auto qwenFolder = hub / "qwen3-speech" / "models--brennholt--Qwen3-ASR-1.7B-MLX-8bit";
    for (const char* name : {"config.json", "vocab.json", "merges.txt", "tokenizer_config.json"}) {
        testing::writeText(qwenFolder / name, "{}");
    }
    testing::writeText(qwenFolder / "model.safetensors", "w");
    const std::string cause = UIStrings::t(LKey::engineNoOnDeviceRuntime);

    struct Case {
        const char* name;
        EngineType type;
        const char* loadLine;  // the line that shows the model's files were found, or ""
    };
    const Case cases[] = {
        {"Whisper with its model cached", EngineType::whisper, ""},
        {"Qwen3-ASR with its model cached", EngineType::qwen3,
         "Qwen3-ASR 로드 불가(Qwen3-ASR 1.7B (정확)): 이 빌드에는 온디바이스 추론 없음 (모델 파일 캐시에 있음)"},
        {"a Korean model that is not cached", EngineType::velmoraFast,
         "Qwen3-ASR 로드 불가(벨모라 Fast (한국어 고속)): 이 빌드에는 온디바이스 추론 없음 (모델 파일 캐시에 없음)"},
    };
    const platform::AudioDeviceID mic = addMic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        pump();
        statuses.clear();
        saveSettings([&](Settings& s) {
            s.engineType = std::string(rawValue(c.type));
            s.realtimeTyping = false;
        });
        Coordinator::Services services = fakeServices();
        services.makeEngine = nullptr;
        makeCoordinator(std::nullopt, services);
        const testing::LogCapture log;
        coordinator->start();
        pump();
        EXPECT_EQ(coordinator->engineProblem(), std::optional<std::string>(cause));
        EXPECT_TRUE(log.containsLine("모델 로드 실패: " + cause)) << log.text();
        EXPECT_FALSE(log.contains("모델 로딩 완료"));
        EXPECT_FALSE(log.contains("로드 완료"));
        if (*c.loadLine) {
            EXPECT_TRUE(log.contains(c.loadLine)) << log.text();
        }
        EXPECT_FALSE(log.contains("다운로드")) << "no download can happen in this build: " << log.text();
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        ASSERT_TRUE(CoordinatorTestPeer::capture(*coordinator)) << "the microphone opens all the same";

        // A take reaches no recogniser: nothing is typed and nothing claims to have been heard.
        deliverLevel(mic, SignalSource::kRoom, 40);
        deliverLevel(mic, SignalSource::kSpeech, 20);
        deliverLevel(mic, SignalSource::kRoom, 80);
        EXPECT_TRUE(log.contains("전사 실패: ")) << log.text();
        EXPECT_EQ(frontText(), "");
        EXPECT_EQ(coordinator->engineProblem(), std::optional<std::string>(cause));
    }
}

// This build's Whisper runtime refuses every load, so a start whose saved engine fails learns
// the fallback's failure without loading it: the lines, the settings and the open microphone are
// those a loaded fallback's failure gives, and its reason is the engine's own.
TEST_F(CoordinatorEngineTest, AStartWhoseWhisperFallbackTheRuntimeRefusesEndsAsThatLoadWouldHave) {
    const testing::ScopedEnv hubCache("HF_HUB_CACHE", "");
    const testing::ScopedEnv hfHome("HF_HOME", "");
    std::optional<std::string> whisperRefusal;
    {
        Settings defaults;
        defaults.whisperModel = std::string(LanguageModels::defaultModel);
        auto whisper = EngineFactory::make(EngineType::whisper, defaults, nullptr);
        whisper->load(platform::DispatchQueue::main(), [&](std::optional<EngineError> failure) {
            if (failure) whisperRefusal = failure->description;
        });
        pump();
    }
    ASSERT_TRUE(whisperRefusal) << "the factory's Whisper engine loads nothing in this build";

    struct Case {
        const char* name;
        EngineType saved;
        std::string cause;  // the saved engine's failure, the one the user can act on
    };
    const Case cases[] = {
        {"the cloud without a key", EngineType::cloud, "No API key is set"},
        {"Qwen3-ASR", EngineType::qwen3, UIStrings::t(LKey::engineNoOnDeviceRuntime)},
    };
    addMic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        pump();
        statuses.clear();
        engineChanges.clear();
        saveSettings([&](Settings& s) {
            s.engineType = std::string(rawValue(c.saved));
            s.whisperModel = "medium";
            s.realtimeTyping = false;
        });
        Coordinator::Services services = fakeServices();
        services.makeEngine = nullptr;
        makeCoordinator(std::nullopt, services);
        const testing::LogCapture log;
        coordinator->start();
        pump();
        const std::vector<std::string> lines = {
            "모델 로드 실패: " + c.cause,
            "기본 Whisper 모델로 폴백",
            "기본 Whisper 모델 폴백 로드 실패: " + *whisperRefusal,
            "폴백 엔진 로드도 실패 또는 최신 전환에 양보",
        };
        for (const std::string& line : lines) EXPECT_TRUE(log.containsLine(line)) << line << "\n" << log.text();
        EXPECT_EQ(coordinator->engineProblem(), std::optional<std::string>(c.cause));
        EXPECT_EQ(Settings::load().whisperModel, LanguageModels::defaultModel) << "written before the load";
        EXPECT_EQ(savedEngine(), rawValue(c.saved)) << "the engine type keeps its old value";
        EXPECT_TRUE(engineChanges.empty());
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        EXPECT_TRUE(CoordinatorTestPeer::capture(*coordinator)) << "the microphone opens";
    }
}

TEST_F(CoordinatorEngineTest, SwitchingBackWhileALoadRunsDropsThatLoad) {
    startOn(EngineType::qwen3);
    const auto a = current();
    world->loadModes[EngineType::whisper] = FakeEngine::LoadMode::hold;
    const testing::LogCapture log;
    coordinator->switchEngine(EngineType::whisper);
    pump();
    EXPECT_TRUE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending());
    EXPECT_EQ(statuses.back(), AppStatus::loading);
    const auto b = engines.back();

    coordinator->switchEngine(EngineType::qwen3);
    pump();
    EXPECT_TRUE(log.containsLine("엔진 전환 취소: 현재 엔진 재선택 → 진행 중 로드 폐기"));
    EXPECT_FALSE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending());
    EXPECT_EQ(statuses.back(), AppStatus::idle) << "at once, without waiting for the load";

    ASSERT_TRUE(b->finishLoad(true));
    pump();
    EXPECT_TRUE(log.contains("엔진 전환 로드 완료했으나 최신 아님 → 폐기("));
    EXPECT_EQ(current(), a);
    EXPECT_EQ(savedEngine(), "qwen3");
    EXPECT_TRUE(engineChanges.empty());
}

TEST_F(CoordinatorEngineTest, OnlyTheNewestOfTwoSwitchesIsAppliedAndClearsThePendingFlag) {
    startOn(EngineType::qwen3);
    world->loadModes[EngineType::whisper] = FakeEngine::LoadMode::hold;
    world->loadModes[EngineType::velmoraV1] = FakeEngine::LoadMode::hold;
    coordinator->switchEngine(EngineType::whisper);
    const auto b = engines.back();
    coordinator->switchEngine(EngineType::velmoraV1);
    const auto c = engines.back();
    pump();

    b->finishLoad(true);
    pump();
    EXPECT_TRUE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending()) << "only the newest switch clears it";
    EXPECT_EQ(savedEngine(), "qwen3");

    c->finishLoad(true);
    pump();
    EXPECT_FALSE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending());
    EXPECT_EQ(current(), c);
    EXPECT_EQ(savedEngine(), "velmoraV1");
    EXPECT_EQ(engineChanges, std::vector<EngineType>{EngineType::velmoraV1});
    EXPECT_EQ(statuses.back(), AppStatus::idle);
}

TEST_F(CoordinatorEngineTest, AFailedSwitchKeepsOrFallsBackAsTheTargetDemands) {
    struct Case {
        const char* name;
        EngineType target;
        const char* endType;
        bool cloudEnabledAfter;
        std::vector<EngineType> changes;
    };
    const Case cases[] = {
        {"a Korean model keeps the engine in use and reports it again", EngineType::velmoraV1, "qwen3", true,
         {EngineType::qwen3}},
        {"the cloud falls back to Whisper and switches itself off", EngineType::cloud, "whisper", false,
         {EngineType::whisper}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        world->loadModes.clear();
        saveSettings([](Settings& s) {
            s.engineType = "qwen3";
            s.cloudEngineEnabled = true;
        });
        makeCoordinator();
        coordinator->start();
        pump();
        world->loadModes[c.target] = FakeEngine::LoadMode::fail;
        engineChanges.clear();
        const auto before = current();
        const testing::LogCapture log;
        coordinator->switchEngine(c.target);
        pump();
        EXPECT_EQ(savedEngine(), c.endType);
        EXPECT_EQ(Settings::load().cloudEngineEnabled, c.cloudEnabledAfter);
        EXPECT_EQ(engineChanges, c.changes);
        EXPECT_FALSE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending());
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        if (c.target == EngineType::velmoraV1) {
            EXPECT_EQ(current(), before);
        }
        if (c.target == EngineType::cloud) {
            EXPECT_TRUE(log.contains("클라우드 전환 실패 → 기본 Whisper 로 폴백"));
        }
    }
}

TEST_F(CoordinatorEngineTest, ALanguageReloadThatOvertakesASwitchClearsThePendingFlag) {
    startOn(EngineType::qwen3);
    world->loadModes[EngineType::whisper] = FakeEngine::LoadMode::hold;
    coordinator->switchEngine(EngineType::whisper);
    const auto stale = engines.back();
    coordinator->setLanguage("en");
    pump();
    EXPECT_FALSE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending());
    stale->finishLoad(true);
    pump();
    EXPECT_FALSE(CoordinatorTestPeer::engineHost(*coordinator).isLoadPending());
    EXPECT_EQ(savedEngine(), "qwen3");

    // The keep-warm tick is no longer held off by a switch that can never finish.
    world->warmups.clear();
    advance(1.0);
    CoordinatorTestPeer::engineHost(*coordinator).keepWarmTick();
    pump();
    EXPECT_EQ(world->warmups.size(), 1u);
}

TEST_F(CoordinatorEngineTest, ReloadingTheCloudEngineInstallsAFreshOneOnlyWhileTheCloudIsInUse) {
    startOn(EngineType::qwen3);
    const auto local = current();
    EXPECT_FALSE(coordinator->reloadCloudEngine());
    pump();
    EXPECT_EQ(current(), local);
    EXPECT_TRUE(engineChanges.empty());

    coordinator.reset();
    startOn(EngineType::cloud);
    const auto running = current();
    world->loadModes[EngineType::cloud] = FakeEngine::LoadMode::hold;
    const testing::LogCapture log;
    ASSERT_TRUE(coordinator->reloadCloudEngine());
    const auto fresh = engines.back();
    pump();
    EXPECT_EQ(current(), running) << "the running engine serves until the new one is loaded";
    EXPECT_EQ(statuses.back(), AppStatus::loading);

    ASSERT_TRUE(fresh->finishLoad(true));
    pump();
    EXPECT_EQ(current(), fresh);
    EXPECT_EQ(engineChanges, std::vector<EngineType>{EngineType::cloud});
    EXPECT_EQ(statuses.back(), AppStatus::idle);
    EXPECT_TRUE(log.containsLine("클라우드 엔진 재생성 완료"));

    // A failed load keeps the engine in use and still reports, so the window unlocks.
    engineChanges.clear();
    ASSERT_TRUE(coordinator->reloadCloudEngine());
    ASSERT_TRUE(engines.back()->finishLoad(false));
    pump();
    EXPECT_EQ(current(), fresh);
    EXPECT_EQ(savedEngine(), "cloud");
    EXPECT_EQ(engineChanges, std::vector<EngineType>{EngineType::cloud});
    EXPECT_TRUE(log.contains("클라우드 엔진 재생성 실패, 이전 엔진 유지: "));

    // A newer reload overtakes an older one still loading.
    ASSERT_TRUE(coordinator->reloadCloudEngine());
    const auto older = engines.back();
    ASSERT_TRUE(coordinator->reloadCloudEngine());
    const auto newer = engines.back();
    ASSERT_TRUE(older->finishLoad(true));
    ASSERT_TRUE(newer->finishLoad(true));
    pump();
    EXPECT_EQ(current(), newer);
}

TEST_F(CoordinatorEngineTest, KeepWarmTicksEveryThirtySecondsOnlyWhileThePipelineIsIdle) {
    addMic();
    startOn(EngineType::qwen3);
    world->warmups.clear();
    advance(29.9);
    EXPECT_TRUE(world->warmups.empty());
    advance(0.2);
    ASSERT_EQ(world->warmups.size(), 1u);
    EXPECT_FALSE(world->warmups[0].second) << "the tick is not forced";

    // A take is open: the tick leaves the engine alone.
    warmUp();
    feedBlocks(SignalSource::kSpeech, 3);
    ASSERT_TRUE(coordinator->isUtteranceOpen());
    world->warmups.clear();
    CoordinatorTestPeer::engineHost(*coordinator).keepWarmTick();
    pump();
    EXPECT_TRUE(world->warmups.empty());
    feedBlocks(SignalSource::kRoom, 31);
    pump();

    // A switch is loading: likewise.
    world->loadModes[EngineType::whisper] = FakeEngine::LoadMode::hold;
    coordinator->switchEngine(EngineType::whisper);
    advance(2.0);
    world->warmups.clear();
    CoordinatorTestPeer::engineHost(*coordinator).keepWarmTick();
    pump();
    EXPECT_TRUE(world->warmups.empty());

    // The held load holds its completion, which holds the engine: answer it, so the test leaves
    // nothing behind.
    for (const auto& engine : engines) (void)engine->finishLoad(false);
    pump();
}

TEST_F(CoordinatorEngineTest, ForcedKeepWarmFollowsWakeGraceEndAndAClearedSilenceWarning) {
    std::function<void()> wake;
    int removed = 0;
    auto services = fakeServices();
    services.observeDidWake = [&](std::function<void()> onWake) {
        wake = std::move(onWake);
        return std::function<void()>([&removed] { ++removed; });
    };
    addMic();
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator(std::nullopt, services);
    coordinator->start();
    pump();
    ASSERT_TRUE(wake);

    world->warmups.clear();
    const testing::LogCapture log;
    wake();
    pump();
    EXPECT_TRUE(log.containsLine("절전 해제 감지 — 엔진 강제 keep-warm"));
    CoordinatorTestPeer::emitWarning(*coordinator, MicWarning::silence, true);
    CoordinatorTestPeer::emitWarning(*coordinator, MicWarning::silence, false);
    coordinator->noteDeviceChange();
    feedBlocks(SignalSource::kRoom, 20);  // through the grace and out of it
    pump();
    std::vector<bool> forced;
    for (const auto& w : world->warmups) forced.push_back(w.second);
    EXPECT_EQ(forced, (std::vector<bool>{true, true, true})) << "wake, cleared warning, grace end; raising is quiet";

    coordinator->stop();
    EXPECT_EQ(removed, 1);
}

TEST_F(CoordinatorEngineTest, LogindsWakeSignalOnTheSystemBusForcesAKeepWarm) {
    testing::PrivateSystemBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::BusPeer logind(bus.address());
    ASSERT_TRUE(logind.connected() && logind.becomeLogind());
    auto services = fakeServices();
    services.observeDidWake = platform::LogindWakeObserver::observe;  // as the application wires it
    addMic();
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator(std::nullopt, services);
    coordinator->start();
    pump();

    world->warmups.clear();
    const testing::LogCapture log;
    // The observer subscribes on its own thread: the machine "wakes" at each look until heard.
    ASSERT_TRUE(testing::pumpUntil([&] {
        logind.prepareForSleep(true);
        logind.prepareForSleep(false);
        return !world->warmups.empty();
    }));
    EXPECT_TRUE(log.containsLine("절전 해제 감지 — 엔진 강제 keep-warm"));
    EXPECT_TRUE(world->warmups.front().second) << "forced";
    coordinator->stop();
}

TEST_F(CoordinatorEngineTest, ModelOverrideStaysInMemoryAndEverySaveKeepsTheSavedModel) {
    saveSettings([](Settings& s) {
        s.engineType = "whisper";
        s.whisperModel = "small";
        s.whisperModelRepo = "Velmora/whisper-th";
    });
    makeCoordinator(std::string("tiny"));
    EXPECT_EQ(coordinator->settings().whisperModel, "tiny");
    EXPECT_EQ(coordinator->settings().whisperModelRepo, std::nullopt);

    coordinator->setVoiceArchive(true);
    coordinator->setLanguage("hi");  // without the override this would store the Hindi model
    pump();
    const Settings onDisk = Settings::load();
    EXPECT_TRUE(onDisk.voiceArchiveEnabled);
    EXPECT_EQ(onDisk.language, "hi");
    EXPECT_EQ(onDisk.whisperModel, "small");
    EXPECT_EQ(onDisk.whisperModelRepo, std::optional<std::string>("Velmora/whisper-th"));
    EXPECT_EQ(coordinator->settings().whisperModel, "tiny");
}

TEST_F(CoordinatorEngineTest, WhisperSuggestionFollowsTheEngineAndTheHintsShown) {
    struct Case {
        const char* name;
        EngineType type;
        const char* language;
        bool expected;
    };
    const Case cases[] = {
        {"Spanish with Qwen3", EngineType::qwen3, "es", true},
        {"Korean with Qwen3", EngineType::qwen3, "ko", false},
        {"Spanish with Whisper", EngineType::whisper, "es", false},
        {"Spanish with the cloud", EngineType::cloud, "es", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        saveSettings([&](Settings& s) { s.engineType = std::string(rawValue(c.type)); });
        makeCoordinator();
        EXPECT_EQ(coordinator->shouldSuggestWhisper(c.language), c.expected);
    }
    coordinator.reset();
    saveSettings([](Settings& s) { s.engineType = "qwen3"; });
    makeCoordinator();
    coordinator->markEngineHintShown("es");
    EXPECT_FALSE(coordinator->shouldSuggestWhisper("es"));
    EXPECT_TRUE(coordinator->shouldSuggestWhisper("pt"));
    coordinator->markEngineManuallyChosen();
    EXPECT_FALSE(coordinator->shouldSuggestWhisper("pt"));
    EXPECT_TRUE(Settings::load().engineManuallyChosen);
    EXPECT_EQ(Settings::load().engineHintShown, std::vector<std::string>{"es"});
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

class CoordinatorWarningTest : public testing::CoordinatorTest {};

TEST_F(CoordinatorWarningTest, WarningsReachTheMenuBarWithTheFallbackNameAlreadyStored) {
    addMic();
    makeCoordinator();
    coordinator->start();
    pump();
    std::vector<std::string> namesSeen;
    coordinator->onWarning = [&](MicWarning w, bool active) {
        warnings.emplace_back(w, active);
        namesSeen.push_back(coordinator->fallbackDeviceName());
    };
    warnings.clear();
    auto capture = CoordinatorTestPeer::capture(*coordinator);
    capture->onFallbackChanged(std::string("USB Mic"));
    capture->onWarning(MicWarning::silence, true);
    CoordinatorTestPeer::typer(*coordinator)->onAccessibilityStatus(false);
    CoordinatorTestPeer::typer(*coordinator)->onAccessibilityStatus(true);
    pump();
    const std::vector<std::pair<MicWarning, bool>> expected = {
        {MicWarning::pinnedFallback, false},
        {MicWarning::silence, true},
        {MicWarning::accessibility, true},
        {MicWarning::accessibility, false},
    };
    // The capture posts its own warnings, so only the set of reports is fixed, not their order.
    EXPECT_EQ(std::multiset(warnings.begin(), warnings.end()), std::multiset(expected.begin(), expected.end()));
    ASSERT_FALSE(namesSeen.empty());
    EXPECT_EQ(coordinator->fallbackDeviceName(), "USB Mic");
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (warnings[i].first == MicWarning::pinnedFallback) {
            EXPECT_EQ(namesSeen[i], "USB Mic");
        }
    }
}

}  // namespace
}  // namespace qor
