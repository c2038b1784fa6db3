// The end-of-take half of StreamingDictation: bringing the typed text in line with the final
// recognition, and retracting a take.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/streaming_word_costs.h"
#include "dictation/streaming_words.h"
#include "dictation/typing_sink.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qor {

namespace Text = platform::Text;

namespace {

int charCount(const std::string& text) { return static_cast<int>(CharClass::count(text)); }

// Committed endings shorter than this are accepted only at word boundaries.
constexpr int kShortSeam = 8;

// Whether units [from, to) of `n` are all hiragana.
bool kanaOnly(const StreamingDictation::Normalized& n, int from, int to) {
    for (int k = from; k < to; ++k) {
        if (!CharClass::isHiragana(CharClass::firstScalar(n.units[static_cast<std::size_t>(k)]))) return false;
    }
    return true;
}

// Whether the word of `a` that holds unit `aUnit` and the word of `b` that holds unit `bUnit`
// begin with the same letter.
bool sameWordStart(const StreamingDictation::Normalized& a, int aUnit, const StreamingDictation::Normalized& b,
                   int bUnit) {
    while (aUnit > 0 && !StreamingWords::startsWord(a, aUnit)) --aUnit;
    while (bUnit > 0 && !StreamingWords::startsWord(b, bUnit)) --bUnit;
    return Text::foldCase(a.units[static_cast<std::size_t>(aUnit)]) ==
           Text::foldCase(b.units[static_cast<std::size_t>(bUnit)]);
}

// The start unit of the word before the one that holds `unit`; -1 when there is none.
int previousWordStart(const StreamingDictation::Normalized& n, int unit) {
    int start = unit;
    while (start > 0 && !StreamingWords::startsWord(n, start)) --start;
    if (start <= 0) return -1;
    --start;
    while (start > 0 && !StreamingWords::startsWord(n, start)) --start;
    return start;
}

// Whether neither of the two words of `nc` before unit `typedFrom` is heard as either of the two
// words of `nf` before unit `finalFrom`; false where either side has fewer words before.
bool disagreesBefore(const StreamingDictation::Normalized& nc, int typedFrom, const StreamingDictation::Normalized& nf,
                     int finalFrom) {
    const int typed1 = previousWordStart(nc, typedFrom);
    const int final1 = previousWordStart(nf, finalFrom);
    if (typed1 < 0 || final1 < 0) return false;
    const int typed2 = previousWordStart(nc, typed1);
    const int final2 = previousWordStart(nf, final1);
    if (typed2 < 0 || final2 < 0) return false;
    for (const int t : {typed1, typed2}) {
        for (const int f : {final1, final2}) {
            if (StreamingDictation::sameWordHeard(nc, t, nf, f)) return false;
        }
    }
    return true;
}

}  // namespace

StreamingDictation::FinalizeResult StreamingDictation::finalize(const std::string& final) {
    const std::string f = forOutput(final);
    if (settings.appendOnlyFinalize) return finalizeAppendOnlySeam(f, true);
    return finalizeExact(f);
}

StreamingDictation::FinalizeResult StreamingDictation::finalizeAppendOnlySeam(
    const std::string& final, bool allowApprox, FinalSpan span) {
    const Normalized nc = normalize(committed);
    const Normalized nf = normalize(final);
    // The final's reconciliation says which way it went; an early commit writes its own line.
    const auto noted = [allowApprox](const std::string& how, FinalizeResult result) {
        if (allowApprox) logReconciled(how, result);
        return result;
    };
    if (StreamingWords::beginsWithWords(nc, nf)) {
        // The typed text stops inside the final's word written with inner marks ("max at
        // beispiel" of "max@beispiel.de"): the live passes' rest of the phrase goes before the
        // final's words after it, not the rest of that word.
        if (const std::optional<FinalizeResult> rest = appendLiveRestOfWord(final, nf, nc.count())) {
            return noted("확정분 그대로 이어짐(구절 나머지)", *rest);
        }
        if (nf.count() > nc.count()) {
            // An early commit types no part of a dictionary key the take may yet complete.
            const KeyHold hold = allowApprox ? KeyHold::none : KeyHold::unfinishedKeys;
            return noted("확정분 그대로 이어짐", appendTail(final, nf, nc.count(), hold));
        }
        return noted("모든 어절 입력됨", appendClosingMarks(final, nc, nf));
    }

    const std::optional<std::string> tail =
        finalizeSeamTail(committed, final, 3, 48, span == FinalSpan::wholeTake ? std::optional<int>(nc.count()) : std::nullopt);
    if (!tail) {
        if (allowApprox) return finalizeApproxSeam(final, nc, nf);
        logLine("실시간 부분확정: seam 확신 없음 — 보류(최종 확정에서 복구)");
        return {};
    }
    // The seam ends inside the final's word written with inner marks, which the typed text said
    // in words: the live passes' rest of them goes on from there.
    if (const std::optional<FinalizeResult> rest = appendLiveRestOfWord(final, nf, nf.count() - normalize(*tail).count())) {
        return noted("정확 seam(구절 나머지)", *rest);
    }
    const std::string held = allowApprox ? *tail : beforeUnfinishedKey(*tail);
    const std::string increment = held.empty() ? std::string() : sanitizeIncrement(held);
    if (increment.empty()) return noted("정확 seam", {});
    commit(increment);
    return noted("정확 seam", {0, increment});
}

