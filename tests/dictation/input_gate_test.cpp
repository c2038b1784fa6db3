/*
 * Drives InputGate through its two independent parts: the push-to-talk key, which can latch on a
 * quick second press, and a session that ends after inactivity. The gate is handed the time and
 * the limits with each call, so the tests move the fixture's clock with advance and pass now().
 */
#include "dictation/input_gate.h"

#include "platform/clock/clock.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace qor {
namespace {

class InputGateTest : public qor::testing::PlatformTest {
protected:
    double now() const { return platform::uptime(); }
    InputGate gate;
};

TEST_F(InputGateTest, DoubleTapLatchesWithinTheWindow) {
    struct Case {
        const char* name;
        bool allowToggle;
        std::vector<double> gaps;  // seconds before each press after the first
        std::vector<bool> flips;   // per press, the first included
        bool latched;
    };
    // The window is inclusive and runs from the previous press, not the first. In "slow then
    // quick" the second press comes 1.0 s late and does not flip, but it becomes the new
    // reference, so the third, 0.3 s later, does.
    const Case cases[] = {
        {"second press at exactly 0.4 s flips", true, {0.4}, {false, true}, true},
        {"second press at 0.41 s does not", true, {0.41}, {false, false}, false},
        {"third quick press flips back", true, {0.2, 0.2}, {false, true, true}, false},
        {"toggling off never latches", false, {0.05, 0.05}, {false, false, false}, false},
        {"slow then quick", true, {1.0, 0.3}, {false, false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputGate local;
        std::vector<bool> flips;
        flips.push_back(local.pttDown(now(), 0.4, c.allowToggle));
        local.pttUp();
        for (double gap : c.gaps) {
            advance(gap);
            flips.push_back(local.pttDown(now(), 0.4, c.allowToggle));
            local.pttUp();
        }
        EXPECT_EQ(flips, c.flips);
        EXPECT_EQ(local.pttLatched(), c.latched);
        EXPECT_EQ(local.pttActive(), c.latched);  // the key is up: only the latch counts
    }
}

TEST_F(InputGateTest, HeldKeyIsActiveUntilReleased) {
    EXPECT_FALSE(gate.pttActive());
    EXPECT_FALSE(gate.pttDown(now(), 0.4, true));  // the very first press never flips
    EXPECT_TRUE(gate.pttActive());
    gate.pttUp();
    EXPECT_FALSE(gate.pttActive());
}

TEST_F(InputGateTest, ResetForgetsTheLatchAndTheLastPress) {
    (void)gate.pttDown(now(), 0.4, true);
    advance(0.1);
    // Asserted, because without a latch the reset below would have nothing to clear.
    ASSERT_TRUE(gate.pttDown(now(), 0.4, true));
    gate.resetPTT();
    EXPECT_FALSE(gate.pttActive());
    advance(0.1);
    // Only 0.1 s after the latching press and well inside 0.4 s, so a flip here would mean the
    // reset had kept the press time.
    EXPECT_FALSE(gate.pttDown(now(), 0.4, true));  // no earlier press is remembered
}

TEST_F(InputGateTest, SessionTimesOutStrictlyAfterTheTimeout) {
    EXPECT_FALSE(gate.isTimedOut(now(), 5));  // no session
    gate.activateSession(now());
    EXPECT_TRUE(gate.sessionActive());
    advance(5.0);
    EXPECT_FALSE(gate.isTimedOut(now(), 5));  // exactly the timeout
    advance(0.01);
    EXPECT_TRUE(gate.isTimedOut(now(), 5));
    // Activity restarts the count from now, so a session already past its limit is no longer timed
    // out.
    gate.noteActivity(now());
    EXPECT_FALSE(gate.isTimedOut(now(), 5));
    gate.deactivateSession();
    advance(60);
    EXPECT_FALSE(gate.sessionActive());
    EXPECT_FALSE(gate.isTimedOut(now(), 5));
}

}  // namespace
}  // namespace qor
