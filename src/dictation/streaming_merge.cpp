// The window-merge half of StreamingDictation: exact and fuzzy seams between the typed text and
// a window hypothesis.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/streaming_words.h"
#include "platform/text/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace qor {

namespace Text = platform::Text;
using StreamingWords::endsWord;
using StreamingWords::startsWord;

namespace {

bool unitsEqual(const std::vector<std::string>& a, std::size_t aStart,
                const std::vector<std::string>& b, std::size_t bStart, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) {
        if (a[aStart + k] != b[bStart + k]) return false;
    }
    return true;
}

bool startsWrittenWithoutBlanks(const std::vector<std::string>& units, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) {
        if (!CharClass::isWrittenWithoutBlanks(units[k])) return false;
    }
    return true;
}

// Whether the `length` units that end the committed text (from unit `start`) and begin the tail
// are the recogniser saying the same words again, rather than a new word that happens to begin
// with the letters the typed text ends with ("about" + "the weather"). A re-output is whole
// words: it starts at a word of the typed text and ends at a word end of the tail. Scripts
// without blanks cannot show word ends, so there it must be at least two characters.
bool isReOutput(const std::vector<std::string>& committedChars,
                const StreamingDictation::Normalized& nc, int start,
                const std::vector<std::string>& tailChars,
                const StreamingDictation::Normalized& nt, int length) {
    if (startsWrittenWithoutBlanks(nt.units, static_cast<std::size_t>(length))) return length >= 2;
    const int startIndex = nc.sourceIndices[static_cast<std::size_t>(start)];
    const bool startsWord =
        startIndex == 0 ||
        CharClass::isSeparator(committedChars[static_cast<std::size_t>(startIndex - 1)]);
    const auto endIndex =
        static_cast<std::size_t>(nt.sourceIndices[static_cast<std::size_t>(length - 1)]) + 1;
    const bool endsWord = endIndex >= tailChars.size() || CharClass::isSeparator(tailChars[endIndex]);
    return startsWord && endsWord;
}

// Committed endings shorter than this are short seams: ambiguous when found twice, and accepted
// only at word boundaries.
constexpr int kShortSeam = 8;

bool withinPrior(const StreamingDictation::SeamPrior& prior, int end) {
    return std::abs(end - prior.expectedEnd) <= prior.tolerance;
}

// A seam end (a unit count) moved to the nearer end of the word it falls in, so the window is
// never joined inside a word; on a tie, after the word.
int snapToWordBoundary(const StreamingDictation::Normalized& n, int end) {
    if (end <= 0 || end >= n.count() || endsWord(n, end - 1)) return end;
    int start = end - 1;
    while (start > 0 && !startsWord(n, start)) --start;
    int after = end;
    while (after < n.count() && !endsWord(n, after - 1)) ++after;
    return end - start < after - end ? start : after;
}

}  // namespace

std::vector<int> StreamingDictation::matchPositions(const std::vector<std::string>& pattern,
                                                    int patStart, int patLen,
                                                    const std::vector<std::string>& text) {
    std::vector<int> positions;
    if (patLen <= 0 || patStart < 0 || patStart + patLen > static_cast<int>(pattern.size())) {
        return positions;
    }
    const int last = static_cast<int>(text.size()) - patLen;
    for (int i = 0; i <= last; ++i) {
        if (unitsEqual(text, static_cast<std::size_t>(i), pattern,
                       static_cast<std::size_t>(patStart), static_cast<std::size_t>(patLen))) {
            positions.push_back(i);
        }
    }
    return positions;
}

std::pair<int, int> StreamingDictation::countMatches(const std::vector<std::string>& pattern,
                                                     int patStart, int patLen,
                                                     const std::vector<std::string>& text) {
    const std::vector<int> positions = matchPositions(pattern, patStart, patLen, text);
    if (positions.empty()) return {0, -1};
    return {static_cast<int>(positions.size()), positions.front()};
}

std::string StreamingDictation::stripLeadingOverlap(const std::string& tail,
                                                    const std::string& committed,
                                                    int maxOverlapChars) {
    const Normalized nt = normalize(tail);
    const Normalized nc = normalize(committed);
    if (nt.count() == 0 || nc.count() == 0 || maxOverlapChars <= 0) return tail;
    const std::vector<std::string> tailChars = CharClass::characters(tail);
    const std::vector<std::string> committedChars = CharClass::characters(committed);
    const int longest = std::min({maxOverlapChars, nt.count(), nc.count()});
    for (int i = longest; i >= 1; --i) {
        const auto start = static_cast<std::size_t>(nc.count() - i);
        if (!unitsEqual(nc.units, start, nt.units, 0, static_cast<std::size_t>(i))) continue;
        if (!isReOutput(committedChars, nc, static_cast<int>(start), tailChars, nt, i)) continue;
        return CharClass::charsFrom(tail, originalCutIndex(nt, i));
    }
    return tail;
}

