#include "cards/card_chip_layout.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(CardChipLayoutTest, BreaksChipsIntoRowsOfTheFieldWidth) {
    struct Case {
        const char* name;
        std::vector<double> widths;
        double maxWidth;
        std::vector<CardChipPlacement> expected;
    };
    const Case cases[] = {
        {"no chips", {}, 250, {}},
        {"third chip wraps", {100, 100, 100}, 250, {{0, 0}, {0, 106}, {1, 0}}},
        {"a chip wider than the row stays first and pushes the next one down", {300, 50}, 250, {{0, 0}, {1, 0}}},
        {"exact fit stays on the row", {122, 122}, 250, {{0, 0}, {0, 128}}},
        {"five chips in three rows", {180, 180, 60, 180, 60}, 250, {{0, 0}, {1, 0}, {1, 186}, {2, 0}, {2, 186}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = CardChipLayout::place(c.widths, c.maxWidth, 6);
        EXPECT_EQ(placed, c.expected);
        EXPECT_EQ(CardChipLayout::rows(placed), c.expected.empty() ? 0 : c.expected.back().row + 1);
    }
}

}  // namespace
}  // namespace qor
