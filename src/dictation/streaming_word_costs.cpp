// The costs of pairing words in the alignment of a typed text with another hearing of it.
#include "dictation/streaming_word_costs.h"

#include "dictation/char_class.h"
#include "dictation/number_words.h"
#include "dictation/streaming_words.h"
#include "platform/text/text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace qor::StreamingWordCosts {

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

std::vector<Word> wordsOf(const StreamingDictation::Normalized& n, std::string_view text) {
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

std::vector<Word> joinPhrases(std::vector<Word> words, const StreamingDictation::Normalized& n, std::string_view text,
                              const std::vector<std::string>& phrases) {
    if (phrases.empty() || words.size() < 2 || text.empty()) return words;
    // For each unit, whether it goes on a phrase begun by a unit before it.
    std::vector<bool> goesOn(static_cast<std::size_t>(n.count()), false);
    for (const std::string& phrase : phrases) {
        for (std::size_t at = text.find(phrase); at != std::string_view::npos; at = text.find(phrase, at + 1)) {
            const auto first = static_cast<int>(CharClass::count(text.substr(0, at)));
            const int end = first + static_cast<int>(CharClass::count(phrase));
            bool begun = false;
            for (int u = 0; u < n.count(); ++u) {
                const int source = n.sourceIndices[static_cast<std::size_t>(u)];
                if (source < first || source >= end) continue;
                if (begun) goesOn[static_cast<std::size_t>(u)] = true;
                begun = true;
            }
        }
    }
    std::vector<Word> joined;
    for (const Word& w : words) {
        if (!joined.empty() && goesOn[static_cast<std::size_t>(w.first)]) {
            joined.back().end = w.end;
        } else {
            joined.push_back(w);
        }
    }
    return joined;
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
// with the letters `word` has after its digits, or, where it ends with a digit, with a number
// word (or two that read as one, "nine hundred").
bool endsANumber(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
                 std::string_view language) {
    const Units& last = side[to - 1];
    // A number the final writes with letters after its digits ("3월", "10일") is said ending with
    // them: a run that ends with another number word ("삼 월 십 일") holds the next number too.
    const Units suffix = afterLastDigit(word);
    if (!suffix.empty()) return last == suffix;
    if (NumberWords::isNumber(spelled(last), language) || saysPercent(last)) return true;
    if (to - from >= 2 && endsPercentSign(side[to - 2], last)) return true;
    return to - from >= 2 && NumberWords::isNumber(spelled(side[to - 2]) + " " + spelled(last), language);
}

// The words that say a decimal mark between two numbers ("two point one", "일 점 오").
bool isDecimalWord(const Units& word) {
    static const char* const kDecimalWords[] = {"point", "punkt", "komma", "virgule", "coma", "점"};
    const std::string text = spelled(word);
    return std::any_of(std::begin(kDecimalWords), std::end(kDecimalWords), [&](const char* w) { return text == w; });
}

// The words that join a number's words: a decimal mark, or the "and" of "fünf und zwanzig".
bool joinsNumberWords(const Units& word) {
    static const char* const kJoiners[] = {"und", "and", "et", "y", "en"};
    const std::string text = spelled(word);
    return isDecimalWord(word) ||
           std::any_of(std::begin(kJoiners), std::end(kJoiners), [&](const char* w) { return text == w; });
}

// The words that say a percent sign, which the final writes after a number's digits or, in
// Turkish, before them ("fifteen percent", "mười lăm phần trăm", "yüzde on beş" for "15%"/"%15");
// the final's sign itself is a mark, so its word in digits has none of these letters.
bool saysPercent(const Units& word) {
    static constexpr std::string_view kPercentWords[] = {
        "percent", "prozent", "procent", "procento", "persen", "процентов", "процента",
        "процент", "प्रतिशत",  "بالمئة",  "phần",     "yüzde"};
    if (word.empty() || word.size() > 9) return false;
    const std::string text = spelled(word);
    return std::find(std::begin(kPercentWords), std::end(kPercentWords), text) != std::end(kPercentWords);
}

// The second word of a percent sign said in two ("phần trăm").
bool endsPercentSign(const Units& before, const Units& word) {
    return spelled(before) == "phần" && spelled(word) == "trăm";
}

// The words that say a mark of an address or a path ("at", "dot", "slash", "punkt"), as the
// alignment folds them.
bool saysAMark(const Units& word) {
    static constexpr std::string_view kMarkWords[] = {
        "at",          "dot",         "slash",       "colon", "dash",    "hyphen", "underscore",
        "punkt",       "schrägstrich", "doppelpunkt", "bindestrich", "unterstrich", "point",  "arobase",
        "tiret",       "punt",        "nokta",       "점",    "닷",      "골뱅이", "슬래시"};
    // The longest of them has twelve letters; the alignment asks this of every inner word of
    // every run.
    if (word.empty() || word.size() > 12) return false;
    const std::string text = spelled(word);
    return std::find(std::begin(kMarkWords), std::end(kMarkWords), text) != std::end(kMarkWords);
}

namespace {

// The whole number `word` writes in one run of digits ("42" of "42", "15%", "1999年"); none
// for digits in two runs ("2.5", "19h30") or none at all.
std::optional<std::int64_t> integerOf(const Units& word) {
    std::string digits;
    bool ended = false;
    for (const std::string& unit : word) {
        const bool digit = unit.size() == 1 && unit[0] >= '0' && unit[0] <= '9';
        if (digit && ended) return std::nullopt;
        if (digit) digits += unit;
        else ended = !digits.empty();
    }
    constexpr std::size_t kLongest = 15;
    if (digits.empty() || digits.size() > kLongest) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// The letters between the two runs of digits of `word` ("h" of "19h30"); empty for one run.
Units betweenDigits(const Units& word) {
    std::size_t k = 0;
    while (k < word.size() && !hasDigit(Units{word[k]})) ++k;
    while (k < word.size() && hasDigit(Units{word[k]})) ++k;
    Units letters;
    for (; k < word.size(); ++k) {
        if (hasDigit(Units{word[k]})) return letters;
        letters.push_back(word[k]);
    }
    return {};
}

// Whether the number words `said` of `side` say the number `word` writes in digits and then
// another one ("сорок два пятнадцать" for "42" of "42 15%", "femton procent fyrtio två" for
// "15%" of "15% 42"): the first of them read as that number, the rest as one of their own.
// Two numbers side by side are two words of the final, so the run stands for the first only.
bool saysAnotherNumberAfter(const std::vector<Units>& side, const std::vector<std::size_t>& said, const Units& word,
                            std::string_view language) {
    if (said.size() < 2) return false;
    const std::optional<std::int64_t> value = integerOf(word);
    if (!value) return false;
    const auto joined = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t k = from; k < to; ++k) text += (text.empty() ? "" : " ") + spelled(side[said[k]]);
        return text;
    };
    for (std::size_t split = 1; split < said.size(); ++split) {
        if (NumberWords::valueOf(joined(0, split), language) == value &&
            NumberWords::isNumber(joined(split, said.size()), language)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Whether every word of the run [from, to) is part of saying the number `word` writes in digits:
// a number word (or one of two that read as one), the letters `word` has after its digits (its last word), a word between two
// number words that reads with them as one number ("und" of "fünf und zwanzig") or says the
// decimal mark, or, first, a word that begins with the letters `word` has before its digits
// ("version" of "v2.1"). Another word in the run ("nine hundred version two" for "900") is a
// word of its own, next to the number.
bool saysANumber(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
                 std::string_view language) {
    // A number word, or one of two that read as one ("hundred" of "nine hundred").
    const auto number = [&](std::size_t k) {
        const auto pair = [&](std::size_t a) {
            return NumberWords::isNumber(spelled(side[a]) + " " + spelled(side[a + 1]), language);
        };
        return NumberWords::isNumber(spelled(side[k]), language) || (k > from && pair(k - 1)) || (k + 1 < to && pair(k));
    };
    Units lead;
    for (const std::string& unit : word) {
        if (hasDigit(Units{unit})) break;
        lead.push_back(unit);
    }
    const Units suffix = afterLastDigit(word);
    const Units inner = betweenDigits(word);
    std::vector<std::size_t> said;  // the words that say the number itself
    for (std::size_t k = from; k < to; ++k) {
        if (number(k)) {
            said.push_back(k);
            continue;
        }
        if (k + 1 == to && !suffix.empty() && side[k] == suffix) continue;
        // The percent sign's word, after a number's word ("phần trăm" alone is no number) or, in
        // Turkish, before them ("yüzde on beş").
        if (saysPercent(side[k]) && ((k > from && number(k - 1)) || (k == from && to - from >= 2 && language == "tr"))) {
            continue;
        }
        if (k > from + 1 && endsPercentSign(side[k - 1], side[k]) && number(k - 2)) continue;
        if (k == from && !lead.empty() && side[k].size() >= lead.size() &&
            std::equal(lead.begin(), lead.end(), side[k].begin())) {
            continue;
        }
        const bool between = k > from && k + 1 < to && number(k - 1) && number(k + 1);
        // The word the letters between the digits say ("heures" of "19h30").
        if (between && !inner.empty() && side[k].size() >= inner.size() &&
            std::equal(inner.begin(), inner.end(), side[k].begin())) {
            continue;
        }
        if (between && (isDecimalWord(side[k]) ||
                        NumberWords::isNumber(spelled(side[k - 1]) + " " + spelled(side[k]) + " " + spelled(side[k + 1]),
                                              language))) {
            said.push_back(k);
            continue;
        }
        return false;
    }
    return !saysAnotherNumberAfter(side, said, word, language);
}

// Whether the run [from, to) of `side` says the number `digits` and the word `after` that follows
// it, with `after` among the number's words ("drei Uhr dreißig" for "3:30 Uhr").
bool numberAndWord(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& digits,
                   const Units& after, std::string_view language) {
    if (!hasDigit(digits) || hasDigit(after) || after.size() < 2) return false;
    std::vector<Units> rest;
    bool found = false;
    for (std::size_t k = from; k < to; ++k) {
        if (hasDigit(side[k])) return false;
        if (!found && side[k] == after && k > from && k + 1 < to) {
            found = true;
            continue;
        }
        rest.push_back(side[k]);
    }
    return found && rest.size() >= 2 && saysANumber(rest, 0, rest.size(), digits, language);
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
namespace {

bool isLatinWord(const Units& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](const std::string& unit) {
        const char32_t c = CharClass::firstScalar(unit);
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    });
}

bool isKatakanaRun(const std::vector<Units>& side, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        for (const std::string& unit : side[k]) {
            const char32_t c = CharClass::firstScalar(unit);
            if (c < 0x30A1 || c > 0x30FC) return false;
        }
    }
    return to > from;
}

}  // namespace

int runCost(const std::vector<Units>& side, std::size_t from, std::size_t to, const Units& word,
            std::string_view language) {
    const auto joinedOf = [&](std::size_t a, std::size_t b) {
        Units joined;
        for (std::size_t k = a; k < b; ++k) joined.insert(joined.end(), side[k].begin(), side[k].end());
        return joined;
    };
    // The alignment of a whole take asks this of every run against every word, and most are
    // plainly unlike: what the letters' counts alone rule out is answered before any is copied.
    std::size_t joinedSize = 0;
    bool runHasDigit = false;
    for (std::size_t k = from; k < to; ++k) {
        joinedSize += side[k].size();
        runHasDigit = runHasDigit || hasDigit(side[k]);
    }
    if (joinedSize == word.size()) {
        std::size_t at = 0;
        bool same = true;
        for (std::size_t k = from; k < to && same; ++k) {
            for (const std::string& unit : side[k]) {
                if (unit != word[at++]) {
                    same = false;
                    break;
                }
            }
        }
        if (same) return kAlike;
    }
    // The number in digits, the run its words: the run ends where the number's words end, with
    // a number word or the letters the final writes after the digits ("십 분" for "10분"), so a
    // word after the number stays a word of its own ("ten thirty the laid" is "10:30" and
    // "delayed", not "10:30" alone).
    if (hasDigit(word) && !runHasDigit && endsANumber(side, from, to, word, language)) {
        return saysANumber(side, from, to, word, language) ? kOther : -1;
    }
    // A word of Latin letters and the run of katakana that writes it in the script around it
    // ("python" typed, "パイソン" in the final), either way round.
    if (isLatinWord(word) && isKatakanaRun(side, from, to)) return kOther;
    // Letters spelled one by one ("h t m l" for "HTML"), or the first of them, where the rest
    // was held back when the take ended.
    if (to - from >= 2 && joinedSize <= word.size()) {
        bool spelled = true;
        std::size_t at = 0;
        for (std::size_t k = from; k < to && spelled; ++k) {
            spelled = side[k].size() == 1 && side[k].front() == word[at++];
        }
        if (spelled) return kAlike;
    }
    // Every pairing by letters below needs an edit distance of at most three fifths of the
    // longer, and the distance is at least the difference in length; an address said with its
    // marks as words keeps the word's letters, so it needs as many in the run at least.
    const std::size_t longer = std::max(joinedSize, word.size());
    const std::size_t lengthGap = longer - std::min(joinedSize, word.size());
    if (5 * lengthGap > 3 * longer && (to - from < 3 || joinedSize < word.size())) return -1;
    // An address or a path said with its marks as words ("max at beispiel punkt de" for
    // "max@beispiel.de", "example dot com slash docs" for "example.com/docs"): the words between
    // that say marks stand for the marks, the others' letters are the word's.
    if (to - from >= 3) {
        std::vector<bool> mark(to - from, false);
        bool saidMarks = false;
        for (std::size_t k = from + 1; k + 1 < to; ++k) {
            mark[k - from] = saysAMark(side[k]);
            saidMarks = saidMarks || mark[k - from];
        }
        if (saidMarks) {
            Units letters;
            for (std::size_t k = from; k < to; ++k) {
                if (!mark[k - from]) letters.insert(letters.end(), side[k].begin(), side[k].end());
            }
            if (letters == word) return kAlike;
        }
    }
    // A word of one letter in the run is as often a word of its own the other side lacks
    // ("sevillana" typed for "Sevilla a"): runs by letters are of longer words.
    for (std::size_t k = from; k < to; ++k) {
        if (side[k].size() < 2) return -1;
    }
    const Units joined = joinedOf(from, to);
    const auto distance = static_cast<std::size_t>(editDistance(joined, word));
    // Each end word of the run adds letters of the word, more than half its own: "mucho y" is no
    // "muchos", nor "Mittagessen es es" a "Mittagessens", while "com" is part of
    // "anna@example.com".
    const std::size_t matched = commonLetters(joined, word);
    const auto adds = [&](std::size_t a, std::size_t b, const Units& end) {
        return 2 * (matched - commonLetters(joinedOf(a, b), word)) > end.size();
    };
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

}  // namespace qor::StreamingWordCosts
