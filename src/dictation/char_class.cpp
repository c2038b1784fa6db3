#include "dictation/char_class.h"

#include "platform/text/text.h"

namespace qor {

namespace CharClass {

char32_t firstScalar(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    if (text.size() < length) return 0xFFFD;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return value;
}

bool isWhitespace(std::string_view character) {
    return !character.empty() && platform::Text::isWhitespace(firstScalar(character));
}

bool isPunctuation(std::string_view character) {
    return !character.empty() && platform::Text::isPunctuation(firstScalar(character));
}

bool isSeparator(std::string_view character) {
    if (character.empty()) return false;
    const char32_t c = firstScalar(character);
    return platform::Text::isWhitespace(c) || platform::Text::isPunctuation(c);
}

bool isLetterOrDigit(std::string_view character) {
    return !character.empty() && platform::Text::isLetterOrDigit(firstScalar(character));
}

std::string charsFrom(std::string_view text, int index) {
    if (index <= 0) return std::string(text);
    // graphemeSlice with an open count would overflow; the remaining count is exact.
    const std::size_t start = static_cast<std::size_t>(index);
    const std::size_t total = platform::Text::graphemeCount(text);
    if (start >= total) return {};
    return platform::Text::graphemeSlice(text, start, total - start);
}

}  // namespace CharClass

}  // namespace qor
