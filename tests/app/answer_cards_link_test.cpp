/*
 * Checks that AnswerCardsAdapter plugs its real card center into the bridge for as long as it
 * lives, and that resetting the placement reaches both the bridge's settings and the file they are
 * saved in.
 */
#include "app/answer_cards_link.h"

#include "agent/agent_bridge.h"
#include "agent/agent_card_center.h"
#include "cards/answer_card_center.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

class AnswerCardsAdapterTest : public testing::PlatformTest {
protected:
    std::shared_ptr<AgentBridge> bridge = AgentBridge::create(home() / "agent.json");
};

TEST_F(AnswerCardsAdapterTest, TheBridgeReachesTheRealCardsWhileTheyLive) {
    {
        AnswerCardsAdapter cards(*bridge);
        EXPECT_EQ(bridge->cards().get(), static_cast<AgentCardCenter*>(&cards.center()));
        EXPECT_TRUE(cards.history().empty());
    }
    // Leaving the scope destroys the adapter, and the bridge must then hold an unwired center, not
    // a pointer to the dead one.
    EXPECT_NE(dynamic_cast<UnwiredAgentCardCenter*>(bridge->cards().get()), nullptr);
}

TEST_F(AnswerCardsAdapterTest, ResettingThePlacementClearsTheSavedOneInTheAgentSettings) {
    AgentSettings settings = bridge->settings();
    settings.answerCardPlacement = AnswerCardPlacement{0.5, 0.9, 420, 380};
    bridge->apply(settings);
    AnswerCardsAdapter cards(*bridge);
    cards.resetPlacement();
    EXPECT_FALSE(bridge->settings().answerCardPlacement.has_value());
    // The key itself must be gone from the file, not merely set to null.
    EXPECT_EQ(testing::readText(home() / "agent.json").find("answerCardPlacement"), std::string::npos);
}

}  // namespace
}  // namespace qor
