// The phrase half of StreamingDictation's end of take: where the typed text stops inside a phrase
// the final writes with another count of words (a number in digits, an address with its marks, a
// compound joined), the live passes' rest of it; and what a typed text of a word or two stands
// for in the final.
#include "dictation/streaming_dictation.h"

#include "dictation/char_class.h"
#include "dictation/number_words.h"
#include "dictation/streaming_word_costs.h"
#include "dictation/streaming_words.h"
#include "platform/text/text.h"

#include <string_view>
#include <utility>

namespace qor {

namespace Text = platform::Text;

std::optional<StreamingDictation::FinalizeResult> StreamingDictation::appendLiveRestOfWord(const std::string& final,
                                                                                         const Normalized& nf,
                                                                                         int d) {
    if (d <= 0 || d >= nf.count()) return std::nullopt;
    const std::vector<bool> joins = joinsAcrossMarks(nf, final);
    // Inside a word: the final's unit there goes on its word, across marks or not.
    if (StreamingWords::startsWord(nf, d) && !(d < static_cast<int>(joins.size()) && joins[static_cast<std::size_t>(d)])) {
        return std::nullopt;
    }
    const std::string rest = liveRestOfPhrase(final, nf, d);
    if (rest.empty()) return std::nullopt;
    const std::string tail = rest + (d >= nf.count() ? CharClass::charsFrom(final, nf.sourceIndices.back() + 1)
                                                     : CharClass::charsFrom(final, originalCutIndex(nf, d)));
    const std::string increment = sanitizeIncrement(tail);
    if (increment.empty()) return FinalizeResult{};
    commit(increment);
    return FinalizeResult{0, increment};
}

std::optional<int> StreamingDictation::tinyCommitSaysFirstNumber(const Normalized& nc, const Normalized& nf,
                                                                  const std::string& final) const {
    // Words of a letter or two ("십 분") are the final's first word, a number in digits ("10분"),
    // said in words: both begin with the take, so the tail goes on after that word.
    using namespace StreamingWordCosts;
    const std::vector<Word> typedWords = wordsOf(nc, committed);
    const std::vector<Word> finalWords = wordsOf(nf, final);
    if (typedWords.size() < 2 || finalWords.empty()) return std::nullopt;
    std::vector<Units> typed;
    for (const Word& w : typedWords) typed.push_back(foldedUnits(nc, w));
    const Units first = foldedUnits(nf, finalWords.front());
    if (!hasDigit(first) || runCost(typed, 0, typed.size(), first, languageCode) < 0) return std::nullopt;
    return finalWords.front().end;
}

std::optional<int> StreamingDictation::tinyCommitStandsFor(const Normalized& nf) const {
    if (!committedFrom || committedFrom->size() <= committed.size() ||
        committedFrom->compare(0, committed.size(), committed) != 0) {
        return std::nullopt;
    }
    const auto wordsOf = [](const Normalized& n) {
        std::vector<std::pair<int, std::string>> words;  // (end unit, folded letters)
        for (int u = 0; u < n.count(); ++u) {
            if (StreamingWords::startsWord(n, u) || words.empty()) words.emplace_back(u, std::string());
            words.back().first = u + 1;
            words.back().second += Text::foldCase(n.units[static_cast<std::size_t>(u)]);
        }
        return words;
    };
    const auto typed = wordsOf(normalize(committed));
    const auto heldBack = wordsOf(normalize(std::string_view(*committedFrom).substr(committed.size())));
    const auto final = wordsOf(nf);
    // The typed words end where a word ends, and a held-back word tells the place.
    const std::string after = CharClass::charsFrom(*committedFrom, static_cast<int>(CharClass::count(committed)));
    const bool endsAWord = CharClass::isWhitespace(CharClass::last(committed)) ||
                           (!after.empty() && CharClass::isSeparator(CharClass::first(after)));
    if (typed.empty() || heldBack.empty() || !endsAWord) return std::nullopt;
    // The first held-back word is the final's word after the ones the typed text stands for;
    // the later ones the passes heard nearer the window's end, maybe differently ("ha" for "a").
    if (final.size() <= typed.size() || final[typed.size()].second != heldBack.front().second) return std::nullopt;
    return final[typed.size() - 1].first;
}

std::string StreamingDictation::liveRestOfPhrase(const std::string& final, const Normalized& nf, int& d) const {
    if (!previous || d <= 0 || d > nf.count() || committed.empty()) return {};
    // The final's word the typed text ends with, across its inner marks ("max@beispiel.de").
    const std::vector<bool> joins = joinsAcrossMarks(nf, final);
    const auto joined = [&](int unit) { return unit < static_cast<int>(joins.size()) && joins[static_cast<std::size_t>(unit)]; };
    const auto startsHere = [&](int unit) { return StreamingWords::startsWord(nf, unit) && !joined(unit); };
    int start = d - 1;
    while (start > 0 && !startsHere(start)) --start;
    // A typed text that stops inside the final's word ("max at beispiel" of "max@beispiel.de")
    // stands for all of it but its rest.
    int stoppedIn = d;  // the end of that word
    while (stoppedIn < nf.count() && !startsHere(stoppedIn)) ++stoppedIn;
    bool written = false;  // in digits or with inner marks
    for (int u = start; u < stoppedIn; ++u) {
        const char32_t c = CharClass::firstScalar(nf.units[static_cast<std::size_t>(u)]);
        written = written || (c >= U'0' && c <= U'9') || (u > start && joined(u));
    }
    // ... or the final's compound whose first part is the typed last word, said as a word of its
    // own ("Bahnhofs" of "Bahnhofsvorplatz", heard "Bahnhofs Vorplatz"): the rest must bring the
    // compound's other letters.
    const Normalized nc = normalize(committed);
    const auto lettersOf = [](const Normalized& n, int from, int to) {
        std::string letters;
        for (int u = from; u < to; ++u) letters += Text::foldCase(n.units[static_cast<std::size_t>(u)]);
        return letters;
    };
    const auto digitsIn = [&](int from, int to) {
        for (int u = from; u < to; ++u) {
            const char32_t c = CharClass::firstScalar(nf.units[static_cast<std::size_t>(u)]);
            if (c >= U'0' && c <= U'9') return true;
        }
        return false;
    };
    // ... or the typed last word is the final's, before a number the final writes in digits and
    // the live passes heard as the rest of the typed word's phrase ("march" of "march third" for
    // "March 3"). A rest that is that number said plainly ("twenty five" after "market" for
    // "market 25") is the number, not a rest, and the final's digits write it.
    std::optional<std::string> compoundRest;
    std::optional<std::string> digitsAfter;  // the number in digits after the typed last word
    if (!written) {
        int typedStart = nc.count() - 1;
        while (typedStart > 0 && !StreamingWords::startsWord(nc, typedStart)) --typedStart;
        // Letters spelled one by one ("h t" of "HTML") are one word the final writes whole.
        const std::string finalLettersHere = lettersOf(nf, start, stoppedIn);
        int spelledStart = typedStart;
        if (typedStart == nc.count() - 1 && !CharClass::isWrittenWithoutBlanks(nc.units.back())) {
            while (spelledStart > 0 && StreamingWords::startsWord(nc, spelledStart - 1)) --spelledStart;
        }
        const std::string spelled = lettersOf(nc, spelledStart, nc.count());
        if (spelledStart < typedStart && spelled.size() < finalLettersHere.size() &&
            finalLettersHere.compare(0, spelled.size(), spelled) == 0) {
            typedStart = spelledStart;
        }
        const std::string typedLetters = lettersOf(nc, typedStart, nc.count());
        const std::string finalLetters = lettersOf(nf, start, stoppedIn);
        int nextEnd = stoppedIn + 1;
        while (nextEnd < nf.count() && !startsHere(nextEnd)) ++nextEnd;
        if (typedLetters == finalLetters && stoppedIn == d && d < nf.count() && digitsIn(d, nextEnd)) {
            digitsAfter = lettersOf(nf, d, nextEnd);
        } else if (typedLetters.empty() || typedLetters.size() >= finalLetters.size() ||
                   finalLetters.compare(0, typedLetters.size(), typedLetters) != 0) {
            return {};
        } else {
            compoundRest = finalLetters.substr(typedLetters.size());
        }
    }
    const auto completes = [&](const std::string& rest) {
        const Normalized n = normalize(rest);
        if (compoundRest) return lettersOf(n, 0, n.count()) == *compoundRest;
        if (!digitsAfter) return true;
        const Normalized plain = normalize(NumberWords::spelledOut(*digitsAfter, languageCode));
        return plain.count() > 0 && lettersOf(n, 0, n.count()) != lettersOf(plain, 0, plain.count());
    };
    // The final's next words written in digits too are the phrase's ("10일" after the "3월" of
    // "3월 10일", said "삼 월 십 일"): the rest goes on to the first word the final writes in
    // letters.
    int phraseEnd = stoppedIn;
    while (phraseEnd < nf.count()) {
        int nextEnd = phraseEnd + 1;
        while (nextEnd < nf.count() && !startsHere(nextEnd)) ++nextEnd;
        if (!digitsIn(phraseEnd, nextEnd)) break;
        phraseEnd = nextEnd;
    }
    // The final's next word, as letters; none where the phrase ends the final.
    const bool last = phraseEnd == nf.count();
    // The typed text said it in words: its last word has no digit.
    for (int u = nc.count() - 1; u >= 0; --u) {
        const char32_t c = CharClass::firstScalar(nc.units[static_cast<std::size_t>(u)]);
        if (c >= U'0' && c <= U'9') return {};
        if (StreamingWords::startsWord(nc, u)) break;
    }
    int end = last ? phraseEnd : phraseEnd + 1;
    while (end < nf.count() && !startsHere(end)) ++end;
    std::string next;
    for (int u = phraseEnd; u < end; ++u) next += nf.units[static_cast<std::size_t>(u)];
    next = Text::foldCase(next);
    // What the live passes heard after the typed text, word by word: the words before the
    // final's next word are the rest of the phrase the typed words began ("punkt de" of "max
    // at beispiel punkt de später" for the final's "max@beispiel.de später").
    // The later passes may write the final's form already ("HTML" where "h t" was typed): then
    // the hypothesis the typed words came from tells how the passes heard it go on.
    const std::string* source = &*previous;
    std::optional<Normalized> heard = tailAfterCommitted(*previous);
    if ((!heard || heard->count() == 0) && committedFrom) {
        source = &*committedFrom;
        heard = tailAfterCommitted(*committedFrom);
    }
    if (!heard || heard->count() == 0) return {};
    const std::string_view rest = std::string_view(*source).substr(committed.size());
    constexpr int kLongestRest = 3;
    int words = 0;
    for (int u = 0; u < heard->count() && words <= kLongestRest; ++u) {
        if (!StreamingWords::startsWord(*heard, u) && u > 0) continue;
        int wordEnd = u + 1;
        while (wordEnd < heard->count() && !StreamingWords::startsWord(*heard, wordEnd)) ++wordEnd;
        std::string word;
        for (int k = u; k < wordEnd; ++k) word += heard->units[static_cast<std::size_t>(k)];
        if (Text::foldCase(word) == next) {
            if (words == 0) return {};
            // Up to the end of the word before, without the blank after it.
            std::string before(CharClass::prefix(rest, static_cast<std::size_t>(heard->sourceIndices[static_cast<std::size_t>(u - 1)] + 1)));
            if (!completes(before)) return {};
            d = phraseEnd;
            return before;
        }
        ++words;
    }
    // The phrase ends the take, or the rest brings exactly the letters the compound lacks: all
    // the live passes heard after the typed text is its rest.
    // So does a number the typed words began whose rest the passes heard up to the window's end
    // ("yüzde" typed, "on beş" held back, for "%15").
    const std::string all(CharClass::prefix(rest, static_cast<std::size_t>(heard->sourceIndices.back() + 1)));
    const bool restOfNumber = digitsIn(start, stoppedIn) && NumberWords::isNumber(Text::trim(all), languageCode);
    // ... or a word the final writes with an inner mark whose rest the passes heard as a word of
    // its own ("être" after a typed "peut " for "peut-être"): its letters are the word's rest.
    bool restOfMarkedWord = false;
    if (written && !digitsIn(start, stoppedIn)) {
        int typedStart = nc.count() - 1;
        while (typedStart > 0 && !StreamingWords::startsWord(nc, typedStart)) --typedStart;
        const std::string typedLetters = lettersOf(nc, typedStart, nc.count());
        const std::string wordLetters = lettersOf(nf, start, stoppedIn);
        const Normalized heardRest = normalize(all);
        restOfMarkedWord = !typedLetters.empty() && typedLetters.size() < wordLetters.size() &&
                           wordLetters.compare(0, typedLetters.size(), typedLetters) == 0 &&
                           lettersOf(heardRest, 0, heardRest.count()) == wordLetters.substr(typedLetters.size());
    }
    if ((last || compoundRest || restOfNumber || restOfMarkedWord) && words <= kLongestRest) {
        if (!completes(all)) return {};
        d = phraseEnd;
        return all;
    }
    return {};
}

}  // namespace qor
