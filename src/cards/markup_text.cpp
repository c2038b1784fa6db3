/*
 * Decodes UTF-8 by hand, classifies code points with ICU, and builds on both to trim, clean,
 * validate and HTML-escape text and to tell Japanese and Chinese from Korean. The scanning
 * functions step by the length that `decodeAt` reports, so a malformed byte moves them on by one
 * and cannot stall them. The card writer passes its text through the escaping here before placing
 * it in the fragment, and feeds the finished output piecewise to `CjkScripts` to choose a block's
 * language. The functions keep no state between calls; `CjkScripts` accumulates what it has seen
 * in its own flags.
 */
#include "cards/markup_text.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace qor::MarkupText {

namespace {

// Stands for a malformed byte when it comes with length 1. A real U+FFFD in the text is the three
// bytes EF BF BD and decodes with length 3, so callers must test value and length together to tell
// the two apart.
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Reads the lead byte for the sequence length and its top bits, then shifts in six bits per
// continuation byte: E2 98 90 gives 2, then 0x98, then 0x2610. Any failure is reported as one
// malformed byte, so the caller resumes at the very next byte and loses no valid character that
// follows a broken sequence.
CodePoint decodeAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {};
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t need = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms of ASCII, and bytes above F4 only values past
    // U+10FFFF, so neither is taken as a lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, value = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, value = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, value = b0 & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (at + k >= text.size()) return {kReplacement, 1};
        const auto b = static_cast<unsigned char>(text[at + k]);
        if (!isContinuation(b)) return {kReplacement, 1};
        value = (value << 6) | (b & 0x3F);
    }
    // The lead byte alone does not rule out these cases: E0 80 80 has the right shape but yields
    // 0, below the minimum of 0x800, and F4 90 80 80 yields 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {value, need + 1};
}

// Decodes the code point that ends at `at`, for scans from the end. For C3 A9 with `at` 2 it steps
// back to 0 and decodes two bytes, which end at 2. For "a" followed by a stray 80 it also reaches
// 0, but "a" ends at 1, so the 80 is reported as malformed.
CodePoint decodeBefore(std::string_view text, std::size_t at) {
    if (at == 0 || at > text.size()) return {};
    std::size_t start = at - 1;
    // Walk back over at most three continuation bytes to a lead byte; a sequence that does not
    // decode to exactly the bytes before `at` is one malformed byte.
    for (int k = 0; k < 3 && start > 0 && isContinuation(static_cast<unsigned char>(text[start])); ++k) --start;
    const CodePoint cp = decodeAt(text, start);
    if (start + cp.length == at) return cp;
    return {kReplacement, 1};
}

