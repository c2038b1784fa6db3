#pragma once
// The real agent bridge with its own event handling, shared by the tests of its events and of
// the real agent CLIs.
#include "agent/agent_bridge_events.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "agent/agent_card_center.h"
#include "agent/agent_project_mute.h"
#include "agent/agent_voice_gate.h"
#include "agent/card_reply_hub.h"
#include "agent_test_support.h"
#include "recording_audio_out.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/speech/simulated_speech_synthesizer.h"
#include "settings/ui_strings.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qor::testing {

using nlohmann::json;

/// The real bridge with its own event handling, a real announcer over a recording output and
/// the simulated system voices.
class AgentBridgeEventsTest : public PlatformTest {
public:  // the cases' lambdas reach the fixture through a reference
    AgentBridgeEventsTest() {
        platform::SpeechSynthesizer::install(&synthesizer);
        synthesizer.setVoices({{"voice.en", "Samantha", "en-US", 1}});
        (void)UIStrings::setUILanguage("en");
        auto announcer = std::make_unique<AgentAnnouncer>(out, &gate);
        announcer->outputIsBluetooth = [] { return false; };
        bridge = AgentBridge::create(home() / "agent.json", std::move(announcer), &gate);
        bridge->setServices(std::make_shared<AgentBridgeEvents>(bridge, &mute));
        bridge->setCards(cards);
        configure(nullptr);
    }
    ~AgentBridgeEventsTest() override {
        bridge->stop();
        platform::SpeechSynthesizer::install(nullptr);
    }
    void configure(const std::function<void(AgentSettings&)>& change) {
        AgentSettings settings = bridge->settings();
        settings.enabled = true;
        settings.voiceID = "voice.en";
        if (change) change(settings);
        bridge->apply(settings);
        bridge->stop();  // the dispatcher is called directly
    }
    /// Sends one request; the reply lands in `replies`.
    void send(const json& request, std::shared_ptr<AgentSocketHangup> hangup = std::make_shared<AgentSocketHangup>()) {
        bridge->handle(AgentSocketRequest{request, std::move(hangup)}, [this](const json& reply) {
            std::lock_guard guard(repliesLock);
            replies.push_back(reply);
        });
    }
    std::vector<json> repliesNow() {
        std::lock_guard guard(repliesLock);
        return replies;
    }
    void later(double seconds) { advance(seconds); }
    /// Speaks every line queued so far to its end.
    int speakAll() {
        int lines = 0;
        pump();
        while (out->finishOne()) {
            ++lines;
            pump();
        }
        return lines;
    }

    platform::SimulatedSpeechSynthesizer synthesizer;
    AgentVoiceGate gate;
    std::shared_ptr<RecordingAudioOut> out = std::make_shared<RecordingAudioOut>();
    std::shared_ptr<testing::FakeCards> cards = std::make_shared<testing::FakeCards>();
    testing::TempDir muteFolder;
    AgentProjectMute mute{muteFolder / "muted-projects.json"};
    std::shared_ptr<AgentBridge> bridge;
    std::mutex repliesLock;
    std::vector<json> replies;
};

/// Permission by voice through the real hook process: the agent CLI's PermissionRequest goes
/// from `velmora-qor --agent-hook` over the socket to this bridge, which asks aloud and hears
/// the user's final text.
class PermissionByVoiceTest : public AgentBridgeEventsTest {
protected:
    PermissionByVoiceTest() {
        socketPath = (socketFolder / "agent.sock").string();
        ::setenv("VELMORA_AGENT_SOCK", socketPath.c_str(), 1);
        configure([](AgentSettings& s) { s.voicePermission = true; });
        // The socket worker hands the question to the announcer on the main queue.
        platform::DispatchRuntime::setMainWakeup([this] {
            std::lock_guard guard(mainLock);
            mainPosted = true;
            mainChanged.notify_all();
        });
        bridge->start();
        ::unsetenv("VELMORA_AGENT_SOCK");
    }
    ~PermissionByVoiceTest() override { platform::DispatchRuntime::setMainWakeup(nullptr); }

    /// Pumps whenever main-queue work arrives until `done` holds; false after `seconds`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = kEventWaitSec) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::unique_lock guard(mainLock);
        while (true) {
            mainPosted = false;
            guard.unlock();
            pump();
            const bool reached = done();
            guard.lock();
            if (reached) return true;
            if (!mainChanged.wait_until(guard, deadline, [this] { return mainPosted; })) {
                guard.unlock();
                pump();
                return done();
            }
        }
    }
    /// Pumps whenever main-queue work arrives until a line is being spoken.
    bool waitForSpeech(double seconds = kEventWaitSec) {
        return pumpUntil([this] { return !out->playing.empty(); }, seconds);
    }

    /// Runs the hook process for one permission request while the user answers `spoken`.
    testing::ChildRun answerByVoice(const std::string& spoken) {
        const json input = {{"hook_event_name", "PermissionRequest"}, {"session_id", "s3"}, {"cwd", "/w/api"},
                            {"tool_name", "Bash"}, {"tool_input", {{"command", "rm -rf build"}}}};
        testing::ChildRun run;
        std::thread hook([&] {
            run = testing::runChild({"--agent-hook"}, input.dump(),
                                    {{"VELMORA_AGENT_SOCK", socketPath}, {"CLAUDE_CODE_ENTRYPOINT", "cli"}});
        });
        EXPECT_TRUE(waitForSpeech()) << "the permission question was never spoken";
        EXPECT_EQ(speakAll(), 1) << "the question";
        (void)bridge->beginUtterance();
        EXPECT_TRUE(bridge->consumeFinal(spoken));
        hook.join();
        EXPECT_EQ(speakAll(), 1) << "the outcome";
        return run;
    }

    testing::TempDir socketFolder;
    std::string socketPath;
    std::mutex mainLock;
    std::condition_variable mainChanged;
    bool mainPosted = false;
};

/// Stops through the real hook process to the bridge's own socket server, with card replies
/// on and nothing read aloud.
class CardReplySocketTest : public PermissionByVoiceTest {
protected:
    CardReplySocketTest() {
        ::setenv("VELMORA_AGENT_SOCK", socketPath.c_str(), 1);
        configure([](AgentSettings& s) {
            s.announce = false;
            s.answerCard = true;
            s.cardReply = true;
        });
        // The cards' changes reach the main queue, which wakes `pumpUntil`; Stops handled on
        // several workers at once post to cards that keep nothing.
        bridge->setCards(std::make_shared<UnwiredAgentCardCenter>());
        bridge->cardReply().setOnChange([](const std::string&, std::optional<CardReplyState>, bool,
                                           const std::optional<std::string>&) {});
        bridge->start();
        ::unsetenv("VELMORA_AGENT_SOCK");
    }
};

}  // namespace qor::testing
