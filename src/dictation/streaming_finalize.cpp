// The end-of-take half of StreamingDictation: bringing the typed text in line with the final
// recognition, and retracting a take.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/streaming_words.h"
#include "dictation/typing_sink.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>
#include <cstdlib>

namespace qor {

namespace Text = platform::Text;

namespace {

int charCount(const std::string& text) { return static_cast<int>(CharClass::count(text)); }

// Committed endings shorter than this are accepted only at word boundaries.
constexpr int kShortSeam = 8;

// Words of the typed text's end that the approximate recovery aligns with the final text.
constexpr std::size_t kAlignedWords = 8;

using Units = std::vector<std::string>;

struct Word {
    int first = 0;  // unit range [first, end)
    int end = 0;
};

std::vector<Word> wordsOf(const StreamingDictation::Normalized& n) {
    std::vector<Word> words;
    for (int u = 0; u < n.count(); ++u) {
        if (StreamingWords::startsWord(n, u) || words.empty()) words.push_back({u, u});
        words.back().end = u + 1;
    }
    return words;
}

Units foldedUnits(const StreamingDictation::Normalized& n, const Word& w) {
    Units units;
    for (int u = w.first; u < w.end; ++u) {
        units.push_back(platform::Text::foldCase(n.units[static_cast<std::size_t>(u)]));
    }
    return units;
}

int editDistance(const Units& a, const Units& b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool isPrefixOf(const Units& shorter, const Units& longer) {
    return shorter.size() < longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

// Costs of aligning a typed word with a word of the final text: the same word, the same word
// heard a little differently ("their" / "there", "drafts" / "draft", a typed "m" of "me"), or
// another word, which live passes that agreed on it heard in its place; a word on one side only
// costs a gap. In scripts without blanks every character is a word: one of the same kind
// (kana for kana) is heard a little differently, one of another kind rarely stands for it.
constexpr int kSame = 0;
constexpr int kAlike = 1;
constexpr int kGap = 2;
constexpr int kOther = 2;
constexpr int kOtherKind = 3;

enum class Kind { hiragana, katakana, han, other };

// The kana that mark a word's role ("は", "を", "に" ...): the passes add, drop or swap them
// after a word. A typed one stands for another the final heard, but not for the kana of a word
// ("に" + "は" typed where the final heard "に、く" is a particle the final does not have, not a
// "く").
bool isParticle(char32_t c) {
    static constexpr char32_t kParticles[] = {U'は', U'が', U'を', U'に', U'で', U'と', U'も',
                                              U'の', U'へ', U'や', U'か', U'わ', U'ね', U'よ'};
    return std::find(std::begin(kParticles), std::end(kParticles), c) != std::end(kParticles);
}

Kind kindOf(const Units& word) {
    if (word.size() != 1) return Kind::other;
    const char32_t c = CharClass::firstScalar(word.front());
    if (c >= 0x3041 && c <= 0x309F) return Kind::hiragana;
    if (c >= 0x30A0 && c <= 0x30FF) return Kind::katakana;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
        return Kind::han;
    }
    return Kind::other;
}

int wordCost(const Units& typed, const Units& final) {
    if (typed == final) return kSame;
    if (typed.size() == 1 && final.size() == 1 && CharClass::isWrittenWithoutBlanks(typed.front()) &&
        CharClass::isWrittenWithoutBlanks(final.front())) {
        const Kind kind = kindOf(typed);
        const bool particleForWordKana = isParticle(CharClass::firstScalar(typed.front())) &&
                                         !isParticle(CharClass::firstScalar(final.front()));
        return kind != Kind::other && kind == kindOf(final) && !particleForWordKana ? kAlike : kOtherKind;
    }
    const std::size_t shorter = std::min(typed.size(), final.size());
    const std::size_t longer = std::max(typed.size(), final.size());
    const bool prefix = isPrefixOf(typed, final) || isPrefixOf(final, typed);
    if (prefix && 2 * shorter >= longer) return kAlike;
    if (2 * static_cast<std::size_t>(editDistance(typed, final)) <= longer && longer > 1) return kAlike;
    return kOther;
}

// "で" of "です" and "ま" of "ます", the polite endings a pass often hears in a plain form.
bool endsPoliteStem(const Units& word) { return word == Units{"で"} || word == Units{"ま"}; }

}  // namespace

std::optional<int> StreamingDictation::alignWordsEnd(const Normalized& nc, const Normalized& nf) {
    const std::vector<Word> typedWords = wordsOf(nc);
    const std::vector<Word> finalWords = wordsOf(nf);
    if (typedWords.empty() || finalWords.empty()) return std::nullopt;
    const std::size_t from = typedWords.size() > kAlignedWords ? typedWords.size() - kAlignedWords : 0;
    std::vector<Units> typed;
    for (std::size_t i = from; i < typedWords.size(); ++i) typed.push_back(foldedUnits(nc, typedWords[i]));
    std::vector<Units> heard;
    for (const Word& w : finalWords) heard.push_back(foldedUnits(nf, w));

    // The typed words against any stretch of the final text (its start is free): the cheapest
    // alignment that uses every typed word ends where the typed text ends in the final.
    const std::size_t m = typed.size();
    const std::size_t n = heard.size();
    std::vector<std::vector<int>> cost(m + 1, std::vector<int>(n + 1, 0));
    for (std::size_t i = 1; i <= m; ++i) {
        cost[i][0] = cost[i - 1][0] + kGap;
        for (std::size_t j = 1; j <= n; ++j) {
            cost[i][j] = std::min({cost[i - 1][j - 1] + wordCost(typed[i - 1], heard[j - 1]),
                                   cost[i - 1][j] + kGap, cost[i][j - 1] + kGap});
        }
    }
    // The final recognises the whole take, so the typed text ends about as many units into it as
    // it has: places that fit as well but lie far from there are other sayings of alike words,
    // and one that fits near there is taken over one that fits better far from it (kana typed
    // for the final's kanji at the start, alike kana of other words at the end).
    const int tolerance = typedEndTolerance(nc.count());
    const auto nearTypedEnd = [&](std::size_t j) { return std::abs(finalWords[j - 1].end - nc.count()) <= tolerance; };
    // Typed words mostly not in the final at all give no alignment to trust; half of them heard
    // as other words (the passes' "ist" for the final's "es") still do, for the words around
    // them hold the place.
    const auto trusted = [m](int c) { return 2 * c <= 3 * static_cast<int>(m); };
    std::optional<int> bestNear;
    for (std::size_t j = 1; j <= n; ++j) {
        if (nearTypedEnd(j) && (!bestNear || cost[m][j] < *bestNear)) bestNear = cost[m][j];
    }
    const bool onlyNear = bestNear && trusted(*bestNear) && *bestNear < cost[m][0];
    int best = cost[m][0];
    for (std::size_t j = 1; j <= n; ++j) {
        if (!onlyNear || nearTypedEnd(j)) best = std::min(best, cost[m][j]);
    }
    std::vector<std::size_t> ends;
    for (std::size_t j = 1; j <= n; ++j) {
        if (cost[m][j] == best && (!onlyNear || nearTypedEnd(j))) ends.push_back(j);
    }
    if (ends.empty() || !trusted(best) || cost[m][0] == best) return std::nullopt;
    // The typed text's last word said exactly as the final says it, at an end that fits about as
    // well, outweighs alike words: a word revised to another length ("宜しく" for "よろしく")
    // otherwise pairs its last letters with the final's letters before them.
    std::vector<std::size_t> exactEnds;
    for (std::size_t j = 1; j <= n; ++j) {
        if (cost[m][j] <= best + kAlike && cost[m][j] == cost[m - 1][j - 1] + kSame &&
            typed.back() == heard[j - 1] && std::abs(finalWords[j - 1].end - nc.count()) <= tolerance) {
            exactEnds.push_back(j);
        }
    }
    if (!exactEnds.empty()) ends = exactEnds;
    if (ends.size() > 1) {
        std::vector<std::size_t> near;
        for (const std::size_t j : ends) {
            if (std::abs(finalWords[j - 1].end - nc.count()) <= tolerance) near.push_back(j);
        }
        ends = near;
    }
    // Two neighbouring ends fit equally well when the last typed word is either a word the final
    // heard differently or one it does not have (a run of them when the words heard differently
    // differ in length); the live passes agreed on it, so it stands for the final's word, the run's
    // last. Places further apart (a phrase the final says twice) are told apart by
    // position: the one nearest to where the typed text ends.
    if (ends.empty()) return std::nullopt;
    bool oneRun = ends.back() - ends.front() + 1 == ends.size();
    // A run of the same word said again and again ("prenons prenons") is no word heard
    // differently: which copy the typed text ends with is told by position, as below.
    if (oneRun && ends.size() > 1 &&
        std::all_of(ends.begin(), ends.end(), [&](std::size_t j) { return heard[j - 1] == heard[ends.front() - 1]; }) &&
        typed.back() != heard[ends.front() - 1]) {
        oneRun = false;
    }
    if (!oneRun) {
        std::optional<std::size_t> nearest;
        bool tie = false;
        for (const std::size_t j : ends) {
            const int distance = std::abs(finalWords[j - 1].end - nc.count());
            if (!nearest || distance < std::abs(finalWords[*nearest - 1].end - nc.count())) {
                nearest = j;
                tie = false;
            } else if (distance == std::abs(finalWords[*nearest - 1].end - nc.count())) {
                tie = true;
            }
        }
        if (tie) return std::nullopt;
        ends = {*nearest};
    }
    const std::size_t bestEnd = ends.back();

    const Word& last = finalWords[bestEnd - 1];
    const Units& lastTyped = typed.back();
    const Units& lastHeard = heard[bestEnd - 1];
    // The typed text stops inside the final's word ("m" of "me"): the tail completes that word.
    const bool typedEndsInsideWord = nc.count() > 0 && nc.sourceIndices.back() + 1 == nc.sourceCount;
    if (typedEndsInsideWord && isPrefixOf(lastTyped, lastHeard) &&
        cost[m][bestEnd] == cost[m - 1][bestEnd - 1] + kAlike) {
        return last.first + static_cast<int>(lastTyped.size());
    }
    // A typed word that ends in another form than the final's polite one ("つもりだ" for
    // "つもりです", "遅れる" for "遅れます") pairs its last kana with the final's "で" or "ま":
    // the "す" that closes the final's word is that word's, not the start of the next.
    if (bestEnd < n && cost[m][bestEnd] == cost[m - 1][bestEnd - 1] + kAlike && endsPoliteStem(lastHeard) &&
        heard[bestEnd] == Units{"す"}) {
        return finalWords[bestEnd].end;
    }
    return last.end;
}

int StreamingDictation::snapCutToWord(const Normalized& nc, const Normalized& nf, int d) {
    if (d <= 0 || d >= nf.count() || StreamingWords::endsWord(nf, d - 1)) return d;
    int start = d - 1;
    while (start > 0 && !StreamingWords::startsWord(nf, start)) --start;
    int end = d;
    while (end < nf.count() && !StreamingWords::endsWord(nf, end - 1)) ++end;
    // The cut falls inside a word. When the typed text ends with that word, heard a little
    // differently, the word is covered; otherwise it was never typed and goes in whole.
    const std::vector<Word> typedWords = wordsOf(nc);
    if (!typedWords.empty() &&
        wordCost(foldedUnits(nc, typedWords.back()), foldedUnits(nf, Word{start, end})) <= kAlike) {
        return end;
    }
    return start;
}

StreamingDictation::FinalizeResult StreamingDictation::finalize(const std::string& final) {
    const std::string f = forOutput(final);
    if (settings.appendOnlyFinalize) return finalizeAppendOnlySeam(f, true);
    return finalizeExact(f);
}

StreamingDictation::FinalizeResult StreamingDictation::finalizeAppendOnlySeam(
    const std::string& final, bool allowApprox, FinalSpan span) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    if (StreamingWords::beginsWithWords(nc, nf)) {
        if (nf.count() > nc.count()) return appendTail(final, nf, nc.count());
        return appendClosingMarks(final, nc, nf);
    }

