// The fuzzy seam search of StreamingDictation: where the typed text's end lies in a text that
// heard it a little differently, by the bigrams the two share.
#include "dictation/streaming_fuzzy_seam.h"

#include "dictation/streaming_words.h"

#include <algorithm>
#include <cstdlib>

namespace qor {

using StreamingWords::Keys;

namespace {

// Finds where a typed text ends inside a second text that differs slightly, by sliding a window as
// long as the typed tail over that text and scoring shared bigrams. The public methods turn units
// into integer keys, and both texts must go through one Keys object because the search compares
// keys only for equality. Windows that reach the threshold become candidates in ascending order of
// end. The one nearest the anchor is chosen, then dropped if a distant candidate scores about as
// well. Ends are exclusive: an end of 20 means the first 20 units lie before the seam.
struct Candidate {
    int end;
    double dice;
};

std::vector<std::uint64_t> keysOf(const std::vector<std::string>& units, Keys& keys) {
    std::vector<std::uint64_t> result;
    result.reserve(units.size());
    for (const std::string& unit : units) result.push_back(keys.keyOf(unit));
    return result;
}

}  // namespace

namespace StreamingFuzzySeam {

std::optional<std::pair<int, double>> search(const std::vector<std::uint64_t>& pattern,
                                             const std::vector<std::uint64_t>& text, int anchor,
                                             std::optional<int> tolerance, double threshold) {
    const int d = static_cast<int>(pattern.size());
    const int n = static_cast<int>(text.size());
    // One unit has no bigram, and the dice divisor below would be zero for it.
    if (d < 2 || n < d) return std::nullopt;

    // The pattern's characters become small integers (every other character one more), so the
    // bigram counts are a small table instead of a map.
    std::vector<std::uint64_t> distinct;
    for (const std::uint64_t c : pattern) {
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    }
    // Units foreign to the pattern share this one id. Two different foreign units look alike, but
    // no pattern bigram contains the id, so they never add to a score.
    const auto other = static_cast<std::uint32_t>(distinct.size());
    const std::uint32_t side = other + 1;
    const auto idOf = [&](std::uint64_t c) {
        const auto found = std::find(distinct.begin(), distinct.end(), c);
        return static_cast<std::uint32_t>(found - distinct.begin());  // `other` when absent
    };
    std::vector<std::uint32_t> t(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) t[i] = idOf(text[i]);

    std::vector<int> patternCounts(static_cast<std::size_t>(side) * side, 0);
    std::vector<std::uint32_t> patternBigrams;  // each distinct bigram once
    for (int i = 0; i + 1 < d; ++i) {
        const std::uint32_t key = idOf(pattern[static_cast<std::size_t>(i)]) * side +
                                  idOf(pattern[static_cast<std::size_t>(i + 1)]);
        if (patternCounts[key]++ == 0) patternBigrams.push_back(key);
    }

    std::vector<Candidate> candidates;
    std::vector<int> windowCounts(patternCounts.size(), 0);
    for (int i = 0; i + d <= n; ++i) {
        const int e = i + d;
        // The anchor only ranks candidates when there is no tolerance; with one, it also limits
        // which windows are scored.
        if (tolerance && std::abs(e - anchor) > *tolerance) continue;
        for (int j = i; j + 1 < e; ++j) {
            windowCounts[t[static_cast<std::size_t>(j)] * side + t[static_cast<std::size_t>(j + 1)]] += 1;
        }
        int common = 0;
        for (const std::uint32_t key : patternBigrams) {
            // The smaller count wins, so a bigram found twice in the pattern and three times in
            // the window adds 2.
            common += std::min(patternCounts[key], windowCounts[key]);
        }
        for (int j = i; j + 1 < e; ++j) {
            // Clears just the cells this window touched, so the next window starts from zeros
            // without wiping the whole table.
            windowCounts[t[static_cast<std::size_t>(j)] * side + t[static_cast<std::size_t>(j + 1)]] = 0;
        }
        // Both sides hold d - 1 bigrams. With d = 8 and 5 in common, the dice is 10 / 14, about
        // 0.71.
        const double dice = 2.0 * common / (2.0 * d - 2.0);
        if (dice >= threshold) candidates.push_back({e, dice});
    }
    if (candidates.empty()) return std::nullopt;

    const Candidate* best = &candidates.front();
    for (const Candidate& c : candidates) {
        const int distance = std::abs(c.end - anchor);
        const int bestDistance = std::abs(best->end - anchor);
        // Distance outranks dice. With anchor 20, an end at 21 scoring 0.7 beats one at 24 scoring
        // 0.9; dice decides only between equal distances, such as 19 and 21.
        if (distance < bestDistance || (distance == bestDistance && c.dice > best->dice)) best = &c;
    }
    // A rival join elsewhere that fits almost as well means the seam is not certain.
    for (const Candidate& c : candidates) {
        // The best was picked by distance, so a rival may even score higher. Ends one or two units
        // away are tolerated, since their windows overlap almost entirely.
        if (std::abs(c.end - best->end) >= 3 && c.dice >= best->dice - 0.1) return std::nullopt;
    }
    return std::make_pair(best->end, best->dice);
}

std::optional<int> near(const std::vector<std::uint64_t>& committedKept,
                        const std::vector<std::uint64_t>& windowKept,
                        const StreamingDictation::SeamPrior& prior, int maxPattern, double threshold) {
    // A window cannot end before its own length, so the expected end caps the pattern: 40 typed
    // units, a maximum of 30 and an expected end of 12 give 12.
    const int length = std::min({static_cast<int>(committedKept.size()), maxPattern, prior.expectedEnd});
    // Also stops a negative expected end before it reaches the iterator arithmetic below.
    if (length < 8 || static_cast<int>(windowKept.size()) < length) return std::nullopt;
    const std::vector<std::uint64_t> pattern(committedKept.end() - length, committedKept.end());
    const auto found = StreamingFuzzySeam::search(pattern, windowKept, prior.expectedEnd, prior.tolerance, threshold);
    if (!found) return std::nullopt;
    return found->first;
}

}  // namespace StreamingFuzzySeam

// Counts overlapping neighbours: a, b, a, b gives "ab" 2 and "ba" 1. Fewer than two units give an
// empty map.
std::map<std::string, int> StreamingDictation::bigrams(const std::vector<std::string>& chars) {
    std::map<std::string, int> result;
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) result[chars[i] + chars[i + 1]] += 1;
    return result;
}

