/*
 * Checks the hover model and the dot spiral drawn from it, without a window or a real clock. The
 * tests set the model's fields directly, then feed it frame lengths and media times by hand, so
 * each dwell, drain and resume falls on a known frame. The spiral tests put the model into a
 * chosen state and compare the placed dots with formulas written out again here.
 */
#include "cards/hover_listen_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace qor {
namespace {

using Event = HoverListenModel::Event;

constexpr double kFrame = 1.0 / 60;

/// Steps `model` frame by frame for `seconds`, from media time `now`; the first event seen
/// and when it came.
struct FrameRun {
    std::optional<Event> event;
    double at = -1;
};
// `now` is advanced in place, so successive runs on one model form one continuous timeline.
// Stepping goes on after the first event, so the model always gets the full time asked for.
FrameRun runFrames(HoverListenModel& model, double& now, double seconds, bool reduce = false) {
    FrameRun run;
    // Rounded rather than truncated, so a quotient just below a whole number does not lose a
    // frame: 0.43 s is 25.8 frames and runs as 26.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        now += kFrame;
        const auto event = model.step(kFrame, reduce, now);
        if (event && !run.event) run = {event, now};
    }
    return run;
}

TEST(HoverListenModelTest, ADwellOfFortyFiveHundredthsStartsListening) {
    HoverListenModel model;
    model.inside = true;
    double now = 0;
    // 26 frames come to 0.433 s, just short of the dwell. The next run's first frame, the 27th,
    // reaches 0.45 s.
    EXPECT_FALSE(runFrames(model, now, 0.43).event);
    const FrameRun run = runFrames(model, now, 0.05);
    ASSERT_EQ(run.event, Event::listen);
    EXPECT_NEAR(run.at, 0.45, kFrame / 2);
    EXPECT_TRUE(model.listening);
    EXPECT_EQ(model.charge, 1);
    // Listening once is enough: further steps report nothing.
    EXPECT_FALSE(runFrames(model, now, 0.2).event);
}

TEST(HoverListenModelTest, LeavingEarlyDrainsTheChargeAndStartsNothing) {
    HoverListenModel model;
    model.inside = true;
    double now = 0;
    runFrames(model, now, 0.3);
    EXPECT_NEAR(model.charge, 0.3 / 0.45, 1e-9);
    EXPECT_FALSE(model.leave());
    // 2/3 of a charge drains at 1/0.3 per second: about 0.2 s.
    EXPECT_FALSE(runFrames(model, now, 0.18).event);
    // 11 frames drain 0.183 / 0.3 = 0.61 of the 0.67 charge, leaving about 0.06. The next two
    // could drain 0.11, so the exact zero below also shows that the charge stops there and does
    // not go negative.
    EXPECT_GT(model.charge, 0);
    runFrames(model, now, 0.04);
    EXPECT_EQ(model.charge, 0);
    EXPECT_FALSE(model.listening);
}

TEST(HoverListenModelTest, LongFramesCountAtMostFiveHundredths) {
    HoverListenModel model;
    model.inside = true;
    model.tx = 100;
    EXPECT_FALSE(model.step(10, false, 10));
    EXPECT_NEAR(model.charge, 0.05 / 0.45, 1e-12);
    EXPECT_NEAR(model.cx, 100 * 0.7, 1e-9);  // the centre moves by min(14 × 0.05, 1)
    // A negative frame length counts as zero: the charge neither grows nor drains.
    EXPECT_FALSE(model.step(-1, false, 10));
    EXPECT_NEAR(model.charge, 0.05 / 0.45, 1e-12);
}

TEST(HoverListenModelTest, ReduceMotionListensAtOnceAndJumps) {
    HoverListenModel model;
    model.inside = true;
    model.tx = 30;
    model.ty = 40;
    // A frame of zero length is enough here, so neither the charge nor the move to the target
    // depends on elapsed time.
    EXPECT_EQ(model.step(0, true, 0), Event::listen);
    EXPECT_EQ(model.cx, 30);
    EXPECT_EQ(model.cy, 40);
    EXPECT_EQ(model.leave(), Event::release);
    // The charge also vanishes in a zero-length frame instead of draining over 0.3 s.
    EXPECT_FALSE(model.step(0, true, 0));
    EXPECT_EQ(model.charge, 0);
}