    const std::optional<std::string> tail =
        finalizeSeamTail(committed, final, 3, 48, span == FinalSpan::wholeTake ? std::optional<int>(nc.count()) : std::nullopt);
    if (!tail) {
        if (allowApprox) return finalizeApproxSeam(final, nc, nf);
        logLine("실시간 부분확정: seam 확신 없음 — 보류(최종 확정에서 복구)");
        return {};
    }
    if (tail->empty()) return {};
    const std::string increment = sanitizeIncrement(*tail);
    if (increment.empty()) return {};
    commit(increment);
    return {0, increment};
}

StreamingDictation::FinalizeResult StreamingDictation::appendTail(const std::string& finalText,
                                                                  const Normalized& nf,
                                                                  int afterKept) {
    const std::string tail = CharClass::charsFrom(finalText, originalCutIndex(nf, afterKept));
    const std::string increment = sanitizeIncrement(tail);
    if (increment.empty()) return {};
    commit(increment);
    return {0, increment};
}

StreamingDictation::FinalizeResult StreamingDictation::appendClosingMarks(const std::string& finalText,
                                                                          const Normalized& nc,
                                                                          const Normalized& nf) {
    // Every word is typed, but the live text held back the mark that ended its last window
    // ("moved" of a final "moved."): the final confirms it. A typed text that already ends in
    // marks or a blank keeps them.
    if (nc.count() == 0 || nf.count() == 0 || nc.sourceIndices.back() + 1 < nc.sourceCount) return {};
    const std::string marks = CharClass::charsFrom(finalText, nf.sourceIndices.back() + 1);
    const std::vector<std::string> chars = CharClass::characters(marks);
    const auto isMark = [](const std::string& c) { return CharClass::isPunctuation(c); };
    if (std::none_of(chars.begin(), chars.end(), isMark)) return {};
    const std::string increment = sanitizeIncrement(marks);
    if (increment.empty()) return {};
    commit(increment);
    return {0, increment};
}

std::optional<std::string> StreamingDictation::finalizeSeamTail(const std::string& committed,
                                                                const std::string& final,
                                                                int minSeam,
                                                                int maxOverlapChars,
                                                                std::optional<int> typedEnd) {
    if (committed.empty()) return final;
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    if (nc.count() == 0 || nf.count() == 0) return std::nullopt;
    const int tolerance = typedEndTolerance(nc.count());
    // A typed text that ends in a blank or a mark ends with a whole word: the seam cannot fall
    // inside a word of the final ("le " against "les matin" is no place to go on from).
    const bool typedWordEnded = nc.sourceIndices.back() + 1 < nc.sourceCount;
    for (int len = std::min(maxOverlapChars, nc.count()); len >= std::max(minSeam, 1); --len) {
        const std::vector<int> positions = matchPositions(nc.units, nc.count() - len, len, nf.units);
        if (positions.empty()) continue;
        if (!typedEnd && positions.size() > 1) return std::nullopt;  // the seam is not certain
        std::optional<int> best;  // the seam's start
        bool tie = false;
        for (const int first : positions) {
            // The same letters broken into other words ("meadows" in "meadow saddle") are not
            // the typed words said again.
            bool sameBreaks = true;
            for (int k = 1; k < len && sameBreaks; ++k) {
                sameBreaks = StreamingWords::startsWord(nc, nc.count() - len + k) ==
                             StreamingWords::startsWord(nf, first + k);
            }
            if (!sameBreaks) continue;
            if (typedWordEnded && !StreamingWords::endsWord(nf, first + len - 1)) continue;
            // A short ending must be whole words on both sides: "our" of a typed "four" found
            // in the final's "and our" is not where the typed text ends.
            if (len < kShortSeam && (!StreamingWords::startsWord(nc, nc.count() - len) ||
                                     !StreamingWords::startsWord(nf, first) ||
                                     !StreamingWords::endsWord(nf, first + len - 1))) {
                continue;
            }
            if (!typedEnd) {
                best = first;
                continue;
            }
            // The final hears the whole take, so the typed text ends about where its units end
            // in it: an ending found far from there is an earlier saying of the same words.
            const int distance = std::abs(first + len - *typedEnd);
            if (distance > tolerance) continue;
            if (!best || distance < std::abs(*best + len - *typedEnd)) {
                best = first;
                tie = false;
            } else if (distance == std::abs(*best + len - *typedEnd)) {
                tie = true;
            }
        }
        if (tie) return std::nullopt;
        if (!best) continue;
        // Just after the seam's last unit, so the marks that close the final follow it.
        return CharClass::charsFrom(final, nf.sourceIndices[static_cast<std::size_t>(*best + len - 1)] + 1);
    }
    return std::nullopt;
}

int StreamingDictation::typedEndTolerance(int typedUnits) { return std::max(10, typedUnits / 8); }

StreamingDictation::FinalizeResult StreamingDictation::finalizeApproxSeam(const std::string& final,
                                                                          const Normalized& nc,
                                                                          const Normalized& nf) {
    // The tail begins at a word boundary of the final text, and no word after the point where
    // the typed text ends in it is left out.
    int d = 0;
    std::string label;
    if (nc.count() <= 2 && nf.count() >= 8) {
        label = "극소커밋→전체";
    } else if (const std::optional<int> aligned = alignWordsEnd(nc, nf)) {
        d = *aligned;
        label = "어절정렬";
    } else if (const std::optional<int> cut = fuzzySeamCut(committed, final, 20, 0.55)) {
        d = snapCutToWord(nc, nf, *cut);
        label = "바이그램Dice";
    } else if (nf.count() < nc.count() + 8) {
        logLine("실시간 finalize: seam 확신 없음/꼬리 없음 — 라이브 유지(삭제 0, append 0)");
        return {};
    } else {
        // Assume the final text's first units stand for what was committed, the word the typed
        // text ends in included.
        d = std::min(nf.count(), nc.count());
        while (d < nf.count() && !StreamingWords::endsWord(nf, d - 1)) ++d;
        label = "길이앵커";
    }

    // Every word of the final is typed (some as the live passes heard them): what is left are
    // the marks that close it.
    if (d >= nf.count() && nf.count() > 0) return appendClosingMarks(final, nc, nf);
    std::string tail = CharClass::charsFrom(final, originalCutIndex(nf, d));
    // A tail that begins a word of its own needs the blank the cut left behind.
    if (!committed.empty() && !tail.empty() && !CharClass::isWhitespace(CharClass::last(committed)) &&
        !CharClass::isSeparator(CharClass::first(tail)) && StreamingWords::startsWord(nf, d) &&
        !StreamingWords::withoutBlanks(nf, std::min(d, nf.count() - 1))) {
        tail = " " + tail;
    }

    const std::string increment = sanitizeIncrement(tail);
    if (increment.empty()) {
        logLine("실시간 finalize: 근사 복구(" + label + ") 꼬리 없음 — 라이브 유지");
        return {};
    }
    logLine("실시간 finalize: 근사 복구(" + label + ") — 정확 seam 실패, 꼬리 " +
            std::to_string(charCount(increment)) + "자 append");
    commit(increment);
    return {0, increment};
}

StreamingDictation::FinalizeResult StreamingDictation::finalizeExact(const std::string& final) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    const int agree = normalizedAgreementLength(nc, nf);
    const int committedCount = charCount(committed);
    // A fully agreed committed text keeps its trailing spaces and punctuation.
    const int index = agree < nc.count() ? originalCutIndex(nc, agree) : committedCount;
    const int deleted = committedCount - index;
    const std::string kept = CharClass::prefix(committed, static_cast<std::size_t>(index));
    const std::string appended = dedupeSeam(kept, CharClass::charsFrom(final, originalCutIndex(nf, agree)));

