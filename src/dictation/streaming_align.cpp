// The word-alignment half of StreamingDictation: where the typed text's last words end in a text
// that heard them a little differently (the final, a window, the overlap after the length cap's
// cut), word by word.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/number_words.h"
#include "dictation/streaming_word_costs.h"
#include "dictation/streaming_words.h"
#include "platform/text/text.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace qor {

namespace {
// Words of the typed text's end that the approximate recovery aligns with the final text.
constexpr std::size_t kAlignedWords = 8;

using namespace StreamingWordCosts;

// The numbers of the final's words after which all of `typed` ends, aligned word for word from
// the start of both (each side's words the other lacks cost a gap, and a run of words on one
// side may stand for one word on the other as in the alignment of the typed end): the first and
// the last end of least cost; nullopt when most typed words are not in the final. A row of costs
// per typed word of a run: a take of minutes has hundreds of words.
std::optional<std::pair<std::size_t, std::size_t>> wholeTextEnd(const std::vector<Units>& typed,
                                                                const std::vector<Units>& heard,
                                                                std::string_view language) {
    const std::size_t n = heard.size();
    // rows[k]: the costs after typed word i - k (rows[0] is the row being filled).
    std::deque<std::vector<int>> rows(1, std::vector<int>(n + 1));
    for (std::size_t j = 1; j <= n; ++j) rows[0][j] = rows[0][j - 1] + gapCost(heard[j - 1]);
    for (std::size_t i = 1; i <= typed.size(); ++i) {
        rows.emplace_front(n + 1);
        if (rows.size() > kLongestTypedRun + 1) rows.pop_back();
        std::vector<int>& next = rows[0];
        const std::vector<int>& row = rows[1];
        next[0] = row[0] + gapCost(typed[i - 1]);
        for (std::size_t j = 1; j <= n; ++j) {
            next[j] = std::min({row[j - 1] + wordCost(typed[i - 1], heard[j - 1]), row[j] + gapCost(typed[i - 1]),
                                next[j - 1] + gapCost(heard[j - 1])});
            if (i < typed.size() && j < n && kanaForKanjiBeforeSameKana(typed[i - 1], heard[j - 1], typed[i], heard[j])) {
                next[j] = std::min(next[j], row[j - 1] + kAlike);
            }
            for (std::size_t k = 2; k <= kLongestTypedRun && k <= i; ++k) {
                const int run = runCost(typed, i - k, i, heard[j - 1], language);
                if (run >= 0) next[j] = std::min(next[j], rows[k][j - 1] + run);
                if (j >= 2 && numberAndWord(typed, i - k, i, heard[j - 2], heard[j - 1], language)) {
                    next[j] = std::min(next[j], rows[k][j - 2] + kOther);
                }
            }
            for (std::size_t k = 2; k <= kLongestFinalRun && k <= j; ++k) {
                const int run = runCost(heard, j - k, j, typed[i - 1], language);
                if (run >= 0) next[j] = std::min(next[j], row[j - k] + run);
            }
        }
    }
    const std::vector<int>& row = rows[0];
    // The final's words after the typed text's end are no gaps of the typed text: the cheapest
    // end, without what follows it.
    std::size_t first = 0;
    std::size_t last = 0;
    int bestCost = row[0];
    for (std::size_t j = 1; j <= n; ++j) {
        if (row[j] < bestCost) {
            bestCost = row[j];
            first = last = j;
        } else if (row[j] == bestCost) {
            last = j;
        }
    }
    if (2 * bestCost > 3 * static_cast<int>(typed.size())) return std::nullopt;
    return std::make_pair(first, last);
}

}  // namespace

std::vector<bool> StreamingDictation::joinsAcrossMarks(const Normalized& n, std::string_view text) {
    return innerMarkJoins(n, text);
}

std::optional<int> StreamingDictation::alignWordsEnd(const Normalized& nc, const Normalized& nf) {
    // The final recognises the whole take, so the typed text ends about as many units into it as
    // it has, and both begin where the take begins.
    return alignWordsEnd(nc, nf, ExpectedWordsEnd{nc.count(), typedEndTolerance(nc.count()), true});
}

