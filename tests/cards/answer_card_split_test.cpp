/*
 * Checks how a stack of cards shares a height. Gaps and the headers of folded cards come off
 * first, then the open cards split the rest by water filling: small ones get what they want and
 * larger ones share evenly. If an open card gets too little, the lowest open card that isn't
 * protected folds and the heights are shared out again, as long as at least two are open.
 */
#include "cards/answer_card_split.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

// In these helpers the first flag means already folded by hand and the second means protected from
// folding.
CardSplitItem open(double desired) { return {desired, false, false}; }
CardSplitItem guarded(double desired) { return {desired, false, true}; }
CardSplitItem folded(double desired) { return {desired, true, false}; }

TEST(AnswerCardSplitTest, PlansTheStack) {
    struct Case {
        const char* name;
        std::vector<CardSplitItem> items;
        double available;
        std::vector<bool> collapsed;
        std::vector<double> heights;
    };
    // Three cards of 300 in 400 have 380 after two gaps of 10, about 127 each, which is too
    // little; folding one to its 36-point header leaves 344, or 172 each. A share of 132 also
    // folds a card, while 139.5 doesn't. A card that wants only 100 is starved at 93.3.
    const Case cases[] = {
        {"small cards keep their height, the top card takes the rest", {open(300), open(200), open(150)}, 600,
         {false, false, false}, {230, 200, 150}},
        {"starved cards fold the bottom card", {open(300), open(300), open(300)}, 400, {false, false, true}, {172, 172, 36}},
        {"a protected bottom card makes the middle one fold", {open(300), open(300), guarded(300)}, 400,
         {false, true, false}, {172, 36, 172}},
        {"the last open card is never folded", {open(300), open(300)}, 200, {false, true}, {154, 36}},
        {"a starved small card folds the large bottom card", {open(100), open(120), open(500)}, 300,
         {false, false, true}, {100, 120, 36}},
        {"a card folded by hand stays folded", {open(200), folded(200), open(200)}, 500, {false, true, false},
         {200, 36, 200}},
        {"five cards", {open(300), open(300), open(300), open(300), open(300)}, 700,
         {false, false, false, false, true}, {156, 156, 156, 156, 36}},
        {"protected cards shrink but never fold", {guarded(300), guarded(300), guarded(300)}, 300,
         {false, false, false}, {280.0 / 3, 280.0 / 3, 280.0 / 3}},
        {"no items", {}, 300, {}, {}},
        {"a single card gets what there is", {open(500)}, 120, {false}, {120}},
        {"a single card with no room gets nothing", {open(500)}, -40, {false}, {0}},
        {"a negative total frees room by folding", {open(100), open(100)}, 50, {false, true}, {4, 36}},
        {"139.5 points is not starved", {open(300), open(300)}, 289, {false, false}, {139.5, 139.5}},
        {"nothing folds while fewer than two are open", {open(300), folded(300), folded(300)}, 100,
         {false, true, true}, {8, 36, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardSplitPlan plan = AnswerCardSplit::plan(c.items, c.available, 10, 36);
        EXPECT_EQ(plan.collapsed, c.collapsed);
        const std::vector<double>& expected = c.heights;
        // The loop indexes both lists, so a wrong length has to stop the test first.
        ASSERT_EQ(plan.heights.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(plan.heights[k], expected[k], 1e-9) << k;
    }
}

TEST(AnswerCardSplitTest, WaterFillKeepsSmallHeightsAndSharesTheRest) {
    EXPECT_TRUE(AnswerCardSplit::waterFill({}, 100).empty());
    EXPECT_EQ(AnswerCardSplit::waterFill({50, 60}, 200), (std::vector<double>{50, 60}));
    // The smallest goes first: 50 is granted in full and the remaining 200 is split in two.
    // Results keep the order of the input.
    EXPECT_EQ(AnswerCardSplit::waterFill({300, 50, 300}, 250), (std::vector<double>{100, 50, 100}));
    // A negative total gives zeros, not negative heights.
    EXPECT_EQ(AnswerCardSplit::waterFill({100, 100}, -20), (std::vector<double>{0, 0}));
    // Equal heights keep their order: the first of two equals is granted first.
    EXPECT_EQ(AnswerCardSplit::waterFill({80, 80, 500}, 300), (std::vector<double>{80, 80, 140}));
}

}  // namespace
}  // namespace qor