std::optional<StreamingDictation::MergeDetail> StreamingDictation::mergeWindowDetailed(
    const std::string& committed, const std::string& window,
    const std::optional<SeamPrior>& prior, int minSeam, int maxOverlapChars) {
    if (committed.empty()) {
        return MergeDetail{window, SeamVia::exact, 0, normalize(window).count()};
    }
    const Normalized nc = normalize(committed);
    const Normalized nw = normalize(window);
    if (nw.count() == 0) return MergeDetail{committed, SeamVia::exact, -1, 0};

    // The committed endings found in the window are closed downwards (an ending of length L at
    // p means one of length L-1 at p+1), so one pass over the window's end positions tells, for
    // every end, the longest committed ending that stops there.
    const int cap = std::min(maxOverlapChars, nc.count());
    std::vector<int> matchedAt(static_cast<std::size_t>(nw.count()) + 1, 0);
    int longest = 0;
    for (int e = 1; e <= nw.count() && cap > 0; ++e) {
        int k = 0;
        while (k < cap && k < e &&
               nc.units[static_cast<std::size_t>(nc.count() - 1 - k)] ==
                   nw.units[static_cast<std::size_t>(e - 1 - k)]) {
            ++k;
        }
        matchedAt[static_cast<std::size_t>(e)] = k;
        longest = std::max(longest, k);
    }

    std::optional<std::pair<int, SeamVia>> seam;
    std::vector<int> positions;
    for (int len = longest; len >= std::max(minSeam, 1) && !seam; --len) {
        positions.clear();
        for (int e = len; e <= nw.count(); ++e) {
            if (matchedAt[static_cast<std::size_t>(e)] >= len) positions.push_back(e - len);
        }
        if (len >= kShortSeam) {
            const int firstEnd = positions.front() + len;
            if (!prior) {
                seam = std::make_pair(firstEnd, SeamVia::exact);
                break;
            }
            int kept = 0;
            int keptEnd = -1;  // the first end the prior admits
            for (int position : positions) {
                if (!withinPrior(*prior, position + len)) continue;
                if (kept++ == 0) keptEnd = position + len;
            }
            // Found only far from where the time of the pass puts the typed end: an earlier
            // saying of the same words, with the latest heard differently. Joining there would
            // type the words between the two again.
            if (kept == 0) continue;
            seam = std::make_pair(keptEnd, keptEnd == firstEnd ? SeamVia::exact : SeamVia::priorExact);
            break;
        }
        // A short ending says where the window joins only when it is whole words on both sides
        // and lies where the time of the pass expects it: three letters match inside other words
        // ("the new" in "renew") far more often than they mark the join.
        if (!startsWord(nc, nc.count() - len)) continue;
        std::vector<int> acceptable;
        for (int position : positions) {
            if (!startsWord(nw, position) || !endsWord(nw, position + len - 1)) continue;
            if (prior && !withinPrior(*prior, position + len)) continue;
            acceptable.push_back(position);
        }
        if (acceptable.empty()) continue;
        // Found in several places: a phrase said twice, which only the time prior can settle.
        if (acceptable.size() > 1 || (!prior && positions.size() > 1)) break;
        seam = std::make_pair(acceptable.front() + len,
                              positions.size() == 1 ? SeamVia::exact : SeamVia::priorExact);
    }

    if (!seam && prior && prior->allowApprox) {
        const std::optional<int> end = fuzzySeamNear(nc.units, nw.units, *prior, 20, 0.5);
        if (end && *end >= 0) seam = std::make_pair(snapToWordBoundary(nw, *end), SeamVia::priorFuzzy);
    }
    if (!seam) return std::nullopt;

    const std::string cut = CharClass::charsFrom(window, originalCutIndex(nw, seam->first));
    std::string tail = stripLeadingOverlap(cut, committed, maxOverlapChars);
    if (prior && tail != cut) {
        // The window goes on with the words the typed text ends with. That is the recogniser
        // saying them again only when the time prior puts the typed end after them; where it puts
        // it at the seam, the user said them twice ("thank you, thank you very much").
        const int stripped = normalize(cut).count() - normalize(tail).count();
        const int atSeam = std::abs(seam->first - prior->expectedEnd);
        const int afterRepeat = std::abs(seam->first + stripped - prior->expectedEnd);
        if (afterRepeat >= atSeam) tail = cut;
    }
    // The window repeats the marks the typed text ends with ("weather, " + ", and then"); the
    // seam keeps one of them, and no blank after a typed blank.
    tail = dedupeSeam(committed, tail);
    return MergeDetail{committed + tail, seam->second, seam->first, nw.count()};
}

