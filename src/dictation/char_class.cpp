#include "dictation/char_class.h"

#include "platform/text/text.h"

#include <vector>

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
    if (character.empty()) return false;
    // Every letter and every number counts, not only decimal digits: "②", "Ⅳ" and "½" are
    // numbers the texts compare like any other.
    const char32_t c = firstScalar(character);
    if (platform::Text::isLetterOrDigit(c)) return true;
    const std::string category = platform::Text::generalCategory(c);
    return category[0] == 'L' || category[0] == 'N';
}

bool isWrittenWithoutBlanks(std::string_view character) {
    return !character.empty() && platform::Text::isWrittenWithoutBlanks(firstScalar(character));
}

namespace {

// Code points whose grapheme-break property makes them a character of their own next to any other
// code point of this set.
bool standsAlone(char32_t c) {
    if (c < 0x80) return c != U'\r';
    return (c >= 0xAC00 && c <= 0xD7A3) ||   // precomposed Hangul syllables
           (c >= 0x4E00 && c <= 0x9FFF) ||   // CJK unified ideographs
           (c >= 0x3041 && c <= 0x3096) ||   // hiragana without the combining marks
           (c >= 0x30A1 && c <= 0x30FA) ||   // katakana
           c == 0x30FC ||                    // prolonged sound mark
           (c >= 0x3001 && c <= 0x3003) ||   // ideographic comma, full stop
           (c >= 0x300C && c <= 0x300F) ||   // corner brackets
           (c >= 0xFF01 && c <= 0xFF5E) ||   // fullwidth ASCII forms
           c == 0x2026 || (c >= 0x2018 && c <= 0x201D);  // ellipsis, curly quotes
}

std::size_t scalarLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Byte offsets of the code points when every one stands alone; false otherwise.
bool simpleBoundaries(std::string_view text, std::vector<std::size_t>* starts) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = scalarLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size()) return false;
        if (!standsAlone(firstScalar(text.substr(i, length)))) return false;
        if (starts) starts->push_back(i);
        i += length;
    }
    return true;
}

}  // namespace

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size());
    if (!simpleBoundaries(text, &starts)) return platform::Text::graphemes(text);
    std::vector<std::string> result;
    result.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        result.emplace_back(text.substr(starts[k], end - starts[k]));
    }
    return result;
}

std::size_t count(std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') {
            ascii = false;
            break;
        }
    }
    if (ascii) return text.size();
    return characters(text).size();
}

std::string prefix(std::string_view text, std::size_t n) {
    const std::vector<std::string> chars = characters(text);
    std::string out;
    for (std::size_t i = 0; i < n && i < chars.size(); ++i) out += chars[i];
    return out;
}

std::string charsFrom(std::string_view text, int index) {
    if (index <= 0) return std::string(text);
    const std::vector<std::string> chars = characters(text);
    std::string out;
    for (std::size_t i = static_cast<std::size_t>(index); i < chars.size(); ++i) out += chars[i];
    return out;
}

std::string first(std::string_view text) {
    if (text.empty()) return {};
    return prefix(text, 1);
}

std::string last(std::string_view text) {
    if (text.empty()) return {};
    const std::vector<std::string> chars = characters(text);
    return chars.back();
}

}  // namespace CharClass

}  // namespace qor
