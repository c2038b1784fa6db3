// The window-merge half of StreamingDictation: exact seams between the typed text and a window
// hypothesis, and the fuzzy one (streaming_fuzzy_seam.cpp) where none is exact.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/streaming_fuzzy_seam.h"
#include "dictation/streaming_words.h"
#include "platform/text/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qor {

namespace Text = platform::Text;
using StreamingWords::endsWord;
using StreamingWords::startsWord;

namespace {

using StreamingWords::Keyed;
using StreamingWords::Keys;

template <typename Unit>
bool unitsEqual(const std::vector<Unit>& a, std::size_t aStart, const std::vector<Unit>& b,
                std::size_t bStart, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) {
        if (a[aStart + k] != b[bStart + k]) return false;
    }
    return true;
}

template <typename Form>
int cutIndex(const Form& n, int keptLength) {
    if (keptLength < 1) return 0;
    if (keptLength >= n.count()) return n.sourceCount;
    return n.sourceIndices[static_cast<std::size_t>(keptLength - 1)] + 1;
}

bool startsWrittenWithoutBlanks(const Keyed& n, std::size_t length, const Keys& keys) {
    for (std::size_t k = 0; k < length; ++k) {
        if (!Text::isWrittenWithoutBlanks(keys.firstScalar(n.units[k]))) return false;
    }
    return true;
}

// Whether the `length` units that end the committed text (from unit `start`) and begin the tail
// are the recogniser saying the same words again, rather than a new word that happens to begin
// with the letters the typed text ends with ("about" + "the weather"). A re-output is whole
// words: it starts at a word of the typed text and ends at a word end of the tail. Scripts
// without blanks cannot show word ends, so there it must be at least two characters. A
// character next to a unit is a unit or a separator, so the comparison forms tell both ends.
bool isReOutput(const Keyed& nc, int start, const Keyed& nt, int length, const Keys& keys) {
    if (startsWrittenWithoutBlanks(nt, static_cast<std::size_t>(length), keys)) return length >= 2;
    const auto u = static_cast<std::size_t>(start);
    const bool startsWord = u == 0 || nc.sourceIndices[u - 1] != nc.sourceIndices[u] - 1;
    const auto last = static_cast<std::size_t>(length - 1);
    const bool endsWord =
        last + 1 >= nt.units.size() || nt.sourceIndices[last + 1] != nt.sourceIndices[last] + 1;
    return startsWord && endsWord;
}

// The number of leading units of the tail that re-output the committed text's end (0 for none).
int leadingOverlap(const Keyed& nt, const Keyed& nc, int maxOverlapChars, const Keys& keys) {
    if (nt.count() == 0 || nc.count() == 0 || maxOverlapChars <= 0) return 0;
    const int longest = std::min({maxOverlapChars, nt.count(), nc.count()});
    for (int i = longest; i >= 1; --i) {
        const auto start = static_cast<std::size_t>(nc.count() - i);
        if (!unitsEqual(nc.units, start, nt.units, 0, static_cast<std::size_t>(i))) continue;
        if (!isReOutput(nc, static_cast<int>(start), nt, i, keys)) continue;
        return i;
    }
    return 0;
}

// Committed endings shorter than this are short seams: ambiguous when found twice, and accepted
// only at word boundaries.
constexpr int kShortSeam = 8;

bool withinPrior(const StreamingDictation::SeamPrior& prior, int end) {
    return std::abs(end - prior.expectedEnd) <= prior.tolerance;
}

// Of the seams at `positions` (each `len` units long) the prior admits, the end of the one
// nearest to where it expects the typed text to end; nullopt when it admits none or two are
// equally near.
std::optional<int> nearestToPrior(const StreamingDictation::SeamPrior& prior, const std::vector<int>& positions,
                                  int len) {
    std::optional<int> best;
    bool tie = false;
    for (const int position : positions) {
        const int end = position + len;
        if (!withinPrior(prior, end)) continue;
        const int distance = std::abs(end - prior.expectedEnd);
        if (!best || distance < std::abs(*best - prior.expectedEnd)) {
            best = end;
            tie = false;
        } else if (distance == std::abs(*best - prior.expectedEnd)) {
            tie = true;
        }
    }
    if (tie) return std::nullopt;
    return best;
}

