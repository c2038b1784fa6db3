#pragma once

#include <vector>

namespace qor {

/// One card of the stack as the height plan sees it.
struct CardSplitItem {
    double desired = 0;          // points: what the card's content needs
    bool userCollapsed = false;  // folded by hand; stays folded
    bool isProtected = false;    // never folded by the plan (`protected` in the card centre)

    friend bool operator==(const CardSplitItem&, const CardSplitItem&) = default;
};

/// The plan's answer, one entry per item in item order.
struct CardSplitPlan {
    std::vector<bool> collapsed;
    std::vector<double> heights;  // a folded card gets exactly the header height; not rounded
};

/// Shares the stack's height among the answer cards: which cards fold to their header row and
/// how tall each open card may be. Items come top (newest) first.
/// Queue: any (pure functions).
namespace AnswerCardSplit {

/// Folds the lowest unprotected open card while an open card gets less than
/// min(its desired height, 140) (0.5 points of slack), never the last open one.
CardSplitPlan plan(const std::vector<CardSplitItem>& items, double available, double gap, double header);

/// Small heights are granted in full; the large ones share what is left equally.
std::vector<double> waterFill(const std::vector<double>& desired, double total);

}  // namespace AnswerCardSplit

}  // namespace qor
