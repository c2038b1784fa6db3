/*
 * Strips blanks from both ends of a UTF-8 text by moving two byte offsets inwards, one whole code
 * point at a time, and copies what lies between.
 */
#include "output/blank_trim.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qor::BlankTrim {

bool isBlank(char32_t c) {
    // Tab is named separately because its general category is control, not space separator; line
    // breaks are control characters too and so stay out.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string trim(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());

    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A negative value marks ill-formed UTF-8, which stops the trimming and is kept.
        if (c < 0 || !isBlank(static_cast<char32_t>(c))) break;
        begin = next;
    }
    int32_t end = length;
    // Bounded by `begin`, so a text of blanks alone gives an empty string.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !isBlank(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

}  // namespace qor::BlankTrim
