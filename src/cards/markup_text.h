#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor {

/// Character-level helpers of the card markup builders: UTF-8 decoding that never fails, and the
/// character classes of the rules they implement (regular-expression classes \s, \w and ".",
/// and the horizontal white space the Markdown rules trim).
/// Queue: any (pure functions).
namespace MarkupText {

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;  // bytes; 0 only at the ends of the text
};

/// The code point that starts at byte `at`. A malformed sequence decodes as U+FFFD of length 1.
CodePoint decodeAt(std::string_view text, std::size_t at);
/// The code point that ends just before byte `at` (length 0 when `at` is 0).
CodePoint decodeBefore(std::string_view text, std::size_t at);

/// `\s` of the regular-expression engine: tab, line feed, form feed, carriage return and the
/// separator categories Z*.
bool isRegexSpace(char32_t c);
/// `\w`: alphabetic characters, marks, decimal digits, connector punctuation, ZWNJ and ZWJ.
bool isRegexWord(char32_t c);
/// Characters that "." does not match.
bool isLineTerminator(char32_t c);
/// Tab and the space separators (Zs): the set "trimmed" means in the card rules.
bool isHorizontalSpace(char32_t c);
/// Control and format characters (general categories Cc and Cf).
bool isControl(char32_t c);
/// The newline set: U+000A to U+000D, U+0085, U+2028, U+2029.
bool isNewline(char32_t c);

/// `text` without leading and trailing horizontal white space.
std::string_view trimHorizontal(std::string_view text);
/// `text` without leading and trailing Unicode white space (White_Space: ASCII blanks and line
/// breaks, U+0085, NBSP, U+3000, U+2028 and the other separators). Malformed bytes are kept.
std::string_view trimWhiteSpace(std::string_view text);

/// `text` (valid UTF-8) without its invisible format characters (general category Cf: the bidi
/// controls, zero-width spaces and joiners, U+FEFF, the soft hyphen, tag characters …), which
/// can make a link's visible text read differently from what it holds.
std::string withoutInvisibleFormatCharacters(std::string_view text);
/// Whether `text` holds nothing but white space and invisible format characters (an answer
/// of only U+200B or U+FEFF shows nothing). Malformed bytes count as visible.
bool isBlank(std::string_view text);

/// Appends `text` HTML-escaped: "&", "<", ">", double quote and "'" as entities; U+0000, U+0001
/// (the placeholder mark of the link rules) and, unless `validUtf8`, malformed bytes as U+FFFD.
/// With `validUtf8` the text is known to be valid and multi-byte sequences are copied as they are.
void appendEscapedHtml(std::string& out, std::string_view text, bool validUtf8);

/// Valid UTF-8 comes back unchanged; every malformed byte becomes U+FFFD.
std::string sanitizeUtf8(std::string_view text);
/// Whether `text` is valid UTF-8 (fast for ASCII).
bool isValidUtf8(std::string_view text);

/// Replaces every occurrence of `from` (not empty) in `text` by `to`, left to right.
void replaceAll(std::string& text, std::string_view from, std::string_view to);

/// Appends the UTF-8 form of `c`.
void appendUtf8(std::string& out, char32_t c);
/// The scripts among kana, Han and Hangul that a text holds, gathered piece by piece: a text
/// written out in pieces (blocks nested in blocks) is looked at once, each piece when it is
/// written, and an enclosing block takes its nested blocks' scripts as they close.
/// Queue: a plain value.
struct CjkScripts {
    bool kana = false;
    bool han = false;
    bool hangul = false;  // or compatibility jamo: Korean, whatever else the text holds

    /// Notes the scripts of `text` (valid UTF-8); returns how many of its bytes it has looked
    /// at: all, or up to a three-byte sequence cut off at its end, which the next piece starts
    /// with.
    std::size_t add(std::string_view text);
    void add(const CjkScripts& other);
    /// "ja", "zh" or "", as `cjkLanguage` answers for the text looked at.
    std::string_view language() const;
};

/// The language tag of Chinese or Japanese text that line breaking must tell from Korean:
/// "ja" where `text` (valid UTF-8) holds kana, "zh" where it holds Han characters without
/// kana, "" where it holds Hangul (Korean, hanja or not) or none of them.
std::string_view cjkLanguage(std::string_view text);

}  // namespace MarkupText

}  // namespace qor