std::optional<int> StreamingDictation::alignWordsEnd(const Normalized& nc, const Normalized& nf,
                                                     std::string_view typedText, std::string_view finalText,
                                                     std::string_view language, const std::vector<std::string>* phrases) {
    // Words the final writes shorter (digits for number words, an address's marks for its
    // words) move the typed text's end nearer to the start, but never past the final's end.
    return alignWordsEnd(nc, nf,
                         ExpectedWordsEnd{std::min(nc.count(), nf.count()), typedEndTolerance(nc.count()), true},
                         WordTexts{typedText, finalText, language, phrases});
}

std::optional<int> StreamingDictation::alignWordsEnd(const Normalized& nc, const Normalized& nf,
                                                     std::optional<ExpectedWordsEnd> expected,
                                                     std::optional<WordTexts> texts) {
    std::vector<Word> typedWords = texts ? wordsOf(nc, texts->typed) : wordsOf(nc);
    std::vector<Word> finalWords = texts ? wordsOf(nf, texts->final) : wordsOf(nf);
    if (texts && texts->phrases) {
        typedWords = joinPhrases(std::move(typedWords), nc, texts->typed, *texts->phrases);
        finalWords = joinPhrases(std::move(finalWords), nf, texts->final, *texts->phrases);
    }
    if (typedWords.empty() || finalWords.empty()) return std::nullopt;
    const std::size_t from = typedWords.size() > kAlignedWords ? typedWords.size() - kAlignedWords : 0;
    std::vector<Units> typed;
    for (std::size_t i = from; i < typedWords.size(); ++i) typed.push_back(foldedUnits(nc, typedWords[i]));
    std::vector<Units> heard;
    for (const Word& w : finalWords) heard.push_back(foldedUnits(nf, w));
    // Where the typed text ends in the final of the whole take by its count of units is off by
    // what the final wrote shorter or longer before (digits for number words, an address's
    // marks for its words): every typed word aligned from the take's start tells it better.
    // The one final word after which all typed words fit best, where only one does.
    std::optional<std::size_t> wholeTextWord;
    if (texts && expected && expected->startsTogether) {
        std::vector<Units> all;
        for (const Word& w : typedWords) all.push_back(foldedUnits(nc, w));
        if (const std::optional<std::pair<std::size_t, std::size_t>> ends = wholeTextEnd(all, heard, texts->language)) {
            // Every end that fits as well is as likely: the window covers them all.
            const auto endOf = [&](std::size_t j) { return j == 0 ? 0 : finalWords[j - 1].end; };
            const int first = endOf(ends->first);
            const int last = endOf(ends->second);
            expected->end = (first + last) / 2;
            expected->tolerance += (last - first + 1) / 2;
            if (ends->first == ends->second && ends->first > 0) wholeTextWord = ends->first;
        }
    }

    // The typed words against any stretch of the final text (its start is free): the cheapest
    // alignment that uses every typed word ends where the typed text ends in the final. With
    // `fromStart` the final's words before the first typed word cost a gap each too.
    const std::size_t m = typed.size();
    const std::size_t n = heard.size();
    const auto align = [&](bool fromStart) {
        std::vector<std::vector<int>> c(m + 1, std::vector<int>(n + 1, 0));
        for (std::size_t j = 1; j <= n && fromStart; ++j) c[0][j] = c[0][j - 1] + gapCost(heard[j - 1]);
        for (std::size_t i = 1; i <= m; ++i) {
            c[i][0] = c[i - 1][0] + gapCost(typed[i - 1]);
            for (std::size_t j = 1; j <= n; ++j) {
                c[i][j] = std::min({c[i - 1][j - 1] + wordCost(typed[i - 1], heard[j - 1]),
                                    c[i - 1][j] + gapCost(typed[i - 1]), c[i][j - 1] + gapCost(heard[j - 1])});
                if (j >= 2 && kanjiForTwoKana(typed[i - 1], heard[j - 2], heard[j - 1])) {
                    c[i][j] = std::min(c[i][j], c[i - 1][j - 2] + kAlike);
                }
                if (i >= 2 && twoKanaForKanji(typed[i - 2], typed[i - 1], heard[j - 1])) {
                    c[i][j] = std::min(c[i][j], c[i - 2][j - 1] + kTwoKanaForKanji);
                }
                if (i < m && j < n && kanaForKanjiBeforeSameKana(typed[i - 1], heard[j - 1], typed[i], heard[j])) {
                    c[i][j] = std::min(c[i][j], c[i - 1][j - 1] + kAlike);
                }
                if (!texts) continue;
                // Runs of words standing for one word, either way round.
                for (std::size_t k = 2; k <= kLongestTypedRun && k <= i; ++k) {
                    const int run = runCost(typed, i - k, i, heard[j - 1], texts->language);
                    if (run >= 0) c[i][j] = std::min(c[i][j], c[i - k][j - 1] + run);
                }
                // A number and the word after it ("3:30 Uhr") said with that word among the
                // number's ("drei Uhr dreißig").
                for (std::size_t k = 2; j >= 2 && k <= kLongestTypedRun && k <= i; ++k) {
                    if (numberAndWord(typed, i - k, i, heard[j - 2], heard[j - 1], texts->language)) {
                        c[i][j] = std::min(c[i][j], c[i - k][j - 2] + kOther);
                    }
                }
                for (std::size_t k = 2; k <= kLongestFinalRun && k <= j; ++k) {
                    const int run = runCost(heard, j - k, j, typed[i - 1], texts->language);
                    if (run >= 0) c[i][j] = std::min(c[i][j], c[i - 1][j - k] + run);
                }
            }
        }
        return c;
    };
    const std::vector<std::vector<int>> cost = align(false);
    // Places that fit as well but lie far from where the typed text is expected to end are
    // other sayings of alike words, and one that fits near there is taken over one that fits
    // better far from it (kana typed for the final's kanji at the start, alike kana of other
    // words at the end).
    const auto distance = [&](std::size_t j) { return expected ? std::abs(finalWords[j - 1].end - expected->end) : 0; };
    const auto nearTypedEnd = [&](std::size_t j) { return !expected || distance(j) <= expected->tolerance; };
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
    // It stands for the word at the best place heard at another length, so it lies a word or two
    // from one: further on it is another saying ("つもりだ59つもりだ59" typed for the final's
    // "つもりです59つもりです59" does not end at the first "59").
    const auto nearABestEnd = [&](std::size_t j) {
        for (const std::size_t e : ends) {
            if ((j > e ? j - e : e - j) <= 2) return true;
        }
        return false;
    };
    // Nor does it where the typed word before it is the final's next word, which ends as well
    // fitting: the passes typed the two words in the other order ("le les" for the final's "les
    // le"), and the typed text ends after the pair, not before its second word.
    const auto swappedPair = [&](std::size_t j) {
        return m >= 2 && j < n && typed[m - 2] != typed[m - 1] && typed[m - 2] == heard[j] &&
               cost[m][j + 1] <= cost[m][j];
    };
    // Nor where the typed text ends with a word typed twice ("le le") that the final says once
    // there, going on with a word the second copy stands for ("le les"): the passes heard "les"
    // as "le", and the typed text ends after it, not at the final's one "le".
    const auto secondCopyHeardAlike = [&](std::size_t j) {
        return m >= 2 && j < n && typed[m - 2] == typed[m - 1] && (j < 2 || heard[j - 2] != typed[m - 1]) &&
               heard[j] != typed[m - 1] && wordCost(typed[m - 1], heard[j]) <= kAlike;
    };
    // Nor where the final's word before it, left out there, is the typed last word heard a
    // little differently after the typed word before ("visite le" typed, "visite les le" in the
    // final): the typed word stands for the first of the two.
    const auto standsForWordBefore = [&](std::size_t j) {
        return m >= 2 && j >= 3 && heard[j - 2] != typed[m - 1] && wordCost(typed[m - 1], heard[j - 2]) <= kAlike &&
               wordCost(typed[m - 2], heard[j - 3]) <= kAlike && wordCost(typed[m - 2], heard[j - 2]) > kAlike;
    };
    std::vector<std::size_t> exactEnds;
    for (std::size_t j = 1; j <= n; ++j) {
        if (cost[m][j] <= best + kAlike && cost[m][j] == cost[m - 1][j - 1] + kSame &&
            typed.back() == heard[j - 1] && nearTypedEnd(j) && (cost[m][j] == best || nearABestEnd(j)) &&
            !swappedPair(j) && !secondCopyHeardAlike(j) && !standsForWordBefore(j)) {
            exactEnds.push_back(j);
        }
    }
    if (!exactEnds.empty()) ends = exactEnds;
    if (ends.size() > 1) {
        std::vector<std::size_t> near;
        for (const std::size_t j : ends) {
            if (nearTypedEnd(j)) near.push_back(j);
        }
        ends = near;
    }
    // A typed text that begins where the final begins leaves no final word before its first one
    // untyped: of ends that fit as well, the ones whose alignment covers the final from its start
    // ("rivers" typed for the final's "river silver" stands for "river", not for "silver").
    if (ends.size() > 1 && from == 0 && expected && expected->startsTogether) {
        const std::vector<std::vector<int>> anchored = align(true);
        int least = anchored[m][ends.front()];
        for (const std::size_t j : ends) least = std::min(least, anchored[m][j]);
        std::vector<std::size_t> covering;
        for (const std::size_t j : ends) {
            if (anchored[m][j] == least) covering.push_back(j);
        }
        ends = covering;
    }
    // Two neighbouring ends fit equally well when the last typed word is either a word the final
    // heard differently or one it does not have (a run of them when the words heard differently
    // differ in length); the live passes agreed on it, so it stands for the final's word, the run's
    // last. Places further apart (a phrase the final says twice) are told apart by
    // position: the one nearest to where the typed text ends, and at the same distance the one
    // that fits better.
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
        if (!expected) return std::nullopt;
        std::optional<std::size_t> nearest;
        bool tie = false;
        for (const std::size_t j : ends) {
            const bool nearer = !nearest || distance(j) < distance(*nearest) ||
                                (distance(j) == distance(*nearest) && cost[m][j] < cost[m][*nearest]);
            if (nearer) {
                nearest = j;
                tie = false;
            } else if (distance(j) == distance(*nearest) && cost[m][j] == cost[m][*nearest]) {
                tie = true;
            }
        }
        if (tie) return std::nullopt;
        ends = {*nearest};
    }
    // Neighbouring ends that fit the typed end's words equally well may be told apart by all the
    // typed words: the window of the last ones can begin inside a phrase the final writes as one
    // word ("Punkt eins" of "Version zwei Punkt eins" for "v2.1"), whose rest then pairs with
    // the final's words before and leaves the typed last word to pair with the final's next one.
    const bool wholeTextTells = ends.size() > 1 && wholeTextWord &&
                                std::find(ends.begin(), ends.end(), *wholeTextWord) != ends.end();
    // A typed text that stops on the word joining a number's words ("fünf und" of "fünf und
    // zwanzig", "two point" of "two point one") stops inside the number the final writes in
    // digits: the joining word is no word of its own to pair with the final's next one.
    std::optional<std::size_t> numberEnd;
    if (!wholeTextTells && ends.size() > 1 && texts && m >= 2 && joinsNumberWords(typed[m - 1]) &&
        NumberWords::isNumber(spelled(typed[m - 2]), texts->language)) {
        for (const std::size_t j : ends) {
            if (hasDigit(heard[j - 1])) numberEnd = j;
        }
    }
    const std::size_t bestEnd = wholeTextTells ? *wholeTextWord : numberEnd ? *numberEnd : ends.back();

    const Word& last = finalWords[bestEnd - 1];
    const Units& lastTyped = typed.back();
    const Units& lastHeard = heard[bestEnd - 1];
    const bool pairedWithLast =
        lastTyped != lastHeard && cost[m][bestEnd] == cost[m - 1][bestEnd - 1] + wordCost(lastTyped, lastHeard);
    // The typed text stops inside the final's word ("m" of "me"): the tail completes that word.
    const bool typedEndsInsideWord = nc.count() > 0 && nc.sourceIndices.back() + 1 == nc.sourceCount;
    if (typedEndsInsideWord && isPrefixOf(lastTyped, lastHeard) && pairedWithLast) {
        return last.first + static_cast<int>(lastTyped.size());
    }
    // A typed word that ends in another form than the final's polite one ("つもりだ" for
    // "つもりです", "遅れる" for "遅れます") pairs its last kana with the final's "で" or "ま":
    // the "す" that closes the final's word is that word's, not the start of the next.
    if (bestEnd < n && pairedWithLast && endsPoliteStem(lastHeard) && heard[bestEnd] == Units{"す"}) {
        return finalWords[bestEnd].end;
    }
    // A typed kana the final heard differently pairs as cheaply with the first kana of the
    // final's next word ("た" of "しました" with "く" of "ください") as it costs to leave it out,
    // and the tail would then begin inside that word ("ださい"). A typed text ends where one of
    // the final's words ends: an end inside a word gives way to a word's end that fits nearly as
    // well, the cheapest and then the nearest. A particle heard as another ("は" for "が") is a
    // word of its own, whatever the dictionary joins it to ("会議|がい|た" for "会議がいた").
    const bool particleForParticle = isParticle(CharClass::firstScalar(lastTyped.front())) &&
                                     isParticle(CharClass::firstScalar(lastHeard.front()));
    if (pairedWithLast && !particleForParticle && CharClass::isWrittenWithoutBlanks(lastTyped.front()) &&
        CharClass::isWrittenWithoutBlanks(lastHeard.front())) {
        const std::vector<bool> wordEnds = dictionaryWordEnds(nf);
        const auto endsWord = [&](std::size_t j) {
            return wordEnds[static_cast<std::size_t>(finalWords[j - 1].end - 1)];
        };
        // But a typed word whose letters before its last one are the final's word's, as typed
        // ("食べ" of a typed "食べた" in the final's "食べていた"), ends there with its ending
        // heard differently ("た" for "て"): going back before it would type "て" after "た".
        const bool endingHeardDifferently = bestEnd >= 2 && m >= 2 && typed[m - 2] == heard[bestEnd - 2] &&
                                            cost[m - 1][bestEnd - 1] == cost[m - 2][bestEnd - 2] + kSame;
        if (!endsWord(bestEnd) && !endingHeardDifferently) {
            std::optional<std::size_t> instead;
            const auto gap = [bestEnd](std::size_t j) { return j > bestEnd ? j - bestEnd : bestEnd - j; };
            for (std::size_t j = 1; j <= n; ++j) {
                if (j == bestEnd || !nearTypedEnd(j) || cost[m][j] > best + kAlike || !endsWord(j)) continue;
                if (!instead || cost[m][j] < cost[m][*instead] ||
                    (cost[m][j] == cost[m][*instead] && gap(j) < gap(*instead))) {
                    instead = j;
                }
            }
            if (instead) return finalWords[*instead - 1].end;
        }
    }
    return last.end;
}