// U+000B and U+0085 are not spaces here, though `isLineTerminator` accepts both; `trimWhiteSpace`
// and `isBlank` therefore combine the two tests.
bool isRegexSpace(char32_t c) {
    if (c < 0x80) return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isRegexWord(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    // The zero-width non-joiner and joiner are format characters, which neither the alphabetic
    // property nor the categories below would accept.
    if (c == 0x200C || c == 0x200D) return true;
    const auto cp = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    switch (u_charType(cp)) {
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_COMBINING_SPACING_MARK:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_CONNECTOR_PUNCTUATION:
            return true;
        default:
            return false;
    }
}

bool isLineTerminator(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Includes the no-break space U+00A0 and the ideographic space U+3000, but no line break.
bool isHorizontalSpace(char32_t c) {
    if (c < 0x80) return c == ' ' || c == '\t';
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c) { return isLineTerminator(c); }

// Covers the C0 and C1 ranges, so tab and newline count too, and beyond them the invisible format
// characters such as U+200B.
bool isControl(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return c >= 0xA0 && u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR;
}

// Returns a view into `text`, so it lives no longer than the caller's buffer. Plain blanks and
// other ASCII are settled without decoding; a malformed byte decodes to U+FFFD, which is no space,
// and ends the trim.
std::string_view trimHorizontal(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto b = static_cast<unsigned char>(text[begin]);
        if (b == ' ' || b == '\t') {
            ++begin;
            continue;
        }
        if (b < 0x80) break;
        const CodePoint cp = decodeAt(text, begin);
        if (!isHorizontalSpace(cp.value)) break;
        begin += cp.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const auto b = static_cast<unsigned char>(text[end - 1]);
        if (b == ' ' || b == '\t') {
            --end;
            continue;
        }
        if (b < 0x80) break;
        const CodePoint cp = decodeBefore(text, end);
        if (!isHorizontalSpace(cp.value)) break;
        end -= cp.length;
    }
    return text.substr(begin, end - begin);
}

std::string_view trimWhiteSpace(std::string_view text) {
    const auto isWhiteSpace = [](char32_t c) { return c == 0x0B || isRegexSpace(c) || isLineTerminator(c); };
    std::size_t begin = 0;
    while (begin < text.size()) {
        const CodePoint cp = decodeAt(text, begin);
        if (!isWhiteSpace(cp.value) || (cp.value == kReplacement && cp.length == 1)) break;
        begin += cp.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const CodePoint cp = decodeBefore(text, end);
        if (!isWhiteSpace(cp.value) || (cp.value == kReplacement && cp.length == 1)) break;
        end -= cp.length;
    }
    return text.substr(begin, end - begin);
}

// Copies the runs between format characters: `from` marks the start of the run not yet copied.
// Malformed bytes stay as they are, because U+FFFD is not a format character.
std::string withoutInvisibleFormatCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const CodePoint cp = decodeAt(text, at);
        if (u_charType(static_cast<UChar32>(cp.value)) == U_FORMAT_CHAR) {
            out.append(text.substr(from, at - from));
            from = at + cp.length;
        }
        at += cp.length;
    }
    out.append(text.substr(from));
    return out;
}

// Empty text is blank, and so is text made only of spaces, line breaks and format characters. A
// malformed byte counts as visible, since it is shown as U+FFFD once sanitised or escaped.
bool isBlank(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = decodeAt(text, at);
        const bool malformed = cp.value == kReplacement && cp.length == 1;
        const bool invisible = cp.value == 0x0B || isRegexSpace(cp.value) || isLineTerminator(cp.value) ||
                               (cp.value >= 0x80 && u_charType(static_cast<UChar32>(cp.value)) == U_FORMAT_CHAR);
        if (malformed || !invisible) return false;
        at += cp.length;
    }
    return true;
}

// With `validUtf8` set, non-ASCII bytes are copied unchecked, so the caller must have validated or
// sanitised the text. Unchanged runs are appended whole: for "a<b" the run "a", then the entity,
// then the tail "b". U+0001 must not survive, because the card writer uses it afterwards to
// delimit link placeholders.
void appendEscapedHtml(std::string& out, std::string_view text, bool validUtf8) {
    // 1: an ASCII byte that becomes an entity or U+FFFD; 2: a non-ASCII byte.
    static constexpr auto kClass = [] {
        std::array<unsigned char, 256> table{};
        for (unsigned c : {0u, 1u, unsigned('&'), unsigned('<'), unsigned('>'), unsigned('"'), unsigned('\'')}) table[c] = 1;
        for (unsigned c = 0x80; c < 256; ++c) table[c] = 2;
        return table;
    }();
    std::size_t from = 0;
    std::size_t at = 0;
    const std::size_t n = text.size();
    while (at < n) {
        const auto b = static_cast<unsigned char>(text[at]);
        const unsigned char cls = kClass[b];
        if (cls == 0 || (cls == 2 && validUtf8)) {
            ++at;
            continue;
        }
        if (cls == 2) {
            const CodePoint cp = decodeAt(text, at);
            // A well-formed sequence, a real U+FFFD included, stays in the current run; only a
            // malformed byte falls through to be replaced.
            if (cp.value != kReplacement || cp.length != 1) {
                at += cp.length;
                continue;
            }
        }
        out.append(text.substr(from, at - from));
        switch (b) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&#39;"); break;
            default: out.append("\xEF\xBF\xBD"); break;  // U+0000, U+0001, a malformed byte
        }
        ++at;
        from = at;
    }
    out.append(text.substr(from));
}