std::optional<std::string> StreamingDictation::mergeWindow(const std::string& committed,
                                                           const std::string& window,
                                                           const std::optional<SeamPrior>& prior,
                                                           int minSeam, int maxOverlapChars) {
    auto detail = mergeWindowDetailed(committed, window, prior, minSeam, maxOverlapChars);
    if (!detail) return std::nullopt;
    return std::move(detail->merged);
}

std::map<std::string, int> StreamingDictation::bigrams(const std::vector<std::string>& chars) {
    std::map<std::string, int> result;
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) result[chars[i] + chars[i + 1]] += 1;
    return result;
}

std::optional<std::pair<int, double>> StreamingDictation::fuzzySeamSearch(
    const std::vector<std::string>& pattern, const std::vector<std::string>& text, int anchor,
    std::optional<int> tolerance, double threshold) {
    const int d = static_cast<int>(pattern.size());
    const int n = static_cast<int>(text.size());
    if (d < 2 || n < d) return std::nullopt;

    // Characters become small integers so a bigram is one 64-bit key.
    std::unordered_map<std::string, std::uint32_t> ids;
    const auto idOf = [&](const std::string& c) {
        return ids.emplace(c, static_cast<std::uint32_t>(ids.size())).first->second;
    };
    const auto key = [](std::uint32_t a, std::uint32_t b) {
        return (static_cast<std::uint64_t>(a) << 32) | b;
    };
    std::vector<std::uint32_t> p(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) p[i] = idOf(pattern[i]);
    std::vector<std::uint32_t> t(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) t[i] = idOf(text[i]);

    std::unordered_map<std::uint64_t, int> patternCounts;
    for (int i = 0; i + 1 < d; ++i) patternCounts[key(p[i], p[i + 1])] += 1;

    struct Candidate {
        int end;
        double dice;
    };
    std::vector<Candidate> candidates;
    std::unordered_map<std::uint64_t, int> windowCounts;
    for (int i = 0; i + d <= n; ++i) {
        const int e = i + d;
        if (tolerance && std::abs(e - anchor) > *tolerance) continue;
        windowCounts.clear();
        for (int j = i; j + 1 < e; ++j) windowCounts[key(t[j], t[j + 1])] += 1;
        int common = 0;
        for (const auto& [bigram, count] : patternCounts) {
            const auto found = windowCounts.find(bigram);
            if (found != windowCounts.end()) common += std::min(count, found->second);
        }
        const double dice = 2.0 * common / (2.0 * d - 2.0);
        if (dice >= threshold) candidates.push_back({e, dice});
    }
    if (candidates.empty()) return std::nullopt;

    const Candidate* best = &candidates.front();
    for (const Candidate& c : candidates) {
        const int distance = std::abs(c.end - anchor);
        const int bestDistance = std::abs(best->end - anchor);
        if (distance < bestDistance || (distance == bestDistance && c.dice > best->dice)) best = &c;
    }
    // A rival join elsewhere that fits almost as well means the seam is not certain.
    for (const Candidate& c : candidates) {
        if (std::abs(c.end - best->end) >= 3 && c.dice >= best->dice - 0.1) return std::nullopt;
    }
    return std::make_pair(best->end, best->dice);
}

std::optional<int> StreamingDictation::fuzzySeamNear(const std::vector<std::string>& committedKept,
                                                     const std::vector<std::string>& windowKept,
                                                     const SeamPrior& prior, int maxPattern,
                                                     double threshold) {
    const int length =
        std::min({static_cast<int>(committedKept.size()), maxPattern, prior.expectedEnd});
    if (length < 8 || static_cast<int>(windowKept.size()) < length) return std::nullopt;
    const std::vector<std::string> pattern(committedKept.end() - length, committedKept.end());
    const auto found =
        fuzzySeamSearch(pattern, windowKept, prior.expectedEnd, prior.tolerance, threshold);
    if (!found) return std::nullopt;
    return found->first;
}

std::optional<int> StreamingDictation::fuzzySeamCut(const std::string& committed,
                                                    const std::string& final, int window,
                                                    double threshold) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    const int length = std::min(window, nc.count());
    if (length < 8 || nf.count() < length) return std::nullopt;
    const std::vector<std::string> pattern(nc.units.end() - length, nc.units.end());
    const auto found = fuzzySeamSearch(pattern, nf.units, nc.count(), std::nullopt, threshold);
    if (!found) return std::nullopt;
    return found->first;
}

}  // namespace qor
