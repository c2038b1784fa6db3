/*
 * Pins the card geometry down with fixed numbers: which zone a pointer grabs, where the handle
 * marks lie, how a size is limited, and how a saved position becomes a frame on another screen.
 * The y axis grows upwards, so the header and the top-left corner lie at high y. Positions are
 * saved as fractions of the screen, and the limits are applied again when they are resolved.
 */
#include "cards/answer_card_geometry.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qor {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace G = AnswerCardGeometry;

constexpr int L = CardEdges::left, R = CardEdges::right, T = CardEdges::top, B = CardEdges::bottom;

TEST(AnswerCardGeometryTest, ZonesUnderThePointer) {
    const Size size{400, 300};
    const std::vector<Rect> buttons = {{340, 270, 24, 24}};  // a header button
    struct Case { const char* name; Point p; bool resizable; CardGrabZone expected; };
    // Rows show which zone wins where several overlap. At {200, 295} the point is inside the
    // 36-point header, which starts at y 264, yet the top edge takes it; with resizable false the
    // same point moves the card. The button spans x 340 to 364 and y 270 to 294, so {350, 280}
    // grabs nothing.
    const Case cases[] = {
        {"outside, a hair beyond the right edge", {400.01, 100}, true, CardGrabZone::none()},
        {"exactly on the right edge", {400, 100}, true, CardGrabZone::resize({R})},
        {"exactly on the left edge", {0, 100}, true, CardGrabZone::resize({L})},
        {"the handle square", {390, 10}, true, CardGrabZone::resize({R | B})},
        {"bottom-left corner band", {15, 3}, true, CardGrabZone::resize({L | B})},
        {"top-right corner along the top edge", {385, 296}, true, CardGrabZone::resize({R | T})},
        {"top edge above the header", {200, 295}, true, CardGrabZone::resize({T})},
        {"a header button", {350, 280}, true, CardGrabZone::none()},
        {"the rest of the header", {200, 280}, true, CardGrabZone::move()},
        {"the body", {200, 150}, true, CardGrabZone::none()},
        {"collapsed: no edge resizes", {0, 100}, false, CardGrabZone::none()},
        {"collapsed: no handle", {390, 10}, false, CardGrabZone::none()},
        {"collapsed: the header still moves", {200, 295}, false, CardGrabZone::move()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(G::zone(c.p, size, 36, c.resizable, buttons), c.expected);
    }
}

TEST(AnswerCardGeometryTest, HandleMarksFillTheBottomRightCorner) {
    const auto lines = G::handleLines({400, 300});
    ASSERT_EQ(lines.size(), 3u);
    // The marks checked here run at 45 degrees: the first covers 10.5 points both across and up.
    // They stop 4.5 short of the right edge.
    EXPECT_EQ(lines[0].first, (Point{385, 4.5}));
    EXPECT_EQ(lines[0].second, (Point{395.5, 15}));
    EXPECT_EQ(lines[2].first, (Point{393, 4.5}));
    EXPECT_EQ(lines[2].second, (Point{395.5, 7}));
}

TEST(AnswerCardGeometryTest, SizesStayBetweenTheMinimumAndFourFifthsOfTheScreen) {
    struct Case { Size in; Rect screen; Size expected; };
    // Four fifths of 200 by 100 is 160 by 80, less than the minimum, so the minimum has to win.
    const Case cases[] = {
        {{100, 50}, {0, 0, 1440, 900}, {300, 160}},
        {{2000, 2000}, {0, 0, 1440, 900}, {1152, 720}},
        {{500, 400}, {0, 0, 200, 100}, {300, 160}},  // never below the minimum
    };
    for (const Case& c : cases) EXPECT_EQ(G::clampSize(c.in, c.screen), c.expected);
}

TEST(AnswerCardGeometryTest, PlacementsTravelBetweenScreens) {
    const Rect big{0, 0, 2560, 1440};
    const Rect small{100, 50, 1280, 800};
    const auto saved = G::placement({1536, 1368}, {1200, 900}, big);
    EXPECT_DOUBLE_EQ(saved.relX, 0.6);
    EXPECT_DOUBLE_EQ(saved.relY, 0.95);
    // The range for x depends on the limited size of 1024 by 640: 100 + 0.6 * 1280 gives 868, but
    // the card fits only up to 356.
    const auto [topLeft, size] = G::resolve(saved, small);
    EXPECT_EQ(size, (Size{1024, 640}));
    EXPECT_DOUBLE_EQ(topLeft.x, 100 + 1280 - 1024);  // kept inside: relX would push it off the right
    EXPECT_DOUBLE_EQ(topLeft.y, 50 + 0.95 * 800);
    // A card taller than the screen keeps its top at the screen's top.
    const auto [tallTop, tallSize] = G::resolve({0.0, 0.0, 300, 160}, Rect{0, 0, 150, 100});
    EXPECT_DOUBLE_EQ(tallTop.y, 100);
    // For a card wider than the screen the two limits cross and the right one wins, so x is -150.
    EXPECT_DOUBLE_EQ(tallTop.x, 150 - 300);
    EXPECT_EQ(tallSize, (Size{300, 160}));
    // A visible frame without width or height.
    const auto degenerate = G::placement({10, 10}, {300, 200}, Rect{0, 0, 0, 0});
    // A zero width or height must not put a division by zero into the saved fractions; they become
    // the top-left corner instead.
    EXPECT_EQ(degenerate.relX, 0);
    EXPECT_EQ(degenerate.relY, 1);
}

TEST(AnswerCardGeometryTest, PlacementJSONNeedsAllFourNumbers) {
    EXPECT_FALSE(AnswerCardPlacement::fromJSON(nlohmann::json::parse(R"({"relX":0.5,"relY":0.5,"width":400})")));
    const auto extra = AnswerCardPlacement::fromJSON(nlohmann::json::parse(R"({"relX":0.5,"relY":0.5,"width":400,"height":300,"x":1})"));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->height, 300);
}

}  // namespace
}  // namespace qor