bool StreamingDictation::sameWordHeard(const Normalized& a, int aUnit, const Normalized& b, int bUnit) {
    const auto wordAt = [](const Normalized& n, int unit) {
        Word w{unit, unit + 1};
        while (w.first > 0 && !StreamingWords::startsWord(n, w.first)) --w.first;
        while (w.end < n.count() && !StreamingWords::startsWord(n, w.end)) ++w.end;
        return w;
    };
    if (aUnit < 0 || aUnit >= a.count() || bUnit < 0 || bUnit >= b.count()) return false;
    return wordCost(foldedUnits(a, wordAt(a, aUnit)), foldedUnits(b, wordAt(b, bUnit))) <= kAlike;
}

bool StreamingDictation::beginsOrSameDictionaryWord(const Normalized& a, int aUnit, const Normalized& b, int bUnit) {
    if (aUnit <= 0 || aUnit >= a.count() || bUnit < 0 || bUnit >= b.count()) return true;
    const std::vector<bool> aEnds = dictionaryWordEnds(a);
    if (aEnds[static_cast<std::size_t>(aUnit - 1)]) return true;
    const std::vector<bool> bEnds = dictionaryWordEnds(b);
    const auto wordAt = [](const std::vector<bool>& ends, int count, int unit) {
        Word w{unit, unit + 1};
        while (w.first > 0 && !ends[static_cast<std::size_t>(w.first - 1)]) --w.first;
        while (w.end < count && !ends[static_cast<std::size_t>(w.end - 1)]) ++w.end;
        return w;
    };
    return wordCost(foldedUnits(a, wordAt(aEnds, a.count(), aUnit)), foldedUnits(b, wordAt(bEnds, b.count(), bUnit))) <=
           kAlike;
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

}  // namespace qor