bool isValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Eight ASCII bytes at a time.
        if (at + 8 <= text.size()) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, since `at` need not be aligned. The
            // mask tests the top bit of each byte, so byte order does not matter.
            std::memcpy(&word, text.data() + at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const CodePoint cp = decodeAt(text, at);
        if (cp.value == kReplacement && cp.length == 1) return false;
        at += cp.length;
    }
    return true;
}

// Each malformed byte becomes its own U+FFFD, so a cut-off E2 98 yields two of them and the result
// can be longer than the input.
std::string sanitizeUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            out.push_back(text[at++]);
            continue;
        }
        const CodePoint cp = decodeAt(text, at);
        if (cp.value == kReplacement && cp.length == 1) {
            appendUtf8(out, kReplacement);
        } else {
            out.append(text.substr(at, cp.length));
        }
        at += cp.length;
    }
    return out;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty `from` would match at the same place forever, as `start` would never advance.
    if (from.empty() || text.find(from) == std::string::npos) return;
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t start = 0;
    // Matches are taken left to right without overlap and inserted text is not searched again:
    // replacing "aa" by "b" in "aaa" gives "ba".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        replaced.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    replaced.append(text, start);
    text.swap(replaced);
}

// Expects a code point up to U+10FFFF that is no surrogate, or the bytes will not decode back.
// U+FFFD takes the three-byte branch and gives EF BF BD.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Returns how many bytes were dealt with. The card writer advances its scan position by that much,
// so a sequence cut at the end of one piece is read again, whole, with the next.
std::size_t CjkScripts::add(std::string_view text) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        // Once Hangul is seen the answer is settled, for this text and any text around it.
        if (hangul) return size;
        // ASCII, the bulk of an answer's markup, is passed eight bytes at a time.
        if (at + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                at += 8;
                continue;
            }
        }
        const unsigned lead = bytes[at];
        // All three scripts are three-byte sequences; a look at the first two bytes places them.
        if (lead < 0xE3 || lead > 0xED) {
            ++at;
            continue;
        }
        if (at + 2 >= size) return at;  // a sequence the next piece completes
        const unsigned next = bytes[at + 1];
        // Second bytes matched by no branch, such as 80 for the ideographic punctuation from
        // U+3000, set no flag, because Japanese and Chinese share those marks.
        if (lead == 0xE3) {
            if (next >= 0x81 && next <= 0x83) kana = true;          // U+3040–30FF
            else if (next >= 0x84 && next <= 0x86) hangul = true;   // U+3100–31BF: compatibility jamo
            else if (next >= 0x90) han = true;                      // U+3400–: extension A
        } else if (lead <= 0xE9) {
            han = true;                                             // U+4000–9FFF
        } else if (lead == 0xEA ? next >= 0xB0 : (lead <= 0xEC || next <= 0x9E)) {
            hangul = true;                                          // U+AC00–D7A3: Hangul syllables
        }
        at += 3;
    }
    return size;
}

void CjkScripts::add(const CjkScripts& other) {
    kana |= other.kana;
    han |= other.han;
    hangul |= other.hangul;
}

// The order decides mixed text. Any Hangul leaves the language empty, even beside Han characters;
// kana then outranks Han, because Japanese normally mixes both, so Han alone is read as Chinese.
std::string_view CjkScripts::language() const {
    if (hangul) return {};
    if (kana) return "ja";
    return han ? "zh" : "";
}

std::string_view cjkLanguage(std::string_view text) {
    CjkScripts scripts;
    // The returned count can be ignored here: no further piece follows, and a sequence cut off at
    // the end sets no flag.
    scripts.add(text);
    return scripts.language();
}

}  // namespace qor::MarkupText
