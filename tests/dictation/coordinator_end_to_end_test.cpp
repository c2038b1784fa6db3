#include "dictation/coordinator.h"

#include "coordinator_test_support.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qor {
namespace {

using testing::CoordinatorTest;

/// Audio through the simulated microphone, the real capture, detector, Whisper engine (on its
/// scripted runtime), dispatcher and typer, into the simulated front application.
class CoordinatorEndToEndTest : public CoordinatorTest {
protected:
    CoordinatorEndToEndTest() {
        platform::AsrRuntimes::install(nullptr, runtime);
        testing::writeText(*runtime->modelFolder({"large-v3_turbo", std::nullopt}) / "config.json",
                           R"({"special_token_begin": 50257})");
    }
    ~CoordinatorEndToEndTest() override { platform::AsrRuntimes::install(nullptr, nullptr); }

    /// `blocks` blocks of a 440 Hz tone (amplitude 0 gives silence) through the microphone.
    void speak(platform::AudioDeviceID mic, double amplitude, int blocks) {
        for (int i = 0; i < blocks; ++i) {
            hal.deliverFrames(mic, Coordinator::kBlockSamples, [&](std::size_t, std::size_t) {
                const double v = amplitude * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(phase) / 16000.0);
                ++phase;
                return static_cast<float>(v);
            });
            pump();
            advance(0.064);
        }
    }

    std::shared_ptr<platform::ScriptedWhisperRuntime> runtime =
        std::make_shared<platform::ScriptedWhisperRuntime>(home() / "hub");
    std::size_t phase = 0;
};

TEST_F(CoordinatorEndToEndTest, ASpokenSentenceEndsAsTextInTheFocusedField) {
    const auto mic = addMic();
    saveSettings([](Settings& s) {
        s.engineType = "whisper";
        s.micSensitivity = "low";  // unit gain, so the levels below are what the detector sees
        s.realtimeTyping = false;
    });
    Coordinator::Services services;
    services.dispatcher.frontmost = &tracker;
    services.ghostRingURL = home() / "ghost-ring-e2e.json";
    makeCoordinator(std::nullopt, services);
    const testing::LogCapture log;
    coordinator->start();
    pump();
    ASSERT_TRUE(CoordinatorTestPeer::capture(*coordinator));
    // The gate is read without a lock once the microphone is open: one given now is refused, and
    // the one given before the start still hears every take.
    const auto late = std::make_shared<testing::FakeAgentGate>();
    coordinator->setAgentGate(late);
    EXPECT_TRUE(log.containsLine("에이전트 게이트 설정 거부: 받아쓰기 시작 후"));
    // The take's decode answers with the sentence; the engine's own warm-up decodes get nothing.
    std::vector<std::size_t> takeDecodes;
    runtime->setDecodeScript([&](const platform::WhisperDecodeCall& call) -> platform::WhisperDecodeResult {
        if (call.samples.size() < Coordinator::kMinTrimmedSamples) return std::vector<platform::WhisperResult>{};
        takeDecodes.push_back(call.samples.size());
        return std::vector<platform::WhisperResult>{{"안녕하세요 반갑습니다", {{"안녕하세요 반갑습니다", 0.05f, -0.2f}}}};
    });

    speak(mic, 0.002, 40);  // the detector learns the room
    speak(mic, 0.3, 20);
    EXPECT_TRUE(coordinator->isUtteranceOpen());
    speak(mic, 0.002, 31);
    EXPECT_FALSE(coordinator->isUtteranceOpen());
    advance(4.0);  // the paste (about 1.15 s) and the automatic Return 1 s after it

    EXPECT_EQ(frontText(), "안녕하세요 반갑습니다");
    EXPECT_EQ(agent->offered, std::vector<std::string>{"안녕하세요 반갑습니다"});
    EXPECT_EQ(late->begins, 0);
    EXPECT_TRUE(late->offered.empty());
    EXPECT_EQ(coordinator->history().items(), std::vector<std::string>{"안녕하세요 반갑습니다"});
    EXPECT_EQ(desktop.returnPresses(), 1);
    EXPECT_EQ(takeDecodes.size(), 1u);
    EXPECT_TRUE(log.containsLine("VAD 발화 시작"));
    EXPECT_TRUE(log.containsLine("전사: 안녕하세요 반갑습니다"));
    const auto metric = log.linesStartingWith("METRIC utt id=1 ");
    ASSERT_EQ(metric.size(), 1u);
    EXPECT_NE(metric[0].find("autoEnter=scheduled"), std::string::npos) << metric[0];
    EXPECT_EQ(statuses.back(), AppStatus::idle);
    EXPECT_EQ(countStatus(AppStatus::processing), 1);
}

TEST_F(CoordinatorEndToEndTest, AMicrophoneThatVanishesOrChangesFormatMidTakeDropsTheTakeAndKeepsListening) {
    struct Case {
        const char* name;
        bool vanish;  // else a format change
    };
    const Case cases[] = {{"the microphone is unplugged", true}, {"the format changes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        pump();
        for (const auto id : {hal.defaultInput()}) {
            if (id != 0) hal.removeDevice(id);
        }
        pump();
        const auto first = addMic("first");
        saveSettings([](Settings& s) {
            s.engineType = "whisper";
            s.micSensitivity = "low";
            s.realtimeTyping = false;
        });
        Coordinator::Services services;
        services.dispatcher.frontmost = &tracker;
        services.ghostRingURL = home() / "ghost-ring-e2e.json";
        makeCoordinator(std::nullopt, services);
        coordinator->start();
        pump();
        std::size_t takeDecodes = 0;
        runtime->setDecodeScript([&](const platform::WhisperDecodeCall& call) -> platform::WhisperDecodeResult {
            if (call.samples.size() >= Coordinator::kMinTrimmedSamples) ++takeDecodes;
            return std::vector<platform::WhisperResult>{};
        });
        const testing::LogCapture log;
        speak(first, 0.002, 40);
        speak(first, 0.3, 10);
        ASSERT_TRUE(coordinator->isUtteranceOpen());

        platform::AudioDeviceID mic = first;
        if (c.vanish) {
            platform::SimulatedDeviceSpec spare;
            spare.uid = "second";
            spare.name = "Spare Mic";
            spare.inputStreams = {{platform::makePCMFormat(16000, 1, 32, true), true}};
            spare.nominalRate = 16000;
            mic = hal.addDevice(spare);
            hal.removeDevice(first);
            hal.setDefaultInput(mic);
        } else {
            hal.setStreamFormat(first, 0, platform::makePCMFormat(16000, 2, 32, true));
        }
        pump();
        advance(3.5);  // the capture settles on its new stream
        speak(mic, 0.002, 40);  // the first block after the change drops the take
        EXPECT_FALSE(coordinator->isUtteranceOpen());
        EXPECT_TRUE(log.contains("장치 전환 유예 — 진행 중 발화 폐기 ("));
        EXPECT_EQ(takeDecodes, 0u) << "the dropped take is never recognised";
        EXPECT_NE(statuses.back(), AppStatus::processing);
        EXPECT_NE(statuses.back(), AppStatus::deviceSwitching);

        // The microphone in use hears the next sentence.
        speak(mic, 0.3, 20);
        EXPECT_TRUE(coordinator->isUtteranceOpen());
        speak(mic, 0.002, 31);
        EXPECT_EQ(takeDecodes, 1u);
        EXPECT_EQ(statuses.back(), AppStatus::idle);
    }
}

}  // namespace
}  // namespace qor