// A seam end (a unit count) moved to the nearer end of the word it falls in, so the window is
// never joined inside a word; on a tie, after the word.
int snapToWordBoundary(const Keyed& n, int end, const Keys& keys) {
    if (end <= 0 || end >= n.count() || endsWord(n, end - 1, keys)) return end;
    int start = end - 1;
    while (start > 0 && !startsWord(n, start, keys)) --start;
    int after = end;
    while (after < n.count() && !endsWord(n, after - 1, keys)) ++after;
    return end - start < after - end ? start : after;
}

// Where code point `end` (a byte offset) begins backwards: the start of the code point before.
std::size_t previousScalar(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return start;
}

bool standsAlone(std::string_view text, std::size_t start, std::size_t end) {
    const std::string_view scalar = text.substr(start, end - start);
    const char32_t c = CharClass::firstScalar(scalar);
    return c != 0xFFFD && CharClass::standsAloneScalar(c);
}

// The end of the typed text that a seam search can reach: at least `units` units and the
// character before them, starting at a character boundary; the whole text when it is shorter or
// holds characters of more than one code point near its end. Only this much of a long take is
// read per pass, so a pass costs the same early and late in the take.
std::string_view committedReach(std::string_view committed, int units) {
    int found = 0;
    std::size_t end = committed.size();
    while (end > 0) {
        const std::size_t start = previousScalar(committed, end);
        if (!standsAlone(committed, start, end)) return committed;
        if (found > units) return committed.substr(end);
        const char32_t c = CharClass::firstScalar(committed.substr(start, end - start));
        if (!CharClass::isSeparatorScalar(c)) ++found;
        end = start;
    }
    return committed;
}

struct WordSpan {
    int first = 0;  // units [first, end)
    int end = 0;
    bool empty() const { return end <= first; }
};

// The word of `n` that ends just before unit `end`, and the one that begins at unit `first`.
WordSpan wordEndingAt(const Keyed& n, int end, const Keys& keys) {
    if (end <= 0 || end > n.count()) return {};
    int first = end - 1;
    while (first > 0 && !startsWord(n, first, keys)) --first;
    return {first, end};
}

WordSpan wordStartingAt(const Keyed& n, int first, const Keys& keys) {
    if (first < 0 || first >= n.count()) return {};
    int end = first;
    while (end < n.count() && !endsWord(n, end, keys)) ++end;
    return {first, std::min(end + 1, n.count())};
}

bool sameUnits(const Keyed& a, const WordSpan& x, const Keyed& b, const WordSpan& y) {
    return !x.empty() && !y.empty() && x.end - x.first == y.end - y.first &&
           std::equal(a.units.begin() + x.first, a.units.begin() + x.end, b.units.begin() + y.first);
}

// Whether two words are one heard a little differently: another ending of the same stem
// ("mañana" / "mañanas", "padre" / "padres").
bool heardAlike(const Keyed& a, const WordSpan& x, const Keyed& b, const WordSpan& y) {
    const int lengthA = x.end - x.first;
    const int lengthB = y.end - y.first;
    const int shorter = std::min(lengthA, lengthB);
    if (x.empty() || y.empty() || sameUnits(a, x, b, y) || 2 * shorter < std::max(lengthA, lengthB) || shorter < 3) {
        return false;
    }
    return std::equal(a.units.begin() + x.first, a.units.begin() + x.first + shorter, b.units.begin() + y.first);
}

