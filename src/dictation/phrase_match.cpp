#include "dictation/phrase_match.h"

#include "dictation/char_class.h"
#include "dictation/streaming_dictation.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor {

namespace Text = platform::Text;

namespace PhraseMatch {

std::optional<std::string> stripLeadingPhrase(std::string_view text, std::string_view phrase) {
    const StreamingDictation::Normalized np = StreamingDictation::normalize(phrase);
    if (np.count() == 0) return std::nullopt;
    const StreamingDictation::Normalized nt = StreamingDictation::normalize(text);
    if (nt.count() < np.count()) return std::nullopt;
    if (!std::equal(np.units.begin(), np.units.end(), nt.units.begin())) return std::nullopt;

    const int position = StreamingDictation::originalCutIndex(nt, np.count());
    const std::vector<std::string> chars = Text::graphemes(text);
    // The phrase must end at a word's end, not inside a longer word.
    if (position < static_cast<int>(chars.size()) &&
        !CharClass::isSeparator(chars[static_cast<std::size_t>(position)])) {
        return std::nullopt;
    }
    std::string rest;
    bool onlySeparators = true;
    for (std::size_t i = static_cast<std::size_t>(position); i < chars.size(); ++i) {
        rest += chars[i];
        if (!CharClass::isSeparator(chars[i])) onlySeparators = false;
    }
    // The recogniser's closing mark after a lone phrase ("입력 시작.") is not text to type.
    if (onlySeparators) return std::string();
    return Text::trim(rest);
}

}  // namespace PhraseMatch

}  // namespace qor
