/*
 * Divides a stack's height among its cards, starting from the cards the user folded and folding
 * one more at a time while an open card is starved. Each pass measures afresh: `fill` takes the
 * gaps and the folded headers off the height, and `waterFill` shares the rest among the open
 * cards. No state survives a call.
 */
#include "cards/answer_card_split.h"

#include <algorithm>
#include <numeric>

namespace qor::AnswerCardSplit {

namespace {

constexpr double kMinimumShare = 140;
constexpr double kSlack = 0.5;

// `waterFill` sees just the open cards, so its results are handed back by walking the items in the
// same order. With three cards, one folded, 400 available, gap 10 and header 36, the two open
// cards share 400 − 20 − 36 = 344.
std::vector<double> fill(const std::vector<CardSplitItem>& items, const std::vector<bool>& folded, double available,
                         double gap, double header) {
    std::vector<double> desired;
    std::size_t foldedCount = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (folded[k]) ++foldedCount;
        else desired.push_back(items[k].desired);
    }
    // The size is unsigned, so without the empty check `size() - 1` would wrap to a huge gap
    // count.
    const double gaps = items.empty() ? 0 : gap * static_cast<double>(items.size() - 1);
    const double total = available - gaps - header * static_cast<double>(foldedCount);
    const std::vector<double> shared = waterFill(desired, total);
    std::vector<double> heights(items.size(), header);
    std::size_t next = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!folded[k]) heights[k] = shared[next++];
    }
    return heights;
}

}  // namespace

std::vector<double> waterFill(const std::vector<double>& desired, double total) {
    if (desired.empty()) return {};
    if (std::accumulate(desired.begin(), desired.end(), 0.0) <= total) return desired;
    std::vector<std::size_t> order(desired.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return desired[a] < desired[b]; });
    std::vector<double> granted(desired.size(), 0);
    double remaining = std::max(total, 0.0);
    // Going from the smallest request up, whatever a card leaves unused raises the share of those
    // after it. Requests 50, 200 and 300 with 350 to give: 50 fits the first share of 116.7, and
    // the remaining 300 gives the other two 150 each.
    for (std::size_t visited = 0; visited < order.size(); ++visited) {
        const double share = remaining / static_cast<double>(order.size() - visited);
        const std::size_t smallest = order[visited];
        if (desired[smallest] > share) {
            for (std::size_t k = visited; k < order.size(); ++k) granted[order[k]] = share;
            break;
        }
        granted[smallest] = desired[smallest];
        remaining -= desired[smallest];
    }
    return granted;
}

CardSplitPlan plan(const std::vector<CardSplitItem>& items, double available, double gap, double header) {
    std::vector<bool> folded(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) folded[k] = items[k].userCollapsed;
    std::vector<double> heights = fill(items, folded, available, gap, header);
    while (!items.empty()) {
        const auto open = static_cast<std::size_t>(std::count(folded.begin(), folded.end(), false));
        if (open < 2) break;
        bool starved = false;
        for (std::size_t k = 0; k < items.size() && !starved; ++k) {
            // A card wanting 90 counts as starved below 89.5, one wanting 500 below 139.5.
            starved = !folded[k] && heights[k] + kSlack < std::min(items[k].desired, kMinimumShare);
        }
        if (!starved) break;
        std::size_t chosen = items.size();
        for (std::size_t k = items.size(); k-- > 0;) {
            if (!folded[k] && !items[k].isProtected) {
                chosen = k;
                break;
            }
        }
        // When the open cards left are all protected, the plan stands with its short heights.
        if (chosen == items.size()) break;
        folded[chosen] = true;
        heights = fill(items, folded, available, gap, header);
    }
    return CardSplitPlan{folded, heights};
}

}  // namespace qor::AnswerCardSplit
