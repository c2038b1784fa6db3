/*
 * Breaks chips into rows greedily in one pass and reads the row count back from the last
 * placement.
 */
#include "cards/card_chip_layout.h"

#include <algorithm>

namespace qor::CardChipLayout {

std::vector<CardChipPlacement> place(const std::vector<double>& widths, double maxWidth, double gap) {
    std::vector<CardChipPlacement> out;
    out.reserve(widths.size());
    int row = 0;
    double x = 0;
    for (const double w : widths) {
        // With `maxWidth` 100 and `gap` 8, widths 60 and 50 reach 68 + 50 = 118, so the second
        // chip starts row 1.
        if (x > 0 && x + w > maxWidth) {
            ++row;
            x = 0;
        }
        out.push_back({row, x});
        x += std::min(w, maxWidth) + gap;
    }
    return out;
}

int rows(const std::vector<CardChipPlacement>& placements) {
    return placements.empty() ? 0 : placements.back().row + 1;
}

}  // namespace qor::CardChipLayout
