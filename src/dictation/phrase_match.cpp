#include "dictation/phrase_match.h"

#include "dictation/char_class.h"
#include "dictation/streaming_dictation.h"
#include "output/spoken_phrase.h"
#include "platform/text/text.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace qor {

namespace Text = platform::Text;

namespace PhraseMatch {

namespace {

bool isOpeningMark(const std::string& character) {
    const char32_t c = CharClass::firstScalar(character);
    if (c == U'¿' || c == U'¡') return true;
    const std::string category = Text::generalCategory(c);
    return category == "Ps" || category == "Pi";
}

// How many of the text's leading units spell the phrase's compared form; nullopt when they
// differ before the phrase is complete. Units are compared one at a time so the match can be
// mapped back to a place in the text ("ß" folds to two letters, a width form to one).
std::optional<int> unitsSpellingPhrase(const StreamingDictation::Normalized& text, const std::string& phrase) {
    std::string spelled;
    for (int i = 0; i < text.count(); ++i) {
        spelled += SpokenPhrase::comparedForm(text.units[static_cast<std::size_t>(i)]);
        if (spelled.size() < phrase.size()) {
            if (phrase.compare(0, spelled.size(), spelled) != 0) return std::nullopt;
            continue;
        }
        if (spelled != phrase) return std::nullopt;
        return i + 1;
    }
    return std::nullopt;
}

bool isCategory(const std::string& character, std::initializer_list<std::string_view> categories) {
    const std::string category = Text::generalCategory(CharClass::firstScalar(character));
    return std::find(categories.begin(), categories.end(), category) != categories.end();
}

/// `rest` with its first letter in capitals when the text began with one: the recogniser
/// capitalised the call phrase as the start of the sentence, and the dictated words start it
/// now ("Okay listen, send it." → "Send it."). A word with capitals of its own ("iPhone") and a
/// text that began in small letters are left as they are.
std::string startingAsTheTextStarted(const std::vector<std::string>& text, std::string rest) {
    const auto firstLetter = std::find_if(text.begin(), text.end(), [](const std::string& character) {
        return isCategory(character, {"Lu", "Ll", "Lt"});
    });
    if (firstLetter == text.end() || !isCategory(*firstLetter, {"Lu", "Lt"})) return rest;
    const std::vector<std::string> chars = CharClass::characters(rest);
    std::size_t at = 0;
    while (at < chars.size() && isOpeningMark(chars[at])) ++at;
    if (at >= chars.size() || !isCategory(chars[at], {"Ll"})) return rest;
    for (std::size_t i = at + 1; i < chars.size() && !CharClass::isSeparator(chars[i]); ++i)
        if (isCategory(chars[i], {"Lu", "Lt"})) return rest;
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i) out += i == at ? Text::upper(chars[i]) : chars[i];
    return out;
}

}  // namespace

std::optional<std::string> stripLeadingPhrase(std::string_view text, std::string_view phrase) {
    const std::string folded = SpokenPhrase::comparedForm(phrase);
    if (folded.empty()) return std::nullopt;
    const StreamingDictation::Normalized nt = StreamingDictation::normalize(text);
    const std::optional<int> matched = unitsSpellingPhrase(nt, folded);
    if (!matched) return std::nullopt;

    const int position = StreamingDictation::originalCutIndex(nt, *matched);
    const std::vector<std::string> chars = CharClass::characters(text);
    // The phrase must end at a word's end, not inside a longer word.
    if (position < static_cast<int>(chars.size()) &&
        !CharClass::isSeparator(chars[static_cast<std::size_t>(position)])) {
        return std::nullopt;
    }
    // Marks written right after the phrase belong to it ("입력 시작! 오늘" → "오늘", "입력 시작."
    // → ""), but an opening mark starts the dictated text and stays ("입력 시작“인용”"). Past the
    // blank that ends the phrase everything is dictated text ("입력 시작 -5도", "입력 시작 #태그").
    std::size_t from = static_cast<std::size_t>(position);
    while (from < chars.size() && CharClass::isPunctuation(chars[from]) &&
           !isOpeningMark(chars[from])) {
        ++from;
    }
    std::string rest;
    for (std::size_t i = from; i < chars.size(); ++i) rest += chars[i];
    return startingAsTheTextStarted(chars, Text::trim(rest));
}

}  // namespace PhraseMatch

}  // namespace qor
