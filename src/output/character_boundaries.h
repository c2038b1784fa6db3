#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qor {

/// Byte offsets of the user-perceived characters (extended grapheme clusters) of a UTF-8 text,
/// without copying each character into a string of its own: the text clean-up walks long texts
/// character by character.
/// Queue: any (each thread keeps its own break iterator).
namespace CharacterBoundaries {

/// Whether a code point is always a character of its own next to any other such code point
/// (ASCII without CR, precomposed Hangul, common CJK and kana, the common marks): between two
/// of them lies a character boundary.
inline bool standsAlone(char32_t c) {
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

/// Every boundary in order: 0 first, `text.size()` last (just {0} for the empty text). Invalid
/// UTF-8 is treated as ICU reads it; the last offset is still the text's size. Text whose code
/// points all stand alone is split without asking ICU.
std::vector<std::size_t> of(std::string_view text);

}  // namespace CharacterBoundaries

}  // namespace qor