void StreamingDictation::logReconciled(const std::string& how, const FinalizeResult& result) {
    if (result.appended.empty()) {
        logLine("실시간 finalize: " + how + " — 추가 없음");
        return;
    }
    logLine("실시간 finalize: " + how + " — 꼬리 " + std::to_string(charCount(result.appended)) + "자 append");
}

StreamingDictation::FinalizeResult StreamingDictation::appendTail(const std::string& finalText,
                                                                  const Normalized& nf,
                                                                  int afterKept, KeyHold hold) {
    std::string tail = CharClass::charsFrom(finalText, originalCutIndex(nf, afterKept));
    if (hold == KeyHold::unfinishedKeys) tail = beforeUnfinishedKey(tail);
    if (tail.empty()) return {};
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
    // Nor inside a word the final writes with an inner mark ("aujourd " against "aujourd'hui").
    const std::vector<bool> finalJoins = typedWordEnded ? joinsAcrossMarks(nf, final) : std::vector<bool>();
    const auto goesOnAcrossMarks = [&](int unit) {
        return unit < static_cast<int>(finalJoins.size()) && finalJoins[static_cast<std::size_t>(unit)];
    };
    for (int len = std::min(maxOverlapChars, nc.count()); len >= std::max(minSeam, 1); --len) {
        const std::vector<int> positions = matchPositions(nc.units, nc.count() - len, len, nf.units);
        if (positions.empty()) continue;
        if (!typedEnd && positions.size() > 1) return std::nullopt;  // the seam is not certain
        std::optional<int> best;  // the seam's start
        bool tie = false;
        // A short ending found again and again (a word said twice) is told apart by the typed
        // word before it: where that is the final's word before it, heard a little differently
        // ("puits les" for "puis les les"), the typed text ends there, not at the copy nearest to
        // its count of units, which a typed word longer than the final's pushes a word on.
        const auto agreesBefore = [&](int first) {
            return len < kShortSeam && nc.count() > len && first > 0 &&
                   sameWordHeard(nc, nc.count() - len - 1, nf, first - 1);
        };
        bool bestAgrees = false;
        for (const int first : positions) {
            // The same letters broken into other words ("meadows" in "meadow saddle") are not
            // the typed words said again.
            bool sameBreaks = true;
            for (int k = 1; k < len && sameBreaks; ++k) {
                sameBreaks = StreamingWords::startsWord(nc, nc.count() - len + k) ==
                             StreamingWords::startsWord(nf, first + k);
            }
            if (!sameBreaks) continue;
            if (typedWordEnded && (!StreamingWords::endsWord(nf, first + len - 1) || goesOnAcrossMarks(first + len))) {
                continue;
            }
            // An ending that begins inside a typed word goes on into the final's word that stands
            // for it: the last letter of a typed "les" found as the last of the final's
            // "parents" in "le parents parents" is no sign of which copy the typed one is.
            // The two words begin alike, too: half the letters changed ("matins" / "partons")
            // make another word, whose last letters are no sign either.
            if (!StreamingWords::startsWord(nc, nc.count() - len) &&
                (!sameWordHeard(nc, nc.count() - len, nf, first) || !sameWordStart(nc, nc.count() - len, nf, first))) {
                continue;
            }
            // So does one that begins inside a typed dictionary word of a script without blanks:
            // "たまた" of a typed "食べたまた" found across the final's "またまた" begins inside
            // the first "また", which is no "食べた".
            if (CharClass::isWrittenWithoutBlanks(nc.units[static_cast<std::size_t>(nc.count() - len)]) &&
                !beginsOrSameDictionaryWord(nc, nc.count() - len, nf, first)) {
                continue;
            }
            // A few kana end many words ("ました" of "確認しました" and of "行きました"): a short
            // ending of kana is where the typed text ends only where the character before it is
            // the typed one before it too.
            if (len < kShortSeam && first > 0 && nc.count() > len && kanaOnly(nc, nc.count() - len, nc.count()) &&
                nc.units[static_cast<std::size_t>(nc.count() - len - 1)] != nf.units[static_cast<std::size_t>(first - 1)]) {
                continue;
            }
            // A short ending must be whole words on both sides: "our" of a typed "four" found
            // in the final's "and our" is not where the typed text ends.
            if (len < kShortSeam && (!StreamingWords::startsWord(nc, nc.count() - len) ||
                                     !StreamingWords::startsWord(nf, first) ||
                                     !StreamingWords::endsWord(nf, first + len - 1))) {
                continue;
            }
            // A short ending is a word or two, said again and again in a take: where the typed
            // word before it is not the final's word before it but the one after ("les les les"
            // typed for "demain les le le", "train les" for "matin les train le le"), the final
            // has it at an earlier saying, and the words from there were typed already.
            if (len < kShortSeam && nc.count() > len && first > 0 && first + len < nf.count() &&
                !sameWordHeard(nc, nc.count() - len - 1, nf, first - 1) &&
                sameWordHeard(nc, nc.count() - len - 1, nf, first + len)) {
                continue;
            }
            // In the final of a long take a word comes again and again ("vert" seventeen words
            // back): a short ending whose two typed words before it are neither of the final's
            // two before it is an earlier saying of it, where the text before disagrees with
            // what was typed. So is a longer one the final has more than once. A catch-up pass
            // over part of the take has it once where the typed saying was heard otherwise
            // ("sans cent" typed, "sans sang" heard, "prenons cent maux" further on).
            if ((len < kShortSeam || positions.size() > 1) && disagreesBefore(nc, nc.count() - len, nf, first)) {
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
            const bool agrees = agreesBefore(first);
            if (best && bestAgrees && !agrees) continue;
            if (!best || (agrees && !bestAgrees) || distance < std::abs(*best + len - *typedEnd)) {
                best = first;
                bestAgrees = agrees;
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
    // Whether the first word the live passes heard after the typed text is the final's word
    // [from, to): the latest hypothesis, or the one the typed words came from when the latest
    // no longer begins with them.
    const auto passesHeardAfterTyped = [this](const Normalized& n, int from, int to) {
        std::optional<Normalized> heard = previous ? tailAfterCommitted(*previous) : std::nullopt;
        if ((!heard || heard->count() == 0) && committedFrom) heard = tailAfterCommitted(*committedFrom);
        if (!heard || heard->count() == 0) return false;
        int firstEnd = 1;
        while (firstEnd < heard->count() && !StreamingWords::startsWord(*heard, firstEnd)) ++firstEnd;
        using namespace StreamingWordCosts;
        return wordCost(foldedUnits(*heard, Word{0, firstEnd}), foldedUnits(n, Word{from, to})) <= kAlike;
    };
    if (nc.count() == 2 && nf.count() >= 8 && !StreamingWords::startsWord(nc, 1) &&
        sameWordHeard(nc, 0, nf, 0)) {
        // The one word typed is the final's first word heard a little differently ("él" for
        // "el"): both begin with the take, so the tail goes on after that word.
        d = 1;
        while (d < nf.count() && !StreamingWords::startsWord(nf, d)) ++d;
        label = "어절정렬";
    } else if (const std::optional<int> standsFor = nc.count() <= 2 && nf.count() >= 8 ? tinyCommitStandsFor(nf)
                                                                                         : std::nullopt) {
        d = *standsFor;
        label = "어절정렬";
    } else if (const std::optional<int> number = nc.count() <= 2 && nf.count() >= 8 ? tinyCommitSaysFirstNumber(nc, nf, final)
                                                                                      : std::nullopt) {
        d = *number;
        label = "어절정렬";
    } else if (nc.count() <= 2 && nf.count() >= 8) {
        label = "극소커밋→전체";
    } else if (const std::optional<int> aligned = alignWordsEnd(nc, nf, committed, final, languageCode, &phraseValues)) {
        d = *aligned;
        label = "어절정렬";
        // A typed last word unlike the final's word it was aligned with, which the live passes
        // heard after it, does not stand for that word: it is one the final leaves out (a filler
        // typed live, "um" before "kitchen"), and the final's word goes after it.
        int wordStart = d - 1;
        while (wordStart > 0 && !StreamingWords::startsWord(nf, wordStart)) --wordStart;
        if (d > 0 && StreamingWords::endsWord(nf, d - 1) && !sameWordHeard(nc, nc.count() - 1, nf, wordStart) &&
            passesHeardAfterTyped(nf, wordStart, d)) {
            d = wordStart;
        }
        if (const std::optional<int> held = heldWordsBegin(final, nc, nf, d)) d = *held;
        // The typed number words say only the first of two numbers the final writes as one run
        // of digits ("四十二" typed for "421999年"): the rest of the digits are the tail's.
        if (const std::optional<int> inside = StreamingWords::typedNumberEndInDigits(nc, nf, d, languageCode)) d = *inside;
    } else if (const std::optional<int> cut = fuzzySeamCut(committed, final, 20, 0.55)) {
        d = snapCutToWord(nc, nf, *cut);
        label = "바이그램Dice";
    } else if (nf.count() < nc.count() + 8) {
        logLine("실시간 finalize: seam 확신 없음/꼬리 없음 — 라이브 유지(삭제 0, append 0)");
        return {};
    } else {
        // Assume the final text's first units stand for what was committed, the word the typed
        // text ends in included; a count that only just runs into the final's next word
        // ("deswegen" typed for "deshalb", 8 units into "deshalb fahre") leaves that word, which
        // the typed text does not have, to the tail.
        d = std::min(nf.count(), nc.count());
        int wordStart = d - 1;
        while (wordStart > 0 && !StreamingWords::startsWord(nf, wordStart)) --wordStart;
        int wordEnd = d;
        while (wordEnd < nf.count() && !StreamingWords::endsWord(nf, wordEnd - 1)) ++wordEnd;
        const bool typedEndsWithIt = snapCutToWord(nc, nf, d) == wordEnd;
        d = wordStart > 0 && !typedEndsWithIt && d - wordStart < wordEnd - d ? wordStart : wordEnd;
        label = "길이앵커";
    }

    // Every word of the final is typed (some as the live passes heard them): what is left are
    // the marks that close it.
    // ... unless the typed text stops inside the phrase the final ends with, written as one word
    // ("version two" typed for "v2.1"): the live passes' rest of it goes before those marks.
    const std::string restOfLastPhrase =
        d >= nf.count() && nf.count() > 0 && label == "어절정렬" ? liveRestOfPhrase(final, nf, d) : std::string();
    // ... or the live passes' rest of a phrase the typed words began goes before the final's word
    // after the phrase, whose words in digits it stands for.
    std::string restOfPhrase;
    if (restOfLastPhrase.empty() && d < nf.count() && label == "어절정렬") restOfPhrase = liveRestOfPhrase(final, nf, d);
    if (d >= nf.count() && nf.count() > 0 && restOfLastPhrase.empty() && restOfPhrase.empty()) {
        const FinalizeResult marks = appendClosingMarks(final, nc, nf);
        logReconciled("근사 복구(" + label + ") 모든 어절 입력됨", marks);
        return marks;
    }
    const std::string rest = restOfLastPhrase.empty() ? restOfPhrase : restOfLastPhrase;
    std::string ofFinal = d >= nf.count() ? CharClass::charsFrom(final, nf.sourceIndices.back() + 1)
                                          : CharClass::charsFrom(final, originalCutIndex(nf, d));
    // The final's percent sign after the word the typed text ends with is typed already where
    // the typed text or the live rest of its phrase said it in words ("पंद्रह प्रतिशत", "mười
    // lăm phần trăm", "خمسة عشر" and the rest "بالمئة" for "15%"), also where the final sets it
    // apart ("fünf und zwanzig Prozent" for "25 %").
    const std::vector<std::string> finalChars = CharClass::characters(CharClass::prefix(ofFinal, 8));
    std::size_t sign = 0;
    while (sign < finalChars.size() && CharClass::isWhitespace(finalChars[sign])) ++sign;
    if (d > 0 && d < nf.count() && sign < finalChars.size() && finalChars[sign] == "%") {
        const std::string said = committed + rest;
        const Normalized ns = normalize(said);
        const std::vector<StreamingWordCosts::Word> saidWords = StreamingWordCosts::wordsOf(ns);
        const auto saysPercent = [&](std::size_t back) {
            return saidWords.size() > back &&
                   StreamingWordCosts::saysPercent(StreamingWordCosts::foldedUnits(ns, saidWords[saidWords.size() - 1 - back]));
        };
        if (saysPercent(0) || saysPercent(1)) ofFinal = CharClass::charsFrom(ofFinal, static_cast<int>(sign) + 1);
    }
    std::string tail = rest + ofFinal;
    // A tail that begins a word of its own needs the blank the cut left behind (a live rest of a
    // phrase brings its own, as the passes heard it after the typed text); none where the final
    // writes it right after the word before, as digits after Chinese or Thai ("讨论1999年").
    const bool finalJoinsIt = d > 0 && d < nf.count() &&
                              nf.sourceIndices[static_cast<std::size_t>(d)] == nf.sourceIndices[static_cast<std::size_t>(d - 1)] + 1;
    if (rest.empty() && !committed.empty() && !tail.empty() && !CharClass::isWhitespace(CharClass::last(committed)) &&
        !CharClass::isSeparator(CharClass::first(tail)) && StreamingWords::startsWord(nf, d) && !finalJoinsIt &&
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

std::optional<int> StreamingDictation::heldWordsBegin(const std::string& final, const Normalized& nc,
                                                      const Normalized& nf, int d) const {
    using namespace StreamingWordCosts;
    // The words the live passes held back after the typed text: the latest hypothesis', or those
    // of the one the typed words came from when the latest no longer begins with them.
    std::string held;
    for (const std::optional<std::string>* from : {&previous, &committedFrom}) {
        if (!*from || !tailAfterCommitted(**from)) continue;
        held = (*from)->substr(committed.size());
        if (normalize(held).count() > 0) break;
    }
    const Normalized nh = normalize(held);
    if (nh.count() == 0 || d <= 0) return std::nullopt;
    constexpr std::size_t kHeldWords = 3;
    std::vector<Word> heldWords = wordsOf(nh, held);
    if (heldWords.size() > kHeldWords) {
        heldWords.resize(kHeldWords);
        held = CharClass::prefix(held, static_cast<std::size_t>(nh.sourceIndices[static_cast<std::size_t>(heldWords.back().end - 1)] + 1));
    }
    // Where the held words end in the final when they go on from the typed text, and whether the
    // final's words just before are those words.
    const std::string extended = committed + held;
    const Normalized ne = normalize(extended);
    const std::optional<int> heldEnd = alignWordsEnd(ne, nf, extended, final, languageCode, &phraseValues);
    if (!heldEnd) return std::nullopt;
    const std::vector<Word> finalWords = wordsOf(nf, final);
    std::size_t last = 0;
    while (last < finalWords.size() && finalWords[last].end < *heldEnd) ++last;
    if (last >= finalWords.size() || finalWords[last].end != *heldEnd || last + 1 < heldWords.size()) return std::nullopt;
    const std::size_t first = last + 1 - heldWords.size();
    for (std::size_t k = 0; k < heldWords.size(); ++k) {
        if (wordCost(foldedUnits(nh, heldWords[k]), foldedUnits(nf, finalWords[first + k])) > kAlike) return std::nullopt;
    }
    const int begin = finalWords[first].first;
    if (begin >= d) return std::nullopt;
    // The final's words from there to the aligned end must be none the typed text ends with:
    // those are typed already (a word heard a little differently there, "depois" typed and the
    // held "pais", is another word the final left out).
    const std::vector<Word> typedWords = wordsOf(nc, committed);
    if (typedWords.empty()) return std::nullopt;
    // Nor may the typed last word begin the final's first one there: "dead" typed and "line"
    // held are the final's one word "Deadline".
    const Units lastTyped = foldedUnits(nc, typedWords.back());
    const Units firstHeld = foldedUnits(nf, finalWords[first]);
    if (isPrefixOf(lastTyped, firstHeld)) return std::nullopt;
    const std::size_t typedFrom = typedWords.size() > 8 ? typedWords.size() - 8 : 0;
    for (std::size_t j = first; j < finalWords.size() && finalWords[j].first < d; ++j) {
        for (std::size_t t = typedFrom; t < typedWords.size(); ++t) {
            if (foldedUnits(nc, typedWords[t]) == foldedUnits(nf, finalWords[j])) return std::nullopt;
        }
    }
    return begin;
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
