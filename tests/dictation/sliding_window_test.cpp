/*
 * Checks how a window over a take is planned and how its state moves on as text is committed.
 * Planning reads the two anchors and the start time, which the first test sets directly.
 * Checkpoints pair a time in the take with the units committed by then, and a time is turned back
 * into a unit count from them. Commits and merges feed that state, and neither may move the window
 * backwards.
 */
#include "dictation/sliding_window.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// Sets just the fields that planning is tested on; checkpoints stay empty.
SlidingWindow windowAt(double strongAnchor, double weakEst, double startTime) {
    SlidingWindow window;
    window.strongAnchor = strongAnchor;
    window.weakEst = weakEst;
    window.startTime = startTime;
    return window;
}

TEST(SlidingWindowTest, PlansWindowsAroundTheCommitAnchor) {
    struct Case {
        const char* name;
        SlidingWindow window;
        double total;
        bool extend;
        double start;
        double end;
        bool pulledBack;
    };
    // With the anchor at 20 the start is the earlier of the start time and 20 - 3 = 17, and the
    // longest window is 12 s, or 18 s when extended. A start time of 2 would end the window at 14,
    // before the anchor, so the window becomes 8.5 to 20.5, which reaches half a second past it.
    const Case cases[] = {
        {"an early start time is bounded by the longest window", windowAt(20, 0, 15), 40, false, 15, 27, true},
        {"a widened window reaches half as far again", windowAt(20, 0, 15), 40, true, 15, 33, true},
        {"the larger of the two anchors counts", windowAt(5, 20, 15), 40, false, 15, 27, true},
        {"a start time far back is cut to the longest window", windowAt(20, 0, 2), 40, false, 8.5, 20.5, true},
        {"overlap seconds before a start time that lies later", windowAt(20, 0, 19), 22, false, 17, 22, false},
        {"an anchor near the beginning covers the take from its start", windowAt(2, 0, 0), 5, false, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SlidingWindow::Plan plan = c.window.plan(c.total, c.extend);
        EXPECT_DOUBLE_EQ(plan.start, c.start);
        EXPECT_DOUBLE_EQ(plan.end, c.end);
        EXPECT_EQ(plan.endPulledBack, c.pulledBack);
        EXPECT_DOUBLE_EQ(plan.anchor, c.window.anchor());
    }
}

TEST(SlidingWindowTest, CommittedKeptInterpolatesAndExtrapolatesCheckpoints) {
    SlidingWindow window;
    EXPECT_EQ(window.committedKept(3), std::nullopt) << "no checkpoints, no estimate";
    window.noteCheckpoint(2, 10);
    window.noteCheckpoint(4, 30);
    struct Case {
        double at;
        int kept;
    };
    // Before the first checkpoint the line runs from zero, so 1 s gives 5. Past the last one the
    // mean rate of the whole take counts, not the last segment's: 30 + 2 × 30/4 = 45, where the
    // last slope would give 50.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 5}, {2, 10}, {3, 20}, {4, 30}, {6, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(window.committedKept(c.at), c.kept);
    }
}

TEST(SlidingWindowTest, ATakeWhoseFirstSecondsAreTheCutTakesEndCountsItsTextFromAfterThem) {
    // A take after the length cap's cut: its first 3 s are the cut take's end heard again.
    SlidingWindow window;
    window.ownTextFrom = 3;
    window.noteCheckpoint(2.5, 4);
    EXPECT_TRUE(window.checkpoints.empty()) << "no text of its own lies in those seconds";
    window.noteCheckpoint(5, 10);
    window.noteCheckpoint(7, 30);
    struct Case {
        double at;
        int kept;
    };
    // The line now starts at 3 s: 4 s gives 10 × 1/2 = 5, and 9 s gives 30 + 2 × 30/(7 - 3) = 45.
    const Case cases[] = {{0, 0}, {2, 0}, {3, 0}, {4, 5}, {5, 10}, {6, 20}, {7, 30}, {9, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(window.committedKept(c.at), c.kept);
    }
}

TEST(SlidingWindowTest, CheckpointsStayIncreasingAndBounded) {
    SlidingWindow window;
    window.noteCheckpoint(2, 10);
    window.noteCheckpoint(3, 8);
    EXPECT_EQ(window.checkpoints, (std::vector<std::pair<double, int>>{{2, 10}})) << "fewer units later is ignored";
    window.noteCheckpoint(1.5, 12);
    EXPECT_EQ(window.checkpoints, (std::vector<std::pair<double, int>>{{1.5, 12}})) << "an earlier time replaces";
    window.noteCheckpoint(0, 20);
    window.noteCheckpoint(5, 0);
    EXPECT_EQ(window.checkpoints.size(), 1u) << "zero time or count adds nothing";

    // These 300 join the one already there; of the 301, the 128 kept start at i = 173.
    for (int i = 1; i <= 300; ++i) window.noteCheckpoint(1.5 + i, 12 + i);
    EXPECT_EQ(window.checkpoints.size(), 128u);
    EXPECT_EQ(window.checkpoints.back(), (std::pair<double, int>{301.5, 312}));
    EXPECT_EQ(window.checkpoints.front(), (std::pair<double, int>{174.5, 185})) << "the oldest go first";
}

TEST(SlidingWindowTest, AnchorsAndStartTimeOnlyMoveForward) {
    SlidingWindow window;
    window.commitAnchor(10, 40);
    EXPECT_DOUBLE_EQ(window.strongAnchor, 10);
    // The start time trails the anchor by the 3 s overlap.
    EXPECT_DOUBLE_EQ(window.startTime, 7);
    window.commitAnchor(6, 45);
    EXPECT_DOUBLE_EQ(window.strongAnchor, 10) << "an older early commit does not move the anchor back";
    EXPECT_DOUBLE_EQ(window.startTime, 7);

    // A merge of window 7..13 s with 60 units whose first 20 were committed before and 30 now:
    // the commit point lies at 7 + 6 × 30/60 = 10 s; the start moves halfway towards 7 s.
    SlidingWindow merged;
    merged.startTime = 2;
    // The committed count grows from 40 to 50, and these 10 units on top of the window's first 20
    // make the 30.
    merged.noteMerge(7, 13, 20, 60, 40, 50);
    EXPECT_DOUBLE_EQ(merged.weakEst, 10);
    EXPECT_EQ(merged.committedKept(10), 50);
    EXPECT_DOUBLE_EQ(merged.startTime, 4.5);
    // Halfway from 4.5 towards 0 would be 2.25, so the start time has to stay.
    merged.noteMerge(0, 4, 0, 10, 50, 50);
    EXPECT_DOUBLE_EQ(merged.startTime, 4.5) << "never backwards";
}

}  // namespace
}  // namespace qor
