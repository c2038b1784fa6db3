/*
 * Puts an AgentBridgeAdapter on a real AgentBridge and checks that what is handed to the adapter
 * shows up in the bridge's announcer, quick-reply driver and card reply hub. The second test steps
 * time by hand to tell a reply window kept by the held key from one that runs out.
 */
#include "app/agent_bridge_link.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "agent/card_reply_hub.h"
#include "agent/quick_reply_driver.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// The shell's agent link forwards to the bridge's real announcer and quick-reply driver.
class AgentBridgeAdapterTest : public testing::PlatformTest {
protected:
    // Declared before the adapter, which is built from *bridge: members are initialised in this
    // order and destroyed in reverse.
    std::shared_ptr<AgentBridge> bridge = AgentBridge::create(home() / "agent.json");
    AgentBridgeAdapter adapter{*bridge};
};

TEST_F(AgentBridgeAdapterTest, BusyTestsReachTheAnnouncerAndTheQuickReplyDriver) {
    bool dictating = false;
    bool pipelineBusy = false;
    // Both lambdas capture by reference, so flipping the flags later changes the next answer
    // without installing the tests again.
    adapter.setQuickReplyBusyTest([&] { return dictating; });
    adapter.setAnnouncerBusyTest([&] { return pipelineBusy; });
    EXPECT_FALSE(bridge->quickReply().noticeBusy());
    EXPECT_FALSE(bridge->announcer().isUserBusy());
    dictating = true;
    pipelineBusy = true;
    EXPECT_TRUE(bridge->quickReply().noticeBusy());
    EXPECT_TRUE(bridge->announcer().isUserBusy());
}

TEST_F(AgentBridgeAdapterTest, TheHeldDictationKeyKeepsTheQuickReplyWindowUntilReleased) {
    (void)bridge->cardReply().wait("s", 600, [](std::optional<std::string>) {});
    bridge->quickReply().open("s", false);
    ASSERT_EQ(bridge->cardReply().selectedKey(), "s");
    testing::LogCapture log;
    advance(6.0);
    adapter.holdQuickReply(true);
    EXPECT_TRUE(log.containsLine("알림 직후 대답: 받아쓰기 단축키 → 그 세션으로"));
    // Ten seconds after opening the window is still live. Further down, a window without a hold is
    // gone by nine, so the hold is what keeps it.
    advance(4.0);
    EXPECT_EQ(bridge->cardReply().selectedKey(), "s") << "the window ended under the held key";
    adapter.holdQuickReply(false);
    advance(1.0);
    EXPECT_EQ(bridge->cardReply().selectedKey(), std::nullopt);
    EXPECT_EQ(log.count("알림 직후 대답 닫힘: 시간 끝"), 1);
    // Pressed with no window live, the key holds open no window that opens later.
    adapter.holdQuickReply(true);
    bridge->quickReply().open("s", false);
    ASSERT_EQ(bridge->cardReply().selectedKey(), "s");
    advance(9.0);
    EXPECT_EQ(bridge->cardReply().selectedKey(), std::nullopt);
    adapter.holdQuickReply(false);
    bridge->cardReply().cancelAll();
}

}  // namespace
}  // namespace qor