std::optional<std::pair<int, double>> StreamingDictation::fuzzySeamSearch(
    const std::vector<std::string>& pattern, const std::vector<std::string>& text, int anchor,
    std::optional<int> tolerance, double threshold) {
    Keys keys;
    return StreamingFuzzySeam::search(keysOf(pattern, keys), keysOf(text, keys), anchor, tolerance, threshold);
}

std::optional<int> StreamingDictation::fuzzySeamNear(const std::vector<std::string>& committedKept,
                                                     const std::vector<std::string>& windowKept,
                                                     const SeamPrior& prior, int maxPattern,
                                                     double threshold) {
    Keys keys;
    return StreamingFuzzySeam::near(keysOf(committedKept, keys), keysOf(windowKept, keys), prior, maxPattern, threshold);
}

// Takes the last units of the committed text, at most `window`, and looks for them in the whole
// final text. The result counts normalized units of `final`, not bytes.
std::optional<int> StreamingDictation::fuzzySeamCut(const std::string& committed,
                                                    const std::string& final, int window,
                                                    double threshold) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    const int length = std::min(window, nc.count());
    if (length < 8 || nf.count() < length) return std::nullopt;
    const std::vector<std::string> pattern(nc.units.end() - length, nc.units.end());
    // The committed length is the anchor, as the seam would fall there if both texts had equally
    // many units before it.
    const auto found = fuzzySeamSearch(pattern, nf.units, nc.count(), std::nullopt, threshold);
    if (!found) return std::nullopt;
    return found->first;
}

}  // namespace qor
