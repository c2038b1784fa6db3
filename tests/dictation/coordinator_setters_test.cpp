#include "dictation/coordinator.h"

#include "audio/sound_output.h"
#include "coordinator_test_support.h"
#include "dictation/input_trigger.h"
#include "output/nav_registry.h"
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qor {
namespace {

using testing::CoordinatorTest;
using testing::FakeEngine;

class CoordinatorSettersTest : public CoordinatorTest {
public:
    using CoordinatorTest::coordinator;
    using CoordinatorTest::preview;
    using CoordinatorTest::sessionStates;
    using CoordinatorTest::world;
    using CoordinatorTest::engines;

protected:
    CoordinatorSettersTest() { NavRegistry::shared().setTargets({}); }
    ~CoordinatorSettersTest() override { NavRegistry::shared().setOnChange(nullptr); }
};

TEST_F(CoordinatorSettersTest, EverySetterSavesItsFieldTellsItsComponentAndLogs) {
    using Self = CoordinatorSettersTest;
    struct Case {
        const char* name;
        std::function<void(Self&)> act;
        std::function<bool(const Settings&)> saved;     // what the settings file holds afterwards
        std::function<bool(Self&)> pushed;              // the component that was told
        const char* logLine;
    };
    const auto always = [](Self&) { return true; };
    const Case cases[] = {
        {"language", [](Self& t) { t.coordinator->setLanguage("en"); },
         [](const Settings& s) { return s.language == "en" && s.whisperModel == "large-v3_turbo"; },
         [](Self& t) { return t.world->loads == 1 && t.engines.back()->type == EngineType::qwen3; },
         "언어 변경: en — 파서 리로드 + 엔진 재로드"},
        {"language with a specialised model", [](Self& t) { t.coordinator->setLanguage("hi"); },
         [](const Settings& s) { return s.whisperModel != "large-v3_turbo" && s.whisperModelRepo.has_value(); },
         always, nullptr},
        {"vocabulary over the recommended size",
         [](Self& t) { t.coordinator->setVocabulary(std::vector<std::string>(31, "단어")); },
         [](const Settings& s) { return s.vocabulary.size() == 31; },
         [](Self& t) { return !t.world->prompts.empty() && t.world->prompts.back().has_value(); },
         "단어장 갱신: 31개 단어 (권고 초과)"},
        {"vocabulary of thirty", [](Self& t) { t.coordinator->setVocabulary(std::vector<std::string>(30, "단어")); },
         [](const Settings& s) { return s.vocabulary.size() == 30; }, always, "단어장 갱신: 30개 단어"},
        {"response speed", [](Self& t) { t.coordinator->setVadSilence(1.5); },
         [](const Settings& s) { return s.vadSilence == 1.5; },
         [](Self& t) { return CoordinatorTestPeer::vadSilenceBlocks(*t.coordinator) == 23; }, "응답 속도 변경: 1.5초"},
        {"wake word", [](Self& t) { EXPECT_EQ(t.coordinator->setWakeWord("  자비스 \n"), std::string("자비스")); },
         [](const Settings& s) { return s.wakeWord == "자비스"; },
         [](Self& t) { return CoordinatorTestPeer::dispatcher(*t.coordinator).displayWakeWord() == "자비스"; },
         "명령어 단어(웨이크워드) 변경: 자비스"},
        {"blank wake word is refused", [](Self& t) { EXPECT_EQ(t.coordinator->setWakeWord(" \t"), std::nullopt); },
         [](const Settings& s) { return s.wakeWord == "컴퓨터"; },
         [](Self& t) { return CoordinatorTestPeer::dispatcher(*t.coordinator).displayWakeWord() == "컴퓨터"; },
         "웨이크워드 변경 거부: 빈 값"},
        {"auto-Enter delay", [](Self& t) { t.coordinator->setAutoEnterDelay(2.5); },
         [](const Settings& s) { return s.autoEnterDelay == 2.5; }, always, "자동 엔터 변경: 2.5"},
        {"auto-Enter per application", [](Self& t) { t.coordinator->setAutoEnterForApp("com.x.chat", false); },
         [](const Settings& s) { return s.autoEnterPerApp.at("com.x.chat") == false; }, always,
         "앱별 자동 엔터 변경: com.x.chat → 끔"},
        {"replacement dictionary", [](Self& t) { t.coordinator->setUserDictionary({{"깃헙", "GitHub"}, {"벨모", "Velmo"}}); },
         [](const Settings& s) { return s.userDictionary.size() == 2; }, always, "사용자 사전 갱신: 2개 항목"},
        {"excluded applications", [](Self& t) { t.coordinator->setExcludedApps({kFrontApp}); },
         [](const Settings& s) { return s.excludedApps == std::vector<std::string>{kFrontApp}; },
         [](Self& t) { return CoordinatorTestPeer::excludedBlocksTyping(*t.coordinator); }, "제외 앱 갱신: 1개"},
        {"input device", [](Self& t) { t.coordinator->setInputDevice(std::string("usb-1")); },
         [](const Settings& s) { return s.inputDeviceUID == std::optional<std::string>("usb-1"); }, always,
         "입력 장치 전환 요청: usb-1"},
        {"input device back to the default", [](Self& t) { t.coordinator->setInputDevice(std::nullopt); },
         [](const Settings& s) { return !s.inputDeviceUID; }, always, "입력 장치 전환 요청: 시스템 기본"},
        {"second microphone", [](Self& t) { t.coordinator->setFallbackInputDevice(std::string("usb-2")); },
         [](const Settings& s) { return s.inputDeviceFallbackUID == std::optional<std::string>("usb-2"); }, always,
         "2순위 입력 장치: usb-2"},
        {"effects output", [](Self& t) { t.coordinator->setOutputDevice(std::string("spk-1")); },
         [](const Settings& s) { return s.outputDeviceUID == std::optional<std::string>("spk-1"); },
         [](Self&) { return SoundOutput::device() == std::optional<std::string>("spk-1"); },
         "출력 장치(효과음) 전환: spk-1"},
        {"push-to-talk key", [](Self& t) { t.coordinator->setPTTHotkey(PTTHotkey{55, 0, true}); },
         [](const Settings& s) { return s.pttKeyCode == 55 && s.pttModifierOnly; },
         [](Self& t) { return t.coordinator->pttHotkey() == PTTHotkey{55, 0, true}; }, "PTT 키 설정: 좌⌘"},
        {"chat navigation beta", [](Self& t) { t.coordinator->setKakaoNavBeta(true); },
         [](const Settings& s) { return s.kakaoNavBeta; }, always, "카톡 이동(β) 설정: 켜짐"},
        {"voice archive", [](Self& t) { t.coordinator->setVoiceArchive(true); },
         [](const Settings& s) { return s.voiceArchiveEnabled; }, always,
         "음성 로컬 아카이브 켬 (전송 없음, ~/Documents/벨모라녹음)"},
        {"live preview", [](Self& t) { t.coordinator->setLivePreview(false); },
         [](const Settings& s) { return !s.livePreview; },
         [](Self& t) { return t.preview->count("enabled:off") == 1; }, "실시간 미리보기 끔"},
        {"preview display",
         [](Self& t) {
             t.coordinator->setPreviewDisplay(PreviewPosition::caret, PreviewScreenChoice::makeDisplay("ABC-1"),
                                              PreviewFontSize::large, std::nullopt, std::nullopt);
         },
         [](const Settings& s) {
             return s.previewPosition == PreviewPosition::caret && s.previewFontSize == PreviewFontSize::large &&
                    s.previewOpacity == PreviewOpacity::clear;
         },
         [](Self& t) { return t.preview->display && t.preview->display->position == PreviewPosition::caret; },
         "미리보기 표시: 위치 caret · 모니터 display:ABC-1 · 글자 large · 대비 outline · 농도 clear"},
        {"speed preset", [](Self& t) { t.coordinator->setSpeedPreset("max"); },
         [](const Settings& s) { return s.speedPreset == "max"; }, always,
         "반응 속도 프리셋: max (패스 간격 0.2s, 캐치업 2.0s)"},
        {"input trigger closes an open call-word session",
         [](Self& t) {
             t.coordinator->setInputTrigger(InputTrigger::callword);
             ASSERT_TRUE(CoordinatorTestPeer::gateDictation(*t.coordinator, "입력 시작").has_value() == false);
             t.coordinator->setInputTrigger(InputTrigger::button);
         },
         [](const Settings& s) { return s.inputTrigger == "button"; },
         [](Self& t) { return t.sessionStates == std::vector<bool>{true, false}; }, nullptr},
        {"call word settings", [](Self& t) { t.coordinator->setCallwordConfig("  ", " 그만 ", 1.0); },
         [](const Settings& s) { return s.callWord == "입력 시작" && s.callStopWord == "그만" && s.callSilenceTimeout == 3.0; },
         always, "호출어 설정: 시작=입력 시작 종료=그만 침묵=3s"},
        {"call word time-out that is not a number",
         [](Self& t) { t.coordinator->setCallwordConfig("시작해", "", std::numeric_limits<double>::quiet_NaN()); },
         [](const Settings& s) { return s.callWord == "시작해" && s.callSilenceTimeout == 3.0; }, always,
         "호출어 설정: 시작=시작해 종료=입력 끝 침묵=3s"},
        {"realtime typing", [](Self& t) { t.coordinator->setRealtimeTyping(false); },
         [](const Settings& s) { return !s.realtimeTyping; }, always, "입력 방식 변경: 한 번에 입력(배치)"},
        {"cloud engine on turns realtime typing off", [](Self& t) { t.coordinator->enableCloudEngine(); },
         [](const Settings& s) { return s.cloudEngineEnabled && !s.realtimeTyping && s.engineType == "cloud"; },
         [](Self& t) { return t.engines.back()->type == EngineType::cloud; },
         "클라우드 엔진 활성화 요청 (실시간 자동 꺼짐)"},
        {"cloud engine off", [](Self& t) { t.coordinator->disableCloudEngine(); },
         [](const Settings& s) { return !s.cloudEngineEnabled && s.engineType == "whisper"; },
         [](Self& t) { return t.engines.back()->type == EngineType::whisper; },
         "클라우드 엔진 비활성화 → 로컬 기본 복귀"},
        {"cloud server", [](Self& t) { t.coordinator->setCloudConfig(" https://api.example.com/v1/ ", " whisper-large "); },
         [](const Settings& s) { return s.cloudBaseURL == "https://api.example.com/v1" && s.cloudModel == "whisper-large"; },
         always, "클라우드 설정 저장: https://api.example.com/v1 (model=whisper-large)"},
        {"cloud server with a key in the address is refused",
         [](Self& t) { t.coordinator->setCloudConfig("https://user:sk-secret-9@api.example.com", "whisper-1"); },
         [](const Settings& s) { return s.cloudBaseURL == "https://api.openai.com"; }, always,
         "클라우드 설정 저장: https://api.openai.com (model=whisper-1)"},
        {"polish settings are normalised",
         [](Self& t) { t.coordinator->setPolishConfig(true, "bogus", "  be brief \n", " ", "http://localhost:8080/"); },
         [](const Settings& s) {
             return s.polishEnabled && s.polishPreset == "grammar" && s.polishCustomPrompt == "be brief" &&
                    s.polishModel == "gpt-4o-mini" && s.polishBaseURL == "http://localhost:8080";
         },
         always, "AI 다듬기 설정 저장: 켜짐, preset=grammar, model=gpt-4o-mini, url=http://localhost:8080"},
        {"polish server with a key in the query is refused",
         [](Self& t) { t.coordinator->setPolishConfig(false, "format", "", "gpt-4o", "https://api.x.com/v1?key=sk-abc-7"); },
         [](const Settings& s) { return s.polishBaseURL == "https://api.openai.com" && s.polishPreset == "format"; },
         always, "AI 다듬기 설정 저장: 꺼짐, preset=format, model=gpt-4o, url=https://api.openai.com"},
        {"launch at login", [](Self& t) { t.coordinator->setLaunchAtLogin(false); },
         [](const Settings& s) { return !s.launchAtLogin; }, always, "로그인 시 자동 실행 설정: 꺼짐"},
        {"navigation target renamed",
         [](Self& t) {
             NavTarget old{"옛 이름", "app", "com.apple.Notes", "", std::nullopt};
             t.coordinator->saveNavTarget(std::nullopt, old);
             NavTarget renamed = old;
             renamed.name = "새 이름";
             t.coordinator->saveNavTarget(std::string("옛 이름"), renamed);
         },
         [](const Settings& s) { return s.navTargets.size() == 1 && s.navTargets[0].name == "새 이름"; },
         [](Self&) { return NavRegistry::shared().all().size() == 1; }, "내비 대상 갱신: 1개"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        sessionStates.clear();
        preview->calls.clear();
        preview->display.reset();
        NavRegistry::shared().setTargets({});
        saveSettings([](Settings& s) {
            s.wakeWord = "컴퓨터";
            s.engineType = "qwen3";
        });
        makeCoordinator();
        const testing::LogCapture log;
        c.act(*this);
        pump();
        EXPECT_TRUE(c.saved(Settings::load()));
        EXPECT_TRUE(c.pushed(*this));
        if (c.logLine) {
            EXPECT_TRUE(log.containsLine(c.logLine)) << log.text();
        }
        EXPECT_FALSE(log.contains("sk-secret-9")) << "a key pasted into an address never reaches the log";
        EXPECT_FALSE(log.contains("sk-abc-7"));
        const std::string file = testing::readText(Settings::settingsURL());
        EXPECT_EQ(file.find("sk-secret-9"), std::string::npos);
        EXPECT_EQ(file.find("sk-abc-7"), std::string::npos);
    }
}

TEST_F(CoordinatorSettersTest, ChoosingTheCurrentLanguageDoesNothing) {
    makeCoordinator();
    const std::string before = testing::readText(Settings::settingsURL());
    const int loads = world->loads;
    const testing::LogCapture log;
    coordinator->setLanguage("ko");
    pump();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(world->loads, loads);
    EXPECT_EQ(testing::readText(Settings::settingsURL()), before);
}

TEST_F(CoordinatorSettersTest, VocabularyForAKoreanModelIsNotInjected) {
    saveSettings([](Settings& s) { s.engineType = "velmoraV1"; });
    makeCoordinator();
    world->prompts.clear();
    const testing::LogCapture log;
    coordinator->setVocabulary({"벨모라", "코덱스"});
    EXPECT_EQ(world->prompts, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_TRUE(log.contains("단어장 갱신: 2개 단어 — "));
    EXPECT_TRUE(log.contains("은(는) 컨텍스트 미지원, 주입 생략"));
}

TEST_F(CoordinatorSettersTest, AnInputDeviceChangeDuringATakeDropsItOnTheNextBlock) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    warmUp();
    feedBlocks(testing::SignalSource::kSpeech, 5);
    ASSERT_TRUE(coordinator->isUtteranceOpen());
    const testing::LogCapture log;
    coordinator->setInputDevice(std::string("usb-9"));
    feed(testing::SignalSource::kSpeech);
    EXPECT_FALSE(coordinator->isUtteranceOpen());
    EXPECT_TRUE(log.contains("입력 장치 전환 — 1200ms 안정화 유예 시작"));
    EXPECT_TRUE(log.contains("장치 전환 유예 — 진행 중 발화 폐기 ("));
}

}  // namespace
}  // namespace qor
