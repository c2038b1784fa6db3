// A spoken permission question answered while its last second still sounds: the real dictation
// core on a scripted recogniser and the real agent bridge, wired as at launch, with the
// announcer playing through a recorded output and its own voice gate.
#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "agent/agent_socket_server.h"
#include "agent/agent_voice_gate.h"
#include "agent/recording_audio_out.h"
#include "app/agent_bridge_link.h"
#include "dictation/coordinator.h"
#include "platform/clock/clock.h"
#include "platform/speech/simulated_speech_synthesizer.h"
#include "settings/ui_strings.h"
#include "support/log_capture.h"

#include "dictation/coordinator_test_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

using nlohmann::json;

constexpr const char* kQuestion = "]: web asks for permission: Bash: npm test. Allow it?";

class QuestionTailAnswerTest : public testing::CoordinatorTest {
protected:
    void SetUp() override {
        testing::CoordinatorTest::SetUp();
        platform::SpeechSynthesizer::install(&synthesizer);
        synthesizer.setVoices({{"voice.en", "Samantha", "en-US", 1}});
        (void)UIStrings::setUILanguage("en");
        saveSettings([](Settings& s) {
            s.language = "en";
            s.realtimeTyping = false;
        });
        makeCoordinator();

        auto announcer = std::make_unique<AgentAnnouncer>(out, &gate);
        announcer->outputIsBluetooth = [] { return false; };
        bridge = AgentBridge::create(home() / "agent.json", std::move(announcer), &gate);
        AgentSettings agent = bridge->settings();
        agent.enabled = true;
        agent.voicePermission = true;
        agent.voiceID = "voice.en";
        agent.connectPromptDismissed = true;
        bridge->apply(agent);
        bridge->stop();  // requests are handed to the bridge directly
        adapter = std::make_unique<AgentBridgeAdapter>(*bridge);
        core = coordinator;
        adapter->attachGate(*core);
        pump();
        warmUp();
    }

    void TearDown() override {
        core.reset();
        adapter.reset();
        bridge.reset();
        pump();
        platform::SpeechSynthesizer::install(nullptr);
        testing::CoordinatorTest::TearDown();
    }

    /// The agent's permission request for `npm test`; its decision lands in `decisions`. Returns
    /// when the question has started playing.
    void askPermission() {
        const json request = {{"op", "permission"},
                              {"payload",
                               {{"hook_event_name", "PermissionRequest"},
                                {"session_id", "s1"},
                                {"cwd", "/work/web"},
                                {"tool_name", "Bash"},
                                {"tool_input", {{"command", "npm test"}}}}}};
        bridge->handle(AgentSocketRequest{request, std::make_shared<AgentSocketHangup>()},
                       [this](const json& reply) { decisions.push_back(reply.value("decision", "")); });
        pump();
        ASSERT_EQ(out->playing.size(), 1u) << "the question is not playing";
        ASSERT_GT(gate.state().lineEndUptime, platform::uptime());
    }

    /// One take heard by the microphone: room noise until `startsBeforeEnd` seconds before the
    /// question's sound ends, then 0.9 s of speech, then the room until the detector ends it.
    /// The question's sound ends when its time comes. `heard` is what the recogniser makes of
    /// the take, when the take reaches it.
    void take(double startsBeforeEnd, const char* heard) {
        if (heard) world->results.push_back(EngineResult<DetailedTranscript>(DetailedTranscript{heard, std::nullopt}));
        const double end = gate.state().lineEndUptime;
        const auto block = [&](float level) {
            feed(level);
            if (!out->playing.empty() && platform::uptime() >= end) (void)out->finishOne();
        };
        while (platform::uptime() < end - startsBeforeEnd) block(testing::SignalSource::kRoom);
        for (int i = 0; i < 14; ++i) block(testing::SignalSource::kSpeech);
        for (int i = 0; i < 40; ++i) block(testing::SignalSource::kRoom);
        pump();
    }

    /// Plays every line still queued (the spoken decision) and lets the gate open again.
    void quietRoom() {
        pump();
        while (out->finishOne()) pump();
        feedBlocks(testing::SignalSource::kRoom, 20);
    }

    platform::SimulatedSpeechSynthesizer synthesizer;
    AgentVoiceGate gate;
    std::shared_ptr<testing::RecordingAudioOut> out = std::make_shared<testing::RecordingAudioOut>();
    std::shared_ptr<AgentBridge> bridge;
    std::unique_ptr<AgentBridgeAdapter> adapter;
    std::shared_ptr<Coordinator> core;
    std::vector<std::string> decisions;
};

TEST_F(QuestionTailAnswerTest, ATakeBegunInTheQuestionsLastSecondAnswersItUnlessItIsTheQuestionsEcho) {
    const std::string judged = "에이전트 질문 끝 1초에 시작한 말 → ";
    const struct Case {
        const char* name;
        double startsBeforeEnd;  // negative: after the sound has ended
        const char* heard;       // nullptr: the take never reaches the recogniser
        std::string line;
        const char* decision;  // nullptr: the question still waits, and a later "No." denies it
    } cases[] = {
        {"an answer half a second before the end", 0.5, "Yes.", judged + "대답으로 받음: Yes.", "allow"},
        {"an answer just after the end", -0.3, "Sure, go ahead.", judged + "대답으로 받음: Sure, go ahead.", "allow"},
        {"the question's echo, then the answer", 0.5, "Allow it? No, deny it.", judged + "대답으로 받음: No, deny it.",
         "deny"},
        {"the question's echo alone", 0.5, "Allow it?", judged + "질문의 메아리라 버림: Allow it?", nullptr},
        {"a take begun before the last second", 1.6, nullptr, "벨모라 음성 출력 중 — 발화 무시(자기 목소리 차단)",
         nullptr},
    };
    const std::string before = frontText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::LogCapture log;
        decisions.clear();
        askPermission();
        ASSERT_TRUE(log.contains(kQuestion));
        take(c.startsBeforeEnd, c.heard);
        EXPECT_TRUE(log.containsLine(c.line));
        if (c.decision) {
            ASSERT_EQ(decisions.size(), 1u) << "the take did not answer the question";
            EXPECT_EQ(decisions[0], c.decision);
        } else {
            EXPECT_TRUE(decisions.empty()) << "the take answered the question";
            EXPECT_TRUE(bridge->router().isActive()) << "the question no longer waits";
            take(-2.0, "No.");
            ASSERT_EQ(decisions.size(), 1u) << "a later answer did not reach the question";
            EXPECT_EQ(decisions[0], "deny");
            EXPECT_TRUE(log.containsLine("에이전트 허락 판정: No. → deny"));
        }
        EXPECT_EQ(frontText(), before) << "a take heard for the question was typed";
        quietRoom();
    }
}

}  // namespace
}  // namespace qor
