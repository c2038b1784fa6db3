// The word-alignment half of StreamingDictation: where the typed text's last words end in a text
// that heard them a little differently (the final, a window, the overlap after the length cap's
// cut), word by word.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/number_words.h"
#include "dictation/streaming_words.h"
#include "platform/text/text.h"

#include <algorithm>
#include <cstdlib>

namespace qor {

namespace {
// Words of the typed text's end that the approximate recovery aligns with the final text.
constexpr std::size_t kAlignedWords = 8;

using Units = std::vector<std::string>;

struct Word {
    int first = 0;  // unit range [first, end)
    int end = 0;
};

std::vector<bool> dictionaryWordEnds(const StreamingDictation::Normalized& n);

// Scripts without blanks whose characters are letters of words, not words (Thai, Lao, Khmer,
// Myanmar): their words are the dictionary's.
bool spellsDictionaryWords(const std::string& unit) {
    const char32_t c = CharClass::firstScalar(unit);
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF);
}

// For each unit, whether it goes on the word of the unit before it across marks with no blank
// among them: "zo'n", "İstanbul'a", "well-known", "v2.1", "10:30", "anna@example.com" are
// one word each, as the recogniser wrote them. Empty without the text.
std::vector<bool> innerMarkJoins(const StreamingDictation::Normalized& n, std::string_view text) {
    std::vector<bool> joins;
    if (text.empty() || n.count() == 0) return joins;
    const std::vector<std::string> chars = CharClass::characters(text);
    if (static_cast<int>(chars.size()) != n.sourceCount) return joins;
    joins.assign(static_cast<std::size_t>(n.count()), false);
    constexpr int kMostInnerMarks = 2;
    for (int u = 1; u < n.count(); ++u) {
        const auto i = static_cast<std::size_t>(u);
        const int from = n.sourceIndices[i - 1] + 1;
        const int to = n.sourceIndices[i];
        if (to == from || to - from > kMostInnerMarks) continue;
        if (StreamingWords::withoutBlanks(n, u) || StreamingWords::withoutBlanks(n, u - 1)) continue;
        bool marksOnly = true;
        for (int k = from; k < to && marksOnly; ++k) {
            marksOnly = !CharClass::isWhitespace(chars[static_cast<std::size_t>(k)]);
        }
        joins[i] = marksOnly;
    }
    return joins;
}

std::vector<Word> wordsOf(const StreamingDictation::Normalized& n, std::string_view text = {}) {
    const std::vector<bool> joins = innerMarkJoins(n, text);
    std::vector<bool> dictionaryEnds;
    std::vector<Word> words;
    for (int u = 0; u < n.count(); ++u) {
        const auto i = static_cast<std::size_t>(u);
        bool starts = StreamingWords::startsWord(n, u) && !(i < joins.size() && joins[i]);
        if (starts && u > 0 && spellsDictionaryWords(n.units[i]) && spellsDictionaryWords(n.units[i - 1]) &&
            n.sourceIndices[i] == n.sourceIndices[i - 1] + 1) {
            if (dictionaryEnds.empty()) dictionaryEnds = dictionaryWordEnds(n);
            starts = dictionaryEnds[i - 1];
        }
        if (starts || words.empty()) words.push_back({u, u});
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

// The length of the longest common subsequence of `a` and `b`: the letters they share in order.
std::size_t commonLetters(const Units& a, const Units& b) {
    std::vector<std::size_t> row(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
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

bool hasDigit(const Units& word) {
    return std::any_of(word.begin(), word.end(), [](const std::string& unit) {
        const char32_t c = CharClass::firstScalar(unit);
        return c >= U'0' && c <= U'9';
    });
}

// The small kana that lengthen or palatalise the kana before them ("っ" of "送って", "ょ" of
// "きょう"): a pass that leaves one out or adds one heard a letter of the word differently, which
// costs what a word heard a little differently does, not what a word the other side lacks does.
bool isSmallKana(const Units& word) {
    static constexpr char32_t kSmall[] = {U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ',
                                          U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ'};
    return word.size() == 1 &&
           std::find(std::begin(kSmall), std::end(kSmall), CharClass::firstScalar(word.front())) != std::end(kSmall);
}

int gapCost(const Units& word) { return isSmallKana(word) ? kAlike : kGap; }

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

// The units of `word` after its last digit ("분" of "10분"); empty when it ends with a digit.
Units afterLastDigit(const Units& word) {
    std::size_t k = word.size();
    while (k > 0 && !hasDigit(Units{word[k - 1]})) --k;
    return Units(word.begin() + static_cast<std::ptrdiff_t>(k), word.end());
}

std::string spelled(const Units& units) {
    std::string text;
    for (const std::string& unit : units) text += unit;
    return text;
}

// Whether the run of words [from, to) of `side` ends as the number `word` writes in digits does:
// with a number word (or two that read as one, "nine hundred"), or with the letters `word`
// has after its digits.
bool endsANumber(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
                 std::string_view language) {
    const Units& last = side[to - 1];
    const Units suffix = afterLastDigit(word);
    if (!suffix.empty() && last == suffix) return true;
    if (NumberWords::isNumber(spelled(last), language)) return true;
    return to - from >= 2 && NumberWords::isNumber(spelled(side[to - 2]) + " " + spelled(last), language);
}

// Costs of a run of words on one side standing for one word on the other: a compound joined or
// split, a word the recogniser broke at another place ("night rate" for "nitrate"), a number,
// time or address written as words on one side and in digits or marks on the other ("twenty
// five" for "25", "ten thirty" for "10:30"). The joined letters decide, and more strictly than
// for one word against one: a run of words has letters enough to look like anything loosely.
// A number takes a word for each of its parts, an address one for each mark: runs of up to five
// typed words (the address's words the live passes heard) and four of the final's (a number the
// passes typed in digits); a word broken at another place is two.
// -1: the run does not stand for the word.
constexpr std::size_t kLongestTypedRun = 5;
constexpr std::size_t kLongestFinalRun = 4;
int runCost(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
            std::string_view language) {
    const auto joinedOf = [&](std::size_t a, std::size_t b) {
        Units joined;
        for (std::size_t k = a; k < b; ++k) joined.insert(joined.end(), side[k].begin(), side[k].end());
        return joined;
    };
    const Units joined = joinedOf(from, to);
    if (joined == word) return kAlike;
    // The number in digits, the run its words: the run ends where the number's words end, with
    // a number word or the letters the final writes after the digits ("십 분" for "10분"), so a
    // word after the number stays a word of its own ("ten thirty the laid" is "10:30" and
    // "delayed", not "10:30" alone).
    if (hasDigit(word) && !hasDigit(joined) && endsANumber(side, from, to, word, language)) return kOther;
    const std::size_t longer = std::max(joined.size(), word.size());
    const auto distance = static_cast<std::size_t>(editDistance(joined, word));
    // Each end word of the run adds letters of the word, more than half its own: "mucho y" is no
    // "muchos", nor "Mittagessen es es" a "Mittagessens", while "com" is part of
    // "anna@example.com".
    const std::size_t matched = commonLetters(joined, word);
    const auto adds = [&](std::size_t a, std::size_t b, const Units& end) {
        return 2 * (matched - commonLetters(joinedOf(a, b), word)) > end.size();
    };
    // A word of one letter in the run is as often a word of its own the other side lacks
    // ("sevillana" typed for "Sevilla a"): runs by letters are of longer words.
    for (std::size_t k = from; k < to; ++k) {
        if (side[k].size() < 2) return -1;
    }
    // Two words that each are another word than it, whose letters together come near it ("the
    // laid" for "delayed").
    const bool eachAnother = to - from == 2 && wordCost(side[from], word) == kOther &&
                             wordCost(side[from + 1], word) == kOther;
    if (eachAnother && longer >= 5 && 5 * distance <= 3 * longer) return kOtherKind;
    if (!adds(from + 1, to, side[from]) || !adds(from, to - 1, side[to - 1])) return -1;
    if (longer >= 3 && 4 * distance <= longer) return kAlike;
    if (longer >= 3 && 3 * distance <= longer) return kOther;
    return -1;
}

// "で" of "です" and "ま" of "ます", the polite endings a pass often hears in a plain form.
bool endsPoliteStem(const Units& word) { return word == Units{"で"} || word == Units{"ま"}; }

// A kanji the passes wrote where the final wrote two kana ("下さい" typed for "ください"): one
// word heard a little differently, not a word and a letter the typed text lacks.
bool kanjiForTwoKana(const Units& typed, const Units& first, const Units& second) {
    const auto isKana = [](const Units& word) {
        const Kind kind = kindOf(word);
        return kind == Kind::hiragana || kind == Kind::katakana;
    };
    return kindOf(typed) == Kind::han && isKana(first) && isKana(second);
}

// And the other way round: two kana the passes wrote where the final wrote a kanji ("ねが" typed
// for the "願" of "お願い") are that kanji heard differently. Two kana are as often the kanji's
// one kana and a particle after it ("ぎが" typed for "議が"): the pair costs what another word
// does, so it decides only where each kana alone would pair with a letter of another word.
constexpr int kTwoKanaForKanji = kOther;
bool twoKanaForKanji(const Units& first, const Units& second, const Units& final) {
    return kanjiForTwoKana(final, first, second);
}

// A kana the passes wrote for the final's kanji, or a kanji for its kana, where both go on with
// the same kana ("まって" typed for "待って"): the word's reading heard in another script, its
// ending agreeing.
bool kanaForKanjiBeforeSameKana(const Units& typed, const Units& final, const Units& typedNext,
                                const Units& finalNext) {
    const auto isKana = [](const Units& word) {
        const Kind kind = kindOf(word);
        return kind == Kind::hiragana || kind == Kind::katakana;
    };
    const bool swapped = (isKana(typed) && kindOf(final) == Kind::han) || (kindOf(typed) == Kind::han && isKana(final));
    return swapped && typedNext == finalNext && kindOf(typedNext) == Kind::hiragana;
}

// For each unit of `n`, whether one of the text's dictionary words ends with it. A character of
// a script without blanks aligns as a word of its own, but the words it belongs to are longer
// ("ください" is "くだ" and "さい"): ICU's dictionary finds them.
std::vector<bool> dictionaryWordEnds(const StreamingDictation::Normalized& n) {
    std::string joined;
    std::vector<std::size_t> clusterOf(static_cast<std::size_t>(n.count()));
    std::size_t clusters = 0;
    for (int u = 0; u < n.count(); ++u) {
        const auto i = static_cast<std::size_t>(u);
        if (u > 0 && n.sourceIndices[i] != n.sourceIndices[i - 1] + 1) {
            joined += ' ';  // what stood between them (a blank, a mark) ends a word
            ++clusters;
        }
        clusterOf[i] = clusters++;
        joined += n.units[i];
    }
    std::vector<bool> ends(static_cast<std::size_t>(n.count()), true);
    const std::vector<std::size_t> breaks = platform::Text::wordBreaks(joined);
    // Units that join into other clusters than their own ("a" and a lone combining mark) give
    // no word breaks to go by: every unit ends one, as the alignment takes them.
    if (breaks.empty() || breaks.back() != clusters) return ends;
    std::vector<bool> isBreak(clusters + 1, false);
    for (const std::size_t b : breaks) isBreak[b] = true;
    for (std::size_t i = 0; i < ends.size(); ++i) ends[i] = isBreak[clusterOf[i] + 1];
    return ends;
}

// The numbers of the final's words after which all of `typed` ends, aligned word for word from
// the start of both (each side's words the other lacks cost a gap): the first and the last end
// of least cost; nullopt when most typed words are not in the final. Two rows of costs: a take
// of minutes has hundreds of words.
std::optional<std::pair<std::size_t, std::size_t>> wholeTextEnd(const std::vector<Units>& typed,
                                                                const std::vector<Units>& heard) {
    const std::size_t n = heard.size();
    std::vector<int> row(n + 1);
    for (std::size_t j = 1; j <= n; ++j) row[j] = row[j - 1] + gapCost(heard[j - 1]);
    std::vector<int> next(n + 1);
    for (std::size_t i = 1; i <= typed.size(); ++i) {
        next[0] = row[0] + gapCost(typed[i - 1]);
        for (std::size_t j = 1; j <= n; ++j) {
            next[j] = std::min({row[j - 1] + wordCost(typed[i - 1], heard[j - 1]), row[j] + gapCost(typed[i - 1]),
                                next[j - 1] + gapCost(heard[j - 1])});
            if (i < typed.size() && j < n && kanaForKanjiBeforeSameKana(typed[i - 1], heard[j - 1], typed[i], heard[j])) {
                next[j] = std::min(next[j], row[j - 1] + kAlike);
            }
        }
        std::swap(row, next);
    }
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
                                                     std::string_view language) {
    // Words the final writes shorter (digits for number words, an address's marks for its
    // words) move the typed text's end nearer to the start, but never past the final's end.
    return alignWordsEnd(nc, nf,
                         ExpectedWordsEnd{std::min(nc.count(), nf.count()), typedEndTolerance(nc.count()), true},
                         WordTexts{typedText, finalText, language});
}

std::optional<int> StreamingDictation::alignWordsEnd(const Normalized& nc, const Normalized& nf,
                                                     std::optional<ExpectedWordsEnd> expected,
                                                     std::optional<WordTexts> texts) {
    const std::vector<Word> typedWords = texts ? wordsOf(nc, texts->typed) : wordsOf(nc);
    const std::vector<Word> finalWords = texts ? wordsOf(nf, texts->final) : wordsOf(nf);
    if (typedWords.empty() || finalWords.empty()) return std::nullopt;
    const std::size_t from = typedWords.size() > kAlignedWords ? typedWords.size() - kAlignedWords : 0;
    std::vector<Units> typed;
    for (std::size_t i = from; i < typedWords.size(); ++i) typed.push_back(foldedUnits(nc, typedWords[i]));
    std::vector<Units> heard;
    for (const Word& w : finalWords) heard.push_back(foldedUnits(nf, w));
    // Where the typed text ends in the final of the whole take by its count of units is off by
    // what the final wrote shorter or longer before (digits for number words, an address's
    // marks for its words): every typed word aligned from the take's start tells it better.
    if (texts && expected && expected->startsTogether && from > 0) {
        std::vector<Units> all;
        for (const Word& w : typedWords) all.push_back(foldedUnits(nc, w));
        if (const std::optional<std::pair<std::size_t, std::size_t>> ends = wholeTextEnd(all, heard)) {
            // Every end that fits as well is as likely: the window covers them all.
            const auto endOf = [&](std::size_t j) { return j == 0 ? 0 : finalWords[j - 1].end; };
            const int first = endOf(ends->first);
            const int last = endOf(ends->second);
            expected->end = (first + last) / 2;
            expected->tolerance += (last - first + 1) / 2;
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
    std::vector<std::size_t> exactEnds;
    for (std::size_t j = 1; j <= n; ++j) {
        if (cost[m][j] <= best + kAlike && cost[m][j] == cost[m - 1][j - 1] + kSame &&
            typed.back() == heard[j - 1] && nearTypedEnd(j) && (cost[m][j] == best || nearABestEnd(j)) &&
            !swappedPair(j)) {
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
    const std::size_t bestEnd = ends.back();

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
        if (!endsWord(bestEnd)) {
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
