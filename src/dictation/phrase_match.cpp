#include "dictation/phrase_match.h"

#include "dictation/char_class.h"
#include "dictation/streaming_dictation.h"
#include "platform/text/text.h"

#include <algorithm>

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

}  // namespace

std::optional<std::string> stripLeadingPhrase(std::string_view text, std::string_view phrase) {
    const StreamingDictation::Normalized np = StreamingDictation::normalize(phrase);
    if (np.count() == 0) return std::nullopt;
    const StreamingDictation::Normalized nt = StreamingDictation::normalize(text);
    if (nt.count() < np.count()) return std::nullopt;
    if (!std::equal(np.units.begin(), np.units.end(), nt.units.begin())) return std::nullopt;

    const int position = StreamingDictation::originalCutIndex(nt, np.count());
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
    return Text::trim(rest);
}

}  // namespace PhraseMatch

}  // namespace qor
