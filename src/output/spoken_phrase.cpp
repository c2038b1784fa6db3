#include "output/spoken_phrase.h"

#include "platform/text/text.h"

namespace qor {

namespace Text = platform::Text;

namespace SpokenPhrase {

std::string comparedForm(std::string_view text) {
    std::u32string kept;
    for (const char32_t c : Text::toUtf32(Text::foldCase(Text::nfkc(text)))) {
        if (!Text::isWhitespace(c) && !Text::isPunctuation(c)) kept.push_back(c);
    }
    return Text::fromUtf32(kept);
}

}  // namespace SpokenPhrase

}  // namespace qor
