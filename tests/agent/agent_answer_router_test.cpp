/*
 * Checks how the router gives queued questions their answers one at a time, by the ids that
 * enqueue() hands out. A question starts at once when the router is idle and otherwise waits its
 * turn. startListening() opens the current question for an answer; offer() or expire() ends it and
 * returns the next one to start. The tests call expire() themselves in place of a timer.
 */
#include "agent/agent_answer_router.h"

#include <gtest/gtest.h>

#include <vector>

namespace qor {
namespace {

/// A router with its deliveries and waiting reports recorded.
class AgentAnswerRouterTest : public ::testing::Test {
protected:
    AgentAnswerRouterTest() {
        router.setOnWaitingChanged([this](bool waiting) { waitingReports.push_back(waiting); });
    }
    AgentAnswerRouter::Enqueued enqueue(const std::string& question) {
        return router.enqueue(question, 30, [this, question](std::optional<std::string> answer) {
            delivered.push_back(question + "=" + answer.value_or("<none>"));
        });
    }

    AgentAnswerRouter router;
    std::vector<bool> waitingReports;
    std::vector<std::string> delivered;
};

TEST_F(AgentAnswerRouterTest, QuestionsTakeTurnsInArrivalOrder) {
    const auto first = enqueue("q1");
    const auto second = enqueue("q2");
    ASSERT_TRUE(first.start);
    EXPECT_EQ(first.start->question, "q1");
    EXPECT_FALSE(second.start);
    EXPECT_NE(first.id, second.id);

    router.startListening(first.id);
    const auto offered = router.offer("yes");
    EXPECT_TRUE(offered.consumed);
    ASSERT_TRUE(offered.next);
    EXPECT_EQ(offered.next->id, second.id);
    EXPECT_TRUE(router.isActive());

    // The second question expires although startListening() was never called for it; nothing waits
    // behind it, so no next question comes back.
    const auto afterExpiry = router.expire(second.id);
    EXPECT_FALSE(afterExpiry);
    EXPECT_FALSE(router.isActive());
    EXPECT_EQ(delivered, (std::vector<std::string>{"q1=yes", "q2=<none>"}));
    // Going from the first question to the second reports no change: waiting began once and ended
    // once.
    EXPECT_EQ(waitingReports, (std::vector<bool>{true, false}));
}

TEST_F(AgentAnswerRouterTest, AnAnswerBeforeTheQuestionWasSpokenIsNotTaken) {
    const auto asked = enqueue("q");
    EXPECT_FALSE(router.offer("too early").consumed);
    router.startListening(asked.id + 100);  // another id changes nothing
    EXPECT_FALSE(router.offer("still early").consumed);
    router.startListening(asked.id);
    EXPECT_TRUE(router.offer("").consumed);  // an empty text is delivered unchanged
    EXPECT_EQ(delivered, (std::vector<std::string>{"q="}));
}

TEST_F(AgentAnswerRouterTest, ALateTimeoutChangesNothing) {
    const auto asked = enqueue("q");
    router.startListening(asked.id);
    router.offer("answer");
    // The answer has already closed this question, so its timeout must not deliver a second time.
    EXPECT_FALSE(router.expire(asked.id));
    EXPECT_FALSE(router.expire(12345));
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(waitingReports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(router.offer("stray").consumed);
}

}  // namespace
}  // namespace qor
