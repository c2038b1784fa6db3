// The code-point level of the Unicode helpers: UTF-8 decoding and encoding, white space, trimming
// and the byte-level checks. Nothing here calls into the ICU libraries (their UTF-8 macros are
// header-only), so the small agent entry links this file without loading ICU.
#include "platform/text/text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>

namespace qor::platform::Text {

namespace {

/// Calls `visit` with every code point of the UTF-8 text; a malformed sequence gives a negative value.
template <typename Visitor>
void forEachCodePoint(std::string_view text, Visitor&& visit) {
    int32_t i = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        visit(c);
    }
}

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(std::string_view text) {
    const std::u32string points = toUtf32(text);
    std::size_t begin = 0;
    std::size_t end = points.size();
    while (begin < end && isWhitespace(points[begin])) ++begin;
    while (end > begin && isWhitespace(points[end - 1])) --end;
    return fromUtf32(std::u32string_view(points).substr(begin, end - begin));
}

std::string trimChars(std::string_view text, std::string_view chars) {
    const std::size_t begin = text.find_first_not_of(chars);
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(chars);
    return std::string(text.substr(begin, end - begin + 1));
}

std::u32string toUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&out](UChar32 c) { out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c)); });
    return out;
}

std::string fromUtf32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        uint8_t buffer[4];
        int32_t length = 0;
        UBool error = false;
        U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
        if (error) continue;
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }
    return out;
}

std::string percentEncoded(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool alnum = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
        if (alnum || (b < 0x80 && keep.find(c) != std::string_view::npos)) {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    bool valid = true;
    forEachCodePoint(text, [&valid](UChar32 c) { valid = valid && c >= 0; });
    return valid;
}

bool isWhitespace(char32_t c) {
    // Unicode's White_Space property: a closed list that no Unicode version has changed since 6.3.
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    switch (c) {
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool isWrittenWithoutBlanks(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF) ||    // Thai, Lao
           (c >= 0x1000 && c <= 0x109F) ||    // Myanmar
           (c >= 0x1780 && c <= 0x17FF) ||    // Khmer
           (c >= 0x3040 && c <= 0x30FF) ||    // hiragana, katakana
           (c >= 0x31F0 && c <= 0x31FF) ||    // katakana phonetic extensions
           (c >= 0x3400 && c <= 0x4DBF) ||    // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // CJK unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||    // CJK compatibility ideographs
           (c >= 0xFF66 && c <= 0xFF9F) ||    // halfwidth katakana
           (c >= 0x20000 && c <= 0x3FFFF);    // CJK extensions B and later
}

}  // namespace qor::platform::Text
