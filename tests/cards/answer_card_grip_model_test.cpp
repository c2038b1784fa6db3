/*
 * Runs presses, drags and releases through the grip model and checks the events it reports, then
 * checks the arithmetic that turns a drag offset into a new frame or top-left point. A press fixes
 * the zone and the starting point, drags are measured from that point, and the release gives an
 * end, a click or nothing. Rects have their origin at the bottom left, while a move returns the
 * top left.
 */
#include "cards/answer_card_grip_model.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using platform::Point;
using platform::Rect;

constexpr int L = CardEdges::left, R = CardEdges::right, T = CardEdges::top, B = CardEdges::bottom;

TEST(AnswerCardGripModelTest, CursorTable) {
    struct Case { CardGrabZone zone; bool pressed; CardCursor expected; };
    const Case cases[] = {
        {CardGrabZone::none(), false, CardCursor::none},
        {CardGrabZone::move(), false, CardCursor::openHand},
        {CardGrabZone::move(), true, CardCursor::closedHand},
        {CardGrabZone::resize({T | L}), false, CardCursor::resizeTopLeft},
        {CardGrabZone::resize({T | R}), false, CardCursor::resizeTopRight},
        {CardGrabZone::resize({L | B}), false, CardCursor::resizeBottomLeft},
        {CardGrabZone::resize({L}), false, CardCursor::resizeLeft},
        {CardGrabZone::resize({R | B}), false, CardCursor::resizeBottomRight},
        {CardGrabZone::resize({R}), false, CardCursor::resizeRight},
        {CardGrabZone::resize({T}), false, CardCursor::resizeTop},
        {CardGrabZone::resize({B}), false, CardCursor::resizeBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AnswerCardGripModel::describe(c.zone));
        EXPECT_EQ(AnswerCardGripModel::cursor(c.zone, c.pressed), c.expected);
    }
}

// Turns the grip's callbacks into one list of strings, so a test can compare the events and their
// order together. The callbacks capture this, so the record must stay alive and in place while the
// grip can still call them.
struct GripRecord {
    std::vector<std::string> events;
    void attach(AnswerCardGripModel& grip) {
        grip.onBegin = [this](const CardGrabZone& z) { events.push_back("begin " + AnswerCardGripModel::describe(z)); };
        grip.onDrag = [this](const CardGrabZone&, Point d) {
            // Offsets are cut to whole numbers, so fractions of a point don't show in the record.
            events.push_back("drag " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
        };
        grip.onEnd = [this](const CardGrabZone&) { events.push_back("end"); };
        grip.onClick = [this] { events.push_back("click"); };
    }
};

TEST(AnswerCardGripModelTest, AShortHeaderDragIsAClickAndFourPointsStartAMove) {
    AnswerCardGripModel grip;
    GripRecord record;
    record.attach(grip);
    testing::LogCapture log;
    grip.press(CardGrabZone::move(), {100, 100});
    // Three points are below the threshold, so nothing is reported until the release makes this a
    // click.
    grip.drag({103, 100});
    grip.release();
    EXPECT_EQ(record.events, std::vector<std::string>{"click"});
    EXPECT_TRUE(log.containsLine("답변 카드 손잡이 눌림: move"));

    record.events.clear();
    grip.press(CardGrabZone::move(), {100, 100});
    grip.drag({104, 100});
    grip.drag({110, 90});
    EXPECT_TRUE(grip.isDragging());
    grip.release();
    // The drag that crosses the threshold reports begin and then its full offset, 4,0, so the
    // distance already covered isn't lost. The next offset is again taken from {100, 100}: 110 -
    // 100 and 90 - 100.
    EXPECT_EQ(record.events, (std::vector<std::string>{"begin move", "drag 4,0", "drag 10,-10", "end"}));
    EXPECT_FALSE(grip.isPressed());
}

TEST(AnswerCardGripModelTest, AResizeStartsAtTheFirstMovementAndNeverClicks) {
    AnswerCardGripModel grip;
    GripRecord record;
    record.attach(grip);
    grip.press(CardGrabZone::resize({L}), {0, 0});
    grip.release();
    EXPECT_TRUE(record.events.empty());
    grip.press(CardGrabZone::resize({L}), {0, 0});
    EXPECT_EQ(grip.drag({1, 0}), CardCursor::resizeLeft);
    grip.release();
    EXPECT_EQ(record.events, (std::vector<std::string>{"begin resize(left)", "drag 1,0", "end"}));
    record.events.clear();
    grip.press(CardGrabZone::none(), {0, 0});
    // A press on no zone stays inert, even through a 50-point drag.
    EXPECT_EQ(grip.drag({50, 50}), CardCursor::none);
    grip.release();
    EXPECT_TRUE(record.events.empty());
}

TEST(AnswerCardDragTest, ResizesKeepTheOppositeEdgesAndTheLimits) {
    const Rect screen{0, 0, 1440, 900};
    const Rect start{500, 300, 400, 300};  // right 900, top 600
    struct Case { const char* name; int edges; Point d; Rect expected; };
    // The origin has to follow from the limited size, not from the raw offset. Pulling the left
    // edge in by 300 would leave a width of 100; the minimum makes it 300, so x becomes 900 - 300
    // = 600 and the right edge stays put.
    const Case cases[] = {
        {"left edge keeps the right edge", L, {-50, 0}, {450, 300, 450, 300}},
        {"top edge keeps the bottom", T, {0, 40}, {500, 300, 400, 340}},
        {"bottom-right handle", R | B, {20, -20}, {500, 280, 420, 320}},
        {"clamped to the minimum, right edge still fixed", L, {300, 0}, {600, 300, 300, 300}},
        {"clamped to four fifths of the screen", R | T, {2000, 2000}, {500, 300, 1152, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerCardDrag::resized(start, {c.edges}, c.d, screen), c.expected);
    }
}

TEST(AnswerCardDragTest, AMovedCardKeepsSixtyPointsAndItsHeaderOnScreen) {
    const Rect screen{0, 0, 1440, 900};
    const Rect start{500, 300, 400, 300};
    // The top left starts at {500, 600}. At x -340 the 400-wide card still shows 60 points, as it
    // does at 1440 - 60 = 1380. The top stops at 900 going up and at 36 going down.
    EXPECT_EQ(AnswerCardDrag::moved(start, {-5000, 0}, screen), (Point{-340, 600}));
    EXPECT_EQ(AnswerCardDrag::moved(start, {5000, 0}, screen), (Point{1380, 600}));
    EXPECT_EQ(AnswerCardDrag::moved(start, {0, 5000}, screen), (Point{500, 900}));
    EXPECT_EQ(AnswerCardDrag::moved(start, {0, -5000}, screen), (Point{500, 36}));
    EXPECT_EQ(AnswerCardDrag::moved(start, {10, -20}, screen), (Point{510, 580}));
}

}  // namespace
}  // namespace qor
