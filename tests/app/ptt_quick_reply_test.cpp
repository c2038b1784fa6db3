// Push-to-talk inside the quick-reply window after a Stop notice: the shell's key handling, the
// real dictation core on a scripted recogniser and the real agent bridge, wired as at launch.
#include "agent/agent_bridge.h"
#include "agent/agent_socket_server.h"
#include "agent/card_reply_hub.h"
#include "app/agent_bridge_link.h"
#include "app/app_delegate.h"
#include "dictation/coordinator.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/url_opener.h"
#include "platform/login_item/login_item.h"
#include "platform/notifications/simulated_notification_center.h"
#include "platform/permissions/microphone_authorization.h"
#include "support/log_capture.h"
#include "support/qt_test_app.h"
#include "ui/alert.h"

#include "dictation/coordinator_test_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

using nlohmann::json;

/// Answer cards with no history.
class NoAnswerCards final : public AnswerCardsLink {
public:
    std::vector<AnswerEntrySummary> history() const override { return {}; }
    void reshow(const std::string&) override {}
    void resetPlacement() override {}
};

class PTTQuickReplyTest : public testing::CoordinatorTest {
protected:
    static constexpr std::uint64_t kRightCommandHeld = PTTHotkey::kCommandFlag | 0x10;

    void SetUp() override {
        testing::CoordinatorTest::SetUp();
        testing::ensureQtApplication();
        platform::MicrophoneAuthorization::install(&mic);
        platform::URLOpener::install(&opener);
        platform::KeyEventMonitors::install(&keys);
        platform::LoginItemService::install(&loginItem);
        platform::NotificationCenter::install(&notifications);
        ui::Alert::setModalResponder([](ui::Alert&) { return 1; });
        // The key alone opens the take; the test hands the core its blocks.
        mic.setStatus(platform::MicAuthorizationStatus::denied);

        saveSettings([](Settings& s) {
            s.inputTrigger = "button";
            s.realtimeTyping = false;
        });
        makeCoordinator();
        bridge = AgentBridge::create(home() / "agent.json");
        AgentSettings agent = bridge->settings();
        agent.enabled = true;
        agent.announce = false;  // the Stop opens the window at once, as after its spoken line
        agent.connectPromptDismissed = true;
        bridge->apply(agent);
        adapter = std::make_unique<AgentBridgeAdapter>(*bridge);
        core = coordinator;
        AppDelegate::Options options;
        options.links.agentBridge = adapter.get();
        options.links.answerCards = &answerCards;
        options.terminate = [] {};
        delegate = std::make_unique<AppDelegate>(*core, options);
        delegate->applicationDidFinishLaunching();
        bridge->stop();  // requests are handed to the bridge directly
        pump();
    }

    void TearDown() override {
        bridge->cardReply().cancelAll();
        pump();
        delegate.reset();
        pump();
        core.reset();
        adapter.reset();
        bridge.reset();
        ui::Alert::setModalResponder(nullptr);
        platform::NotificationCenter::install(nullptr);
        platform::LoginItemService::install(nullptr);
        platform::KeyEventMonitors::install(nullptr);
        platform::URLOpener::install(nullptr);
        platform::MicrophoneAuthorization::install(nullptr);
        testing::CoordinatorTest::TearDown();
    }

    /// The agent's Stop for `session`, held for a reply; its answer lands in `stopReplies`.
    void stop(const std::string& session) {
        const json request = {{"op", "stop"},
                              {"payload",
                               {{"hook_event_name", "Stop"},
                                {"session_id", session},
                                {"cwd", "/work/web"},
                                {"last_assistant_message", "The build passes."}}}};
        bridge->handle(AgentSocketRequest{request, std::make_shared<AgentSocketHangup>()},
                       [this, session](const json& reply) { stopReplies.emplace_back(session, reply); });
        pump();
    }

    /// A push-to-talk take that says `words`: the right Command key held through the room's noise
    /// (the detector hears only while it is held) and the speech.
    void pushToTalk(const std::string& words) {
        world->results.push_back(EngineResult<DetailedTranscript>(DetailedTranscript{words, std::nullopt}));
        keys.deliverToOtherApplication({platform::MonitoredKeyEvent::Kind::flagsChanged, 54, kRightCommandHeld, false});
        pump();
        warmUp();
        feedBlocks(testing::SignalSource::kSpeech, 20);
        keys.deliverToOtherApplication({platform::MonitoredKeyEvent::Kind::flagsChanged, 54, 0, false});
        pump();
        feedBlocks(testing::SignalSource::kRoom, 5);
        pump();
        advance(4.0);
    }

    platform::SimulatedMicrophoneAuthorization mic;
    platform::RecordingURLOpener opener;
    platform::SimulatedKeyEventMonitors keys;
    platform::XdgAutostartLoginItem loginItem{"/opt/velmora/bin/velmora-qor", "/opt/velmora"};
    platform::SimulatedNotificationCenter notifications;
    NoAnswerCards answerCards;
    std::shared_ptr<AgentBridge> bridge;
    std::unique_ptr<AgentBridgeAdapter> adapter;
    std::shared_ptr<Coordinator> core;
    std::unique_ptr<AppDelegate> delegate;
    std::vector<std::pair<std::string, json>> stopReplies;
};

TEST_F(PTTQuickReplyTest, ATakeBegunInTheWindowIsTheReplyAndOneAfterItIsTyped) {
    const std::string before = frontText();
    // Pressed early, and pressed late so that the speech starts after the window's 8 seconds.
    const struct {
        const char* session;
        double pressedAfter;
    } inWindow[] = {{"s1", 2.0}, {"s2", 6.0}};
    for (const auto& c : inWindow) {
        SCOPED_TRACE(c.session);
        const testing::LogCapture log;
        stop(c.session);
        ASSERT_EQ(bridge->cardReply().selectedKey(), c.session);
        ASSERT_TRUE(log.containsLine("알림 직후 대답 열림(8초)"));
        advance(c.pressedAfter);
        stopReplies.clear();
        pushToTalk("Please add a unit test.");
        EXPECT_FALSE(log.contains("알림 직후 대답 닫힘"));
        EXPECT_TRUE(log.containsLine("알림 직후 대답: 말 시작 → 그 세션으로"));
        ASSERT_EQ(stopReplies.size(), 1u) << "the take did not reach the held Stop";
        EXPECT_EQ(stopReplies[0].first, c.session);
        EXPECT_EQ(stopReplies[0].second.value("reply", ""), "Please add a unit test.");
        EXPECT_EQ(frontText(), before) << "the reply was typed into the front application too";
    }

    // The window of the next Stop ends unanswered; a take after it is the user's dictation.
    stopReplies.clear();
    stop("s3");
    ASSERT_EQ(bridge->cardReply().selectedKey(), "s3");
    advance(9.0);
    ASSERT_EQ(bridge->cardReply().selectedKey(), std::nullopt);
    pushToTalk("Hello again");
    EXPECT_EQ(frontText().substr(before.size()), "Hello again");
    EXPECT_TRUE(stopReplies.empty()) << "the Stop after the window took the dictation";
}

}  // namespace
}  // namespace qor