    if (deleted >= 25) {
        logLine("finalize: 발산 삭제 큼(" + std::to_string(deleted) +
                "자) — 정확성 위해 진행(꼬리 유실 방지 우선)");
    }
    if (deleted >= 1) {
        if (sink) sink->backspace(deleted);
        deletedCount += deleted;
    }
    if (!appended.empty()) {
        typedCount += charCount(appended);
        if (sink) sink->typeText(appended);
    }
    replaceCommitted(kept + appended);
    return {deleted, appended};
}

std::string StreamingDictation::dedupeSeam(const std::string& keptPrefix,
                                           const std::string& appended) {
    if (appended.empty()) return appended;
    // Only the kept text's trailing run of blanks and marks matters: read it from the end.
    const std::vector<std::string> run = trailingSeparators(keptPrefix);
    if (run.empty()) return appended;

    const std::vector<std::size_t> marks = CharClass::boundaries(appended);
    const std::size_t count = marks.size() - 1;
    const auto character = [&](std::size_t i) {
        return std::string_view(appended).substr(marks[i], marks[i + 1] - marks[i]);
    };
    std::size_t drop = 0;
    while (drop < count && drop < run.size() && CharClass::isSeparator(character(drop)) &&
           character(drop) == run[drop]) {
        ++drop;
    }
    if (CharClass::isWhitespace(run.back())) {
        while (drop < count && CharClass::isWhitespace(character(drop))) ++drop;
    }
    return appended.substr(marks[drop]);
}