// Each row gives the state before sync(), its two arguments, and the state expected after it.
// Losing the selection while listening suppresses the model only if the pointer is still inside,
// and a resume time is set only if a reply was delivered as well. With sync() called at time 5,
// that gives 5.3.
TEST(HoverListenModelTest, SelectionChangesFromOutside) {
    struct Case {
        const char* name;
        bool listening;
        bool inside;
        bool selected;
        bool delivered;
        bool listeningAfter;
        bool suppressedAfter;
        std::optional<double> resumeAt;
    };
    const Case cases[] = {
        {"a delivered reply under the pointer resumes 0.3 s later", true, true, false, true, false, true, 5.3},
        {"a deselection without delivery stays suppressed", true, true, false, false, false, true, std::nullopt},
        {"a delivered reply after the pointer left does not resume", true, false, false, true, false, false,
         std::nullopt},
        {"still selected: nothing changes", true, true, true, false, true, false, std::nullopt},
        {"a click under the pointer listens at once", false, true, true, false, true, false, std::nullopt},
        {"a selection elsewhere does not listen", false, false, true, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverListenModel model;
        model.listening = c.listening;
        model.inside = c.inside;
        // Starts from a consistent state, as listening goes with a full charge. In the click row
        // the charge starts at 0, so the check below shows that sync() itself fills it.
        model.charge = c.listening ? 1 : 0;
        model.sync(c.selected, c.delivered, 5);
        EXPECT_EQ(model.listening, c.listeningAfter);
        EXPECT_EQ(model.suppressed, c.suppressedAfter);
        EXPECT_EQ(model.resumeAt, c.resumeAt);
        if (c.listeningAfter) {
            EXPECT_EQ(model.charge, 1);
        }
    }
}

TEST(HoverListenModelTest, ADeliveredReplyListensAgainAfterThreeTenths) {
    HoverListenModel model;
    model.inside = true;
    double now = 0;
    ASSERT_EQ(runFrames(model, now, 0.5).event, Event::listen);
    model.sync(false, true, now);
    const double delivered = now;
    const FrameRun run = runFrames(model, now, 0.5);
    ASSERT_EQ(run.event, Event::listen);
    // The resume takes 0.3 s rather than a new 0.45 s dwell. One frame of tolerance is allowed
    // because the event can only be reported on a step.
    EXPECT_NEAR(run.at - delivered, 0.3, kFrame);
    EXPECT_FALSE(model.suppressed);

    // Suppressed without delivery: a resting pointer never starts again; leaving clears it.
    model.sync(false, false, now);
    EXPECT_FALSE(runFrames(model, now, 1.0).event);
    EXPECT_FALSE(model.leave());
    // Set again because leave() ended the hover. The 0.5 s run then has room for a whole new
    // dwell.
    model.inside = true;
    EXPECT_EQ(runFrames(model, now, 0.5).event, Event::listen);
}

TEST(HoverSpiralTest, DotsFollowTheGoldenSpiral) {
    const auto& dots = HoverSpiral::dots();
    EXPECT_NEAR(HoverSpiral::golden(), 2.39996, 1e-5);
    // The radius grows with the square root of the index plus 1.5, which spaces the dots evenly by
    // area. Order is the index over 64, and size shrinks with it, from 1.7 for dot 0 to about 0.62
    // for dot 63.
    EXPECT_NEAR(dots[0].radius, 4.2 * std::sqrt(1.5), 1e-12);
    EXPECT_NEAR(dots[63].angle, 63 * HoverSpiral::golden(), 1e-12);
    EXPECT_NEAR(dots[32].order, 0.5, 1e-12);
    EXPECT_NEAR(dots[63].size, 1.7 - 1.1 * 63 / 64, 1e-12);
}

TEST(HoverSpiralTest, DotsGatherWhileChargingAndTheRingFillsClockwise) {
    HoverListenModel model;
    model.inside = true;
    model.cx = 50;
    model.cy = 60;
    EXPECT_FALSE(HoverSpiral::place(model, 0, 0, 0, true).visible);  // no charge, no dots
    EXPECT_FALSE(HoverSpiral::ringSweep(model));

    model.charge = 0.15;  // the inner dot is half revealed; the outer ones not yet
    const HoverDotFrame inner = HoverSpiral::place(model, 0, 0, 0, true);
    ASSERT_TRUE(inner.visible);
    // Half revealed, eased by a cubic: r = 1 - 0.125 = 0.875. The dot therefore still sits 0.6 ×
    // 0.125 = 7.5% outside its final radius, at an opacity of about 0.66.
    const double r = 1 - std::pow(0.5, 3);
    const double rho = HoverSpiral::dots()[0].radius * (1 + 0.6 * (1 - r));
    EXPECT_NEAR(inner.x, 50 + rho, 1e-9);
    // Dot 0 has angle 0, so its whole offset is along x and y stays at the centre.
    EXPECT_NEAR(inner.y, 60, 1e-9);
    EXPECT_NEAR(inner.opacity, r * 0.75, 1e-9);
    EXPECT_FALSE(HoverSpiral::place(model, 63, 0, 0, true).visible);
    // The same cubic easing applies to the raw charge: 1 - 0.614 = 0.386 of a turn, about 139
    // degrees.
    EXPECT_NEAR(*HoverSpiral::ringSweep(model), 2 * std::numbers::pi * (1 - std::pow(0.85, 3)), 1e-9);

    model.charge = 1;
    model.listening = true;
    EXPECT_FALSE(HoverSpiral::ringSweep(model));  // listening: the ring is gone
    // The last argument turns the pulse off. With it false, dot 10 grows by 35%, from a diameter
    // of about 3.06 to 4.13; with it true, the same inputs give the plain size.
    const HoverDotFrame pulsing = HoverSpiral::place(model, 10, 1, 0, false);
    EXPECT_NEAR(pulsing.diameter, 2 * HoverSpiral::dots()[10].size * 1.35, 1e-9);
    EXPECT_NEAR(pulsing.opacity, (1 - 0.35 * 10 / 64.0) * 0.95, 1e-9);
    const HoverDotFrame still = HoverSpiral::place(model, 10, 1, 0, true);
    EXPECT_NEAR(still.diameter, 2 * HoverSpiral::dots()[10].size, 1e-9);

    // Leaving collapses the dots into the centre.
    model.listening = false;
    model.inside = false;
    model.charge = 0.5;
    const HoverDotFrame collapsing = HoverSpiral::place(model, 0, 0, 0, true);
    // Vertical offsets are flattened by 0.92, so y is divided by it before the distance is
    // measured. Comparing distances leaves the dot's angle out of the check.
    EXPECT_NEAR(std::hypot(collapsing.x - 50, (collapsing.y - 60) / 0.92), HoverSpiral::dots()[0].radius, 1e-9);
}

}  // namespace
}  // namespace qor