// Whether two words are one heard with a letter or so changed ("세시에" / "세시의"): at most
// half the letters of the longer differ, counted as edits. Words longer than a small bound are
// not compared, so the count needs no room beyond the stack.
bool heardWithLettersChanged(const Keyed& a, const WordSpan& x, const Keyed& b, const WordSpan& y) {
    constexpr int kLongest = 24;
    const int lengthA = x.end - x.first;
    const int lengthB = y.end - y.first;
    if (x.empty() || y.empty() || lengthA > kLongest || lengthB > kLongest || std::max(lengthA, lengthB) < 2) {
        return false;
    }
    std::array<int, kLongest + 1> row{};
    for (int j = 0; j <= lengthB; ++j) row[static_cast<std::size_t>(j)] = j;
    for (int i = 1; i <= lengthA; ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= lengthB; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const int above = row[at];
            const bool same = a.units[static_cast<std::size_t>(x.first + i - 1)] ==
                              b.units[static_cast<std::size_t>(y.first + j - 1)];
            row[at] = std::min({row[at] + 1, row[at - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return 2 * row[static_cast<std::size_t>(lengthB)] <= std::max(lengthA, lengthB);
}

// Whether word `y` of `b` is word `x` of `a` with letters left off or added at its end ("le" /
// "les", "세시" / "세시에"): both have two letters or more, the shorter at least half the longer.
bool endingChanged(const Keyed& a, const WordSpan& x, const Keyed& b, const WordSpan& y) {
    const int lengthA = x.end - x.first;
    const int lengthB = y.end - y.first;
    const int shorter = std::min(lengthA, lengthB);
    return !x.empty() && !y.empty() && shorter >= 2 && 2 * shorter >= std::max(lengthA, lengthB) &&
           std::equal(a.units.begin() + x.first, a.units.begin() + x.first + shorter, b.units.begin() + y.first);
}

// A one-word seam ("las") where the window heard, just before that word, the typed one a little
// differently ("la"), and before that the typed word before it ("mucho" for "muchos"): the typed
// last word is the window's word before, heard as the next one, which the typed text never had
// ("muchos las" typed, "mucho la las" heard). Joined at the copy, the window's "la" was lost.
// A word may lie between the two ("partons les" typed, "partons le nos les" heard): joined at
// the copy, "le" was taken for it and "nos les" were lost.
std::optional<int> oneWordEarlier(const Keyed& nc, const Keyed& nw, int seamEnd, const Keys& keys) {
    if (nc.count() == 0 || Text::isWrittenWithoutBlanks(keys.firstScalar(nc.units.back()))) return std::nullopt;
    const WordSpan typedLast = wordEndingAt(nc, nc.count(), keys);
    const WordSpan typedBefore = wordEndingAt(nc, typedLast.first, keys);
    const WordSpan atSeam = wordEndingAt(nw, seamEnd, keys);
    if (!sameUnits(nc, typedLast, nw, atSeam)) return std::nullopt;
    constexpr int kWordsBetween = 1;
    WordSpan stands = wordEndingAt(nw, atSeam.first, keys);  // the window's word the typed one may stand for
    for (int between = 0; between <= kWordsBetween && !stands.empty(); ++between) {
        if (sameUnits(nc, typedLast, nw, stands)) return std::nullopt;
        const WordSpan before = wordEndingAt(nw, stands.first, keys);
        // The window's word is the typed last one with letters left off or added at its end, or
        // with a letter or so heard differently ("세시의" typed, "세시에 세시의" heard); the word
        // before tells the typed one apart from the copy: it is the typed word before, as typed
        // or heard a little differently.
        const bool standsFor =
            endingChanged(nw, stands, nc, typedLast) || heardWithLettersChanged(nc, typedLast, nw, stands);
        if (standsFor && (sameUnits(nc, typedBefore, nw, before) || heardAlike(nc, typedBefore, nw, before))) {
            return stands.end;
        }
        stands = before;
    }
    return std::nullopt;
}

std::optional<int> pastSecondCopyHeardAlike(const Keyed& nc, const Keyed& nw, int seamEnd, const Keys& keys) {
    if (seamEnd <= 0 || seamEnd >= nw.count() || nc.count() == 0) return std::nullopt;
    if (Text::isWrittenWithoutBlanks(keys.firstScalar(nc.units.back()))) return std::nullopt;
    const WordSpan typedLast = wordEndingAt(nc, nc.count(), keys);
    const WordSpan typedBefore = wordEndingAt(nc, typedLast.first, keys);
    const WordSpan atSeam = wordEndingAt(nw, seamEnd, keys);
    const WordSpan beforeSeam = wordEndingAt(nw, atSeam.first, keys);
    const WordSpan next = wordStartingAt(nw, seamEnd, keys);
    const bool typedTwice = sameUnits(nc, typedLast, nc, typedBefore);
    if (!typedTwice || !sameUnits(nc, typedLast, nw, atSeam) || sameUnits(nc, typedBefore, nw, beforeSeam)) {
        return std::nullopt;
    }
    // The second copy heard with letters left off or added ("les les" typed, "les le" heard).
    if (!heardAlike(nc, typedLast, nw, next) && !endingChanged(nc, typedLast, nw, next)) return std::nullopt;
    return next.end;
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
    Keys keys;
    const Keyed nt = StreamingWords::keyed(tail, keys);
    const int overlap = leadingOverlap(nt, StreamingWords::keyed(committed, keys), maxOverlapChars, keys);
    if (overlap == 0) return tail;
    return CharClass::charsFrom(tail, cutIndex(nt, overlap));
}

std::optional<StreamingDictation::MergeDetail> StreamingDictation::mergeWindowDetailed(
    const std::string& committed, const std::string& window,
    const std::optional<SeamPrior>& prior, int minSeam, int maxOverlapChars) {
    if (committed.empty()) {
        return MergeDetail{window, SeamVia::exact, 0, normalize(window).count()};
    }
    Keys keys;
    const Keyed nw = StreamingWords::keyed(window, keys);
    if (nw.count() == 0) return MergeDetail{committed, SeamVia::exact, -1, 0};
    // Seams and overlaps only compare the typed text's end with the window, so no more of it
    // than the window holds units (and the 20 the fuzzy search takes), with the character
    // before them, can matter.
    const int compared = std::min(maxOverlapChars, nw.count());
    const std::string reach(committedReach(committed, std::max(compared, 20) + 1));
    const Keyed nc = StreamingWords::keyed(reach, keys);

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
    // A typed text that ends in a blank or a mark ends with a whole word: the seam cannot fall
    // inside a word of the window ("le " against "les matin").
    const bool typedWordEnded = nc.count() > 0 && nc.sourceIndices.back() + 1 < nc.sourceCount;
    // Nor inside a word the window writes with inner marks ("anna at example " against
    // "anna@example.com"): the rest of that word is no word after the typed ones.
    const std::vector<bool> windowJoins = typedWordEnded ? joinsAcrossMarks(normalize(window), window) : std::vector<bool>();
    const auto goesOnAcrossMarks = [&](int unit) {
        return unit < static_cast<int>(windowJoins.size()) && windowJoins[static_cast<std::size_t>(unit)];
    };
    for (int len = longest; len >= std::max(minSeam, 1) && !seam; --len) {
        positions.clear();
        for (int e = len; e <= nw.count(); ++e) {
            if (typedWordEnded && (!endsWord(nw, e - 1, keys) || goesOnAcrossMarks(e))) continue;
            // The same letters broken into other words ("meadows" in "meadow saddle") are not
            // the typed words said again.
            if (matchedAt[static_cast<std::size_t>(e)] >= len &&
                StreamingWords::sameWordBreaks(nc, nc.count() - len, nw, e - len, len, keys)) {
                positions.push_back(e - len);
            }
        }
        if (positions.empty()) continue;
        if (len >= kShortSeam) {
            const int firstEnd = positions.front() + len;
            if (!prior) {
                seam = std::make_pair(firstEnd, SeamVia::exact);
                break;
            }
            // Found only far from where the time of the pass puts the typed end: an earlier
            // saying of the same words, with the latest heard differently. Joining there would
            // type the words between the two again. Of several places the prior admits, the one
            // nearest to where it puts the typed end.
            std::optional<int> keptEnd = nearestToPrior(*prior, positions, len);
            // Found once, from the window's first unit on, past where the prior puts the typed
            // end: the window began earlier than the typed text's checkpoints tell, and heard
            // every unit before the seam as typed. An earlier saying lies before the prior, never
            // after it with nothing but the typed words before it.
            if (!keptEnd && positions.size() == 1 && positions.front() == 0 &&
                firstEnd > prior->expectedEnd + prior->tolerance) {
                keptEnd = firstEnd;
            }
            if (!keptEnd) continue;
            seam = std::make_pair(*keptEnd, *keptEnd == firstEnd ? SeamVia::exact : SeamVia::priorExact);
            break;
        }
        // A short ending says where the window joins only when it is whole words on both sides
        // and lies where the time of the pass expects it: three letters match inside other words
        // ("the new" in "renew") far more often than they mark the join.
        if (!startsWord(nc, nc.count() - len, keys)) continue;
        // A few kana end many words ("ました" of "確認しました" and of "行きました"): a short
        // ending of kana is the typed text's end only where the character before it is the typed
        // one before it too.
        bool denseEnding = true;
        for (int k = nc.count() - len; k < nc.count() && denseEnding; ++k) {
            denseEnding = CharClass::isHiragana(keys.firstScalar(nc.units[static_cast<std::size_t>(k)]));
        }
        const auto sameBefore = [&](int position) {
            return position == 0 || nc.count() <= len ||
                   nc.units[static_cast<std::size_t>(nc.count() - len - 1)] == nw.units[static_cast<std::size_t>(position - 1)];
        };
        std::vector<int> acceptable;
        for (int position : positions) {
            if (!startsWord(nw, position, keys) || !endsWord(nw, position + len - 1, keys)) continue;
            if (prior && !withinPrior(*prior, position + len)) continue;
            if (denseEnding && !sameBefore(position)) continue;
            acceptable.push_back(position);
        }
        if (acceptable.empty()) continue;
        // A word said twice in a row, found at both copies: where the typed word before it is the
        // window's word before a copy, as typed or heard a little differently ("candles garden"
        // typed, "candle garden garden" heard), the typed text ends at that copy, not at the one
        // nearest to its count of units, which typed words longer than the window's push a word on.
        if (prior && acceptable.size() > 1 && !Text::isWrittenWithoutBlanks(keys.firstScalar(nc.units.back()))) {
            const WordSpan typedBefore = wordEndingAt(nc, nc.count() - len, keys);
            const auto agrees = [&](int position) {
                const WordSpan before = wordEndingAt(nw, position, keys);
                return !typedBefore.empty() && !before.empty() &&
                       (sameUnits(nc, typedBefore, nw, before) || heardAlike(nc, typedBefore, nw, before));
            };
            if (std::any_of(acceptable.begin(), acceptable.end(), agrees) &&
                !std::all_of(acceptable.begin(), acceptable.end(), agrees)) {
                acceptable.erase(std::remove_if(acceptable.begin(), acceptable.end(),
                                                [&](int position) { return !agrees(position); }),
                                 acceptable.end());
            }
        }
        // Found in several places: a phrase said twice, which only the time prior can settle, by
        // the place nearest to where it puts the typed end.
        if (!prior && positions.size() > 1) break;
        const std::optional<int> end =
            prior ? nearestToPrior(*prior, acceptable, len) : std::optional<int>(acceptable.front() + len);
        if (!end) break;
        seam = std::make_pair(*end, positions.size() == 1 ? SeamVia::exact : SeamVia::priorExact);
        if (prior) {
            if (const std::optional<int> earlier = oneWordEarlier(nc, nw, *end, keys)) seam->first = *earlier;
        }
    }

    if (!seam && prior && prior->allowApprox) {
        std::optional<int> end = StreamingFuzzySeam::near(nc.units, nw.units, *prior, 20, 0.5);
        // The fuzzy end stops at the typed text's last unit but one ("我" of a typed "我门" in a
        // window's "我们"): the window's next unit stands for the typed last one.
        if (end && *end >= 1 && *end < nw.count() && nc.count() >= 2 &&
            nw.units[static_cast<std::size_t>(*end - 1)] == nc.units[static_cast<std::size_t>(nc.count() - 2)] &&
            nw.units[static_cast<std::size_t>(*end - 1)] != nc.units.back() &&
            nw.units[static_cast<std::size_t>(*end)] != nc.units[static_cast<std::size_t>(nc.count() - 2)]) {
            ++*end;
        }
        if (end && *end >= 0) *end = snapToWordBoundary(nw, *end, keys);
        // A typed plain ending ("つもりだ") against the window's polite one ("つもりです") pairs
        // its last kana with the "で" or "ま": the "す" that closes the window's word is the
        // typed word's too.
        if (end && *end >= 1 && *end < nw.count() && nc.count() > 0) {
            const std::uint64_t before = nw.units[static_cast<std::size_t>(*end - 1)];
            if (nw.units[static_cast<std::size_t>(*end)] == keys.keyOf("す") &&
                (before == keys.keyOf("で") || before == keys.keyOf("ま")) && nc.units.back() != before) {
                ++*end;
            }
        }
        // A stretch as long as the prior puts the typed end into the window cannot fit before
        // that place, so a prior that lags moves the seam past window words the typed text
        // never had ("mañanas" typed for the window's "mañana de más" went on after "de"): the
        // typed words aligned word by word with the window's place it before them.
        if (end && prior->expectedEnd <= std::min(nc.count(), 20)) {
            const std::optional<int> aligned = alignWordsEnd(normalize(reach), normalize(window),
                                                             ExpectedWordsEnd{prior->expectedEnd, prior->tolerance});
            if (aligned && *aligned < *end) end = aligned;
        }
        if (end && *end >= 0) seam = std::make_pair(*end, SeamVia::priorFuzzy);
    }
    if (!seam) return std::nullopt;

    // A seam one copy late of a word the window says twice in a row ("durante55 durante55"), the
    // typed text ending with the first (a prior that runs ahead admits only the second): the typed
    // words before that word line up with the window before the first copy, not the second. The
    // seam moves back to the copy where more of the typed text's end is found.
    while (seam->second != SeamVia::priorFuzzy && seam->first > 0 && seam->first <= nw.count()) {
        const WordSpan atSeam = wordEndingAt(nw, seam->first, keys);
        const WordSpan copy = wordEndingAt(nw, atSeam.first, keys);
        if (!sameUnits(nw, atSeam, nw, copy)) break;
        const auto seamEnd = static_cast<std::size_t>(seam->first);
        const auto copyEnd = static_cast<std::size_t>(copy.end);
        if (matchedAt[copyEnd] < matchedAt[seamEnd] + 2) break;
        seam->first = copy.end;
    }

    // A seam one copy early of the word the typed text ends with (a prior lagging the window
    // admits only the earlier copy): the window goes on with that word, and the typed end, words
    // before it included, stops after it rather than at the seam. The seam moves past the copy;
    // a word said twice after a true seam ends the typed text's match at the seam, not after it.
    while (seam->first >= 0 && seam->first < nw.count()) {
        const int repeat = leadingOverlap(StreamingWords::from(nw, seam->first), nc, maxOverlapChars, keys);
        if (repeat == 0) break;
        const auto repeatEnd = static_cast<std::size_t>(seam->first + repeat);
        if (matchedAt[repeatEnd] < repeat + 2 || matchedAt[repeatEnd] <= matchedAt[static_cast<std::size_t>(seam->first)]) {
            break;
        }
        seam->first += repeat;
    }

    // A typed text that ends with a word said twice ("mañana mañana") joined at the window's
    // first copy, where the window heard the second a little differently ("mañana mañanas"): the
    // words before the seam tell the copies apart, and the window's next word is the typed
    // second copy.
    if (const std::optional<int> past = pastSecondCopyHeardAlike(nc, nw, seam->first, keys)) seam->first = *past;

    // The cut lands just after the seam's last unit, also at the window's end: the marks that
    // close the window follow the typed text (the live commits hold them until confirmed).
    const int cutAt = seam->first >= nw.count() ? nw.sourceIndices.back() + 1 : cutIndex(nw, seam->first);
    const std::string cut = CharClass::charsFrom(window, cutAt);
    const Keyed ncut = StreamingWords::keyed(cut, keys);
    // The window goes on with the words the typed text ends with. After an exact seam they lie
    // after the typed end in the window's own time, word for word: the user said them twice
    // ("check check", "thank you, thank you"). The time prior, coarser than a word, cannot
    // overrule that order; only a fuzzy seam, itself placed by the prior, may have landed a word
    // or two early, and there the repeat is the recogniser's when the prior puts the typed end
    // after it.
    int stripped = 0;
    if (seam->second == SeamVia::priorFuzzy && prior) {
        stripped = leadingOverlap(ncut, nc, maxOverlapChars, keys);
        const int atSeam = std::abs(seam->first - prior->expectedEnd);
        const int afterRepeat = std::abs(seam->first + stripped - prior->expectedEnd);
        if (afterRepeat >= atSeam) stripped = 0;
    }
    std::string tail = stripped > 0 ? CharClass::charsFrom(cut, cutIndex(ncut, stripped)) : cut;
    // The window repeats the marks the typed text ends with ("weather, " + ", and then"); the
    // seam keeps one of them, and no blank after a typed blank.
    tail = dedupeSeam(reach, tail);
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

}  // namespace qor
