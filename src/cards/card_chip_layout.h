#pragma once

#include <vector>

namespace qor {

/// Where one attachment chip goes: its row (0 is the first) and its left offset in that row.
struct CardChipPlacement {
    int row = 0;
    double x = 0;

    friend bool operator==(const CardChipPlacement&, const CardChipPlacement&) = default;
};

/// The line breaking of a reply field's attachment chips.
/// Queue: any (pure functions).
namespace CardChipLayout {

/// One placement per width, in order: a chip goes to the next row when it would pass
/// `maxWidth` and is not the first of its row; a chip wider than the row advances the offset
/// by `maxWidth` + `gap` only.
std::vector<CardChipPlacement> place(const std::vector<double>& widths, double maxWidth, double gap);
/// The number of rows the placements use (0 for none).
int rows(const std::vector<CardChipPlacement>& placements);

}  // namespace CardChipLayout

}  // namespace qor
