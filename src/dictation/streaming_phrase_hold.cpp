// The part of StreamingDictation that keeps a live commit from stopping inside a phrase the
// final may write as one word in digits and marks: a number said in words ("forty | two"),
// letters spelled one by one ("h t m | l"), an address said with its marks ("john dot smith at
// example | dot com"). Passes near a window's end hear such a phrase so, later ones often write
// the final's form; typed in part, its rest belongs to no later text the typed end is found in.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/number_words.h"
#include "platform/text/text.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct BlankWord {
    std::size_t start = 0;  // byte offset in its text
    std::string_view raw;   // as written, marks included
    std::string folded;     // without the marks around it, case folded
};

std::string foldedWord(std::string_view raw) {
    const std::vector<std::string> chars = CharClass::characters(raw);
    std::size_t first = 0;
    std::size_t end = chars.size();
    while (first < end && CharClass::isPunctuation(chars[first])) ++first;
    while (end > first && CharClass::isPunctuation(chars[end - 1])) --end;
    std::string word;
    for (std::size_t i = first; i < end; ++i) word += chars[i];
    return platform::Text::foldCase(word);
}

std::vector<BlankWord> blankWords(std::string_view text, std::size_t limit = std::string_view::npos) {
    std::vector<BlankWord> words;
    std::size_t i = 0;
    while (i < text.size() && words.size() < limit) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back({start, text.substr(start, i - start), foldedWord(text.substr(start, i - start))});
    }
    return words;
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// The words that join the words of one number: "and" of "fünf und zwanzig", a decimal mark.
bool joinsNumber(std::string_view w) {
    return isOneOf(w, {"and", "und", "et", "y", "e", "i", "en", "og", "och", "ve", "point", "punkt", "komma",
                       "virgule", "virgola", "coma", "vírgula", "perpuluhan", "koma", "phẩy", "запятая"});
}

// Words said for the marks of an address or a path.
bool saysMark(std::string_view w) {
    return isOneOf(w, {"dot", "slash", "underscore", "punkt", "schrägstrich", "unterstrich", "point", "arobase",
                       "punt", "nokta", "점", "닷", "골뱅이", "슬래시"});
}

// Words a number goes on with where the final writes a sign or a unit: "fünf und zwanzig
// Prozent" for "25 %", "dix neuf heures trente" for "19h30", "yüzde on beş" for "%15", "mười
// lăm phần trăm" for "15%".
bool saysUnit(std::string_view w) {
    return isOneOf(w, {"percent", "prozent", "procent", "procento", "persen", "процентов", "процента", "процент",
                       "प्रतिशत", "بالمئة", "heures", "heure", "uhr", "phần", "yüzde", "%"});
}

bool isDigits(std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One letter said on its own, as in spelling ("h", "p"); no digit.
bool isSpelledLetter(std::string_view w) {
    const std::u32string scalars = platform::Text::toUtf32(w);
    return scalars.size() == 1 && platform::Text::isLetterOrDigit(scalars.front()) &&
           !(scalars.front() >= U'0' && scalars.front() <= U'9');
}

}  // namespace

