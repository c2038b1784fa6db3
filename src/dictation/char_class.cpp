#include "dictation/char_class.h"

#include "platform/text/text.h"

#include <vector>

namespace qor {

namespace CharClass {

namespace detail {

bool isWhitespaceOutsideAscii(char32_t c) { return platform::Text::isWhitespace(c); }

bool isSeparatorOutsideAscii(char32_t c) {
    return platform::Text::isWhitespace(c) || platform::Text::isPunctuation(c);
}

bool isWrittenWithoutBlanksTable(char32_t c) { return platform::Text::isWrittenWithoutBlanks(c); }

}  // namespace detail

bool isWhitespace(std::string_view character) {
    return !character.empty() && isWhitespaceScalar(firstScalar(character));
}

bool isPunctuation(std::string_view character) {
    if (character.empty()) return false;
    const char32_t c = firstScalar(character);
    if (c < 128) return detail::kAscii.punctuation[c];
    return platform::Text::isPunctuation(c);
}

bool isSeparator(std::string_view character) {
    return !character.empty() && isSeparatorScalar(firstScalar(character));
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

namespace {

bool standsAlone(char32_t c) { return standsAloneScalar(c); }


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

std::vector<std::size_t> boundaries(std::string_view text) {
    std::vector<std::size_t> marks;
    marks.reserve(text.size() + 1);
    if (simpleBoundaries(text, &marks)) {
        marks.push_back(text.size());
        return marks;
    }
    marks.clear();
    std::size_t offset = 0;
    for (const std::string& character : platform::Text::graphemes(text)) {
        marks.push_back(offset);
        offset += character.size();
    }
    marks.push_back(offset);
    return marks;
}

std::vector<std::string> characters(std::string_view text) {
    const std::vector<std::size_t> marks = boundaries(text);
    std::vector<std::string> result;
    result.reserve(marks.size() - 1);
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        result.emplace_back(text.substr(marks[k], marks[k + 1] - marks[k]));
    }
    return result;
}

namespace {

// The byte offset where character `n` begins (the text's size when it has fewer), walking code
// points that stand alone and asking ICU only when one does not.
std::size_t offsetOfCharacter(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    std::size_t k = 0;
    // The code point where the walk stops must stand alone too, or it may belong to the
    // character before it (a combining mark).
    while (i < text.size() && k <= n) {
        const std::size_t length = scalarLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size() || !standsAlone(firstScalar(text.substr(i, length)))) {
            const std::vector<std::size_t> marks = boundaries(text);
            return n + 1 < marks.size() ? marks[n] : text.size();
        }
        if (k == n) return i;
        i += length;
        ++k;
    }
    return i;
}

}  // namespace

std::size_t count(std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') {
            ascii = false;
            break;
        }
    }
    if (ascii) return text.size();
    return boundaries(text).size() - 1;
}

std::string prefix(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, offsetOfCharacter(text, n)));
}

std::string charsFrom(std::string_view text, int index) {
    if (index <= 0) return std::string(text);
    return std::string(text.substr(offsetOfCharacter(text, static_cast<std::size_t>(index))));
}

std::string first(std::string_view text) {
    if (text.empty()) return {};
    return prefix(text, 1);
}

std::string last(std::string_view text) {
    if (text.empty()) return {};
    // The last code point is the last character when it and the one before it stand alone;
    // otherwise the clusters of the text's end decide (no character is longer than that).
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::string_view lastScalar = text.substr(start);
    if (scalarLength(static_cast<unsigned char>(text[start])) == lastScalar.size() &&
        standsAlone(firstScalar(lastScalar))) {
        if (start == 0) return std::string(lastScalar);
        std::size_t before = start - 1;
        while (before > 0 && (static_cast<unsigned char>(text[before]) & 0xC0) == 0x80) --before;
        const std::string_view previous = text.substr(before, start - before);
        if (scalarLength(static_cast<unsigned char>(text[before])) == previous.size() &&
            standsAlone(firstScalar(previous))) {
            return std::string(lastScalar);
        }
    }
    constexpr std::size_t kTailBytes = 256;
    std::size_t from = text.size() > kTailBytes ? text.size() - kTailBytes : 0;
    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
    const std::vector<std::size_t> marks = boundaries(text.substr(from));
    return std::string(text.substr(from + marks[marks.size() - 2]));
}

}  // namespace CharClass

}  // namespace qor