std::vector<std::string> StreamingDictation::trailingSeparators(std::string_view text) {
    std::vector<std::string> run;
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        if (!joinsCleanly(text, start) || !joinsCleanly(text, end)) {
            // A character of several code points near the end: split the whole text.
            const std::vector<std::string> chars = CharClass::characters(text);
            std::size_t runStart = chars.size();
            while (runStart > 0 && CharClass::isSeparator(chars[runStart - 1])) --runStart;
            return std::vector<std::string>(chars.begin() + static_cast<std::ptrdiff_t>(runStart),
                                            chars.end());
        }
        const std::string_view character = text.substr(start, end - start);
        if (!CharClass::isSeparator(character)) break;
        run.emplace_back(character);
        end = start;
    }
    std::reverse(run.begin(), run.end());
    return run;
}

int StreamingDictation::discardAll() {
    lastAgreed.reset();
    leftOutWitness.reset();
    const int n = charCount(committed);
    if (n > 0) {
        if (sink) sink->backspace(n);
        deletedCount += n;
    }
    replaceCommitted({});
    return n;
}

bool StreamingDictation::isTailPreservingBest(const std::string& raw, const std::string& best) {
    const Normalized nr = normalize(raw);
    const Normalized nb = normalize(best);
    if (nr.count() < 2 || nr.count() >= nb.count()) return false;
    const int agree = normalizedAgreementLength(nr, nb);
    if (nr.count() >= 8) return agree >= nr.count() - 2;
    return agree >= nr.count() && nb.count() - nr.count() <= 16;
}

}  // namespace qor