std::string StreamingDictation::beforeUnfinishedPhrase(const std::string& tail, std::string_view after,
                                                       bool lettersOnly) const {
    if (tail.empty()) return tail;
    // The cut must fall between two words: a cut inside a word is another matter.
    if (!isBlank(tail.back()) && !after.empty() && !isBlank(after.front())) return tail;
    const std::vector<BlankWord> next = blankWords(after, 3);
    const std::vector<BlankWord> own = blankWords(tail);
    if (own.empty()) return tail;
    // The typed text's last words come first; its last one goes on into the tail's first word
    // unless a blank parts them. Own word i is word `offset + i`.
    constexpr std::size_t kTypedBytes = 64;
    std::vector<BlankWord> words = blankWords(std::string_view(committed).substr(committed.size() - std::min(committed.size(), kTypedBytes)));
    const bool joinsTyped = !words.empty() && !shape.endsWithWhitespace && !isBlank(tail.front());
    const std::size_t offset = joinsTyped ? words.size() - 1 : words.size();
    if (joinsTyped) words.back().folded = foldedWord(std::string(words.back().raw) + std::string(own.front().raw));
    words.insert(words.end(), own.begin() + (joinsTyped ? 1 : 0), own.end());
    const std::size_t cut = words.size();  // the first word after the tail
    words.insert(words.end(), next.begin(), next.end());

    const auto number = [this](const std::string& w) { return isDigits(w) || NumberWords::isNumber(w, languageCode); };
    // "at" says a mark only in an address, where a "dot" follows it.
    const auto mark = [&](std::size_t k) {
        if (saysMark(words[k].folded)) return true;
        if (words[k].folded != "at") return false;
        for (std::size_t j = k + 1; j < words.size() && j <= k + 3; ++j) {
            if (words[j].folded == "dot") return true;
        }
        return false;
    };
    // Whether words k - 1 and k are of one phrase the final may write as one word.
    const auto linked = [&](std::size_t k) {
        const BlankWord& a = words[k - 1];
        const BlankWord& b = words[k];
        if (a.folded.empty() || b.folded.empty()) return false;
        // A sentence or a clause ends between them.
        if (CharClass::isPunctuation(CharClass::last(a.raw)) && CharClass::last(a.raw) != "-") return false;
        if (mark(k - 1) || mark(k)) return true;
        if (isSpelledLetter(a.folded) && isSpelledLetter(b.folded)) return true;
        // "belas" ends a number only after "lima": "lima belas persen" is one share.
        const bool numberA =
            number(a.folded) || (k >= 2 && !words[k - 2].folded.empty() && number(words[k - 2].folded + " " + a.folded));
        const bool numberB = number(b.folded);
        // "lima belas" is a number, though "belas" alone is none; so is "empat puluh dua",
        // though "puluh dua" is none.
        if ((numberA && numberB) || number(a.folded + " " + b.folded)) return true;
        if (k >= 2 && !words[k - 2].folded.empty() && number(words[k - 2].folded + " " + a.folded + " " + b.folded)) {
            return true;
        }
        if ((numberA && joinsNumber(b.folded)) || (joinsNumber(a.folded) && numberB)) return true;
        // The percent sign said in two words ("phần trăm").
        if (a.folded == "phần" && b.folded == "trăm") return true;
        return (numberA && saysUnit(b.folded)) || (saysUnit(a.folded) && numberB) ||
               (saysUnit(a.folded) && saysUnit(b.folded));
    };
    // Nothing heard after the tail: a phrase it ends with may go on in the next words ("twee en
    // veertig" before "twee komma vijf", both of "42 2,5").
    const auto mayGoOn = [&](std::size_t k) {
        const std::string& w = words[k].folded;
        if (w.empty() || CharClass::isPunctuation(CharClass::last(words[k].raw))) return false;
        // Letters of an alphabet, which has capitals (a Hangul syllable or a kanji on its own is a
        // word), two in a row: one alone is as often a word ("y", "a", "i").
        const auto alphabetLetter = [](const std::string& l) { return isSpelledLetter(l) && platform::Text::upper(l) != l; };
        if (lettersOnly) return k >= 1 && alphabetLetter(w) && alphabetLetter(words[k - 1].folded);
        return number(w) || mark(k) || isSpelledLetter(w) || saysUnit(w);
    };
    if (cut == 0 || (next.empty() ? !mayGoOn(cut - 1) : !linked(cut))) return tail;
    std::size_t start = cut - 1;
    while (start > 0 && linked(start)) --start;
    // The phrase began in the typed text: nothing of the tail goes before its end.
    if (start < offset || (joinsTyped && start == offset)) return {};
    return tail.substr(0, own[start - offset].start);
}

}  // namespace qor
