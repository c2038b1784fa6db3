#pragma once

#include "output/character_boundaries.h"

#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Properties of one user-perceived character (a grapheme cluster in UTF-8), judged by its first
/// code point, the way the dictation texts compare characters.
/// Queue: any.
namespace CharClass {

/// The first code point of a UTF-8 text; U+FFFD for an invalid lead byte, 0 for an empty text.
inline char32_t firstScalar(std::string_view text) {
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

namespace detail {

// The Unicode properties of the ASCII code points (White_Space; general category P*), so the
// commonest characters are classified by a table look-up. A test holds them to what ICU says.
struct AsciiClasses {
    bool whitespace[128] = {};
    bool punctuation[128] = {};
};

constexpr AsciiClasses makeAsciiClasses() {
    AsciiClasses table;
    for (char32_t c = 0x09; c <= 0x0D; ++c) table.whitespace[c] = true;
    table.whitespace[0x20] = true;
    for (const char c : std::string_view("!\"#%&'()*,-./:;?@[\\]_{}")) {
        table.punctuation[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

inline constexpr AsciiClasses kAscii = makeAsciiClasses();

bool isWhitespaceOutsideAscii(char32_t c);
bool isSeparatorOutsideAscii(char32_t c);
bool isWrittenWithoutBlanksTable(char32_t c);

}  // namespace detail

/// The same properties of one code point (ASCII from a table).
inline bool isWhitespaceScalar(char32_t c) {
    return c < 128 ? detail::kAscii.whitespace[c] : detail::isWhitespaceOutsideAscii(c);
}
inline bool isSeparatorScalar(char32_t c) {
    if (c < 128) return detail::kAscii.whitespace[c] || detail::kAscii.punctuation[c];
    // Hangul syllables are letters all: Korean text asks ICU nothing.
    if (c >= 0xAC00 && c <= 0xD7A3) return false;
    return detail::isSeparatorOutsideAscii(c);
}

/// Whether a code point is always a character of its own next to any other such code point:
/// between two of them lies a character boundary.
inline bool standsAloneScalar(char32_t c) { return CharacterBoundaries::standsAlone(c); }

/// Whether a code point is of a script written without blanks between words (Han, kana, Thai,
/// Lao, Khmer, Myanmar). Every such script lies above U+0800 and Hangul syllables are words
/// between blanks: the word tests of every pass ask this of nearly every unit, so those two
/// are answered here.
inline bool isWrittenWithoutBlanksScalar(char32_t c) {
    if (c < 0x0800 || (c >= 0xAC00 && c <= 0xD7A3)) return false;
    return detail::isWrittenWithoutBlanksTable(c);
}

bool isWhitespace(std::string_view character);
bool isPunctuation(std::string_view character);
/// Whitespace or punctuation: what the comparison form of a text leaves out.
bool isSeparator(std::string_view character);
/// A letter or a number of any kind (general categories L* and N*).
bool isLetterOrDigit(std::string_view character);
/// A character of a script written without blanks between words, where a blank cannot tell
/// where a word ends. A lead byte below 0xE0 begins a code point below U+0800 or none.
inline bool isWrittenWithoutBlanks(std::string_view character) {
    if (character.empty() || static_cast<unsigned char>(character[0]) < 0xE0) return false;
    return isWrittenWithoutBlanksScalar(firstScalar(character));
}
/// Whether a code point is hiragana (U+3041 to U+309F).
inline bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }

/// The text split into user-perceived characters. Text made only of code points that are always
/// a character of their own (ASCII without CR, precomposed Hangul, common CJK and kana) is split
/// by code point without asking ICU; anything else goes through ICU's grapheme rules.
std::vector<std::string> characters(std::string_view text);
/// The byte offset where each character begins, then the text's size.
std::vector<std::size_t> boundaries(std::string_view text);
std::size_t count(std::string_view text);
/// The first `n` characters (all when fewer).
std::string prefix(std::string_view text, std::size_t n);
/// The characters of `text` from character index `index` on ("" past the end, all for 0 or less).
std::string charsFrom(std::string_view text, int index);
/// The first / last character, "" for an empty text.
std::string first(std::string_view text);
std::string last(std::string_view text);

/// The byte length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
inline std::size_t scalarLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

/// Walks a text whose code points all stand alone (each one character), calling
/// `unit(scalar, index)` for each that is not a separator, with its index among all code points,
/// and sets `count` to their number. False at the first code point that does not stand alone or
/// is not well formed: the caller then takes the grapheme-cluster path.
template <typename Unit>
bool forEachStandaloneScalar(std::string_view text, int& count, Unit&& unit) {
    std::size_t i = 0;
    int index = 0;
    while (i < text.size()) {
        const std::size_t length = scalarLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size()) return false;
        const std::string_view scalar = text.substr(i, length);
        const char32_t c = firstScalar(scalar);
        if (!standsAloneScalar(c)) return false;
        if (!isSeparatorScalar(c)) unit(scalar, index);
        ++index;
        i += length;
    }
    count = index;
    return true;
}

}  // namespace CharClass

}  // namespace qor
