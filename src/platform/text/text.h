#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Unicode helpers over UTF-8 strings, backed by ICU. "Characters" are user-perceived characters
/// (extended grapheme clusters).
/// Queue: any.
namespace Text {

std::size_t graphemeCount(std::string_view text);
/// The text split into grapheme clusters, in order.
std::vector<std::string> graphemes(std::string_view text);
/// The cluster indices at which words begin and end (0 and the cluster count included), as
/// ICU's word rules find them: at blanks and marks, and inside a run of Han or kana by its
/// dictionary ("しますください" breaks as "し|ます|くだ|さい").
std::vector<std::size_t> wordBreaks(std::string_view text);
/// Up to `count` clusters starting at cluster `start` (clamped to the text).
std::string graphemeSlice(std::string_view text, std::size_t start, std::size_t count);
/// The first / last `count` clusters.
std::string graphemePrefix(std::string_view text, std::size_t count);
std::string graphemeSuffix(std::string_view text, std::size_t count);

/// Locale-independent full lower-casing ("root" locale).
std::string lower(std::string_view text);
std::string upper(std::string_view text);
/// Full case folding, for case-insensitive comparison.
std::string foldCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
/// Equal but for the case of ASCII letters: for identities such as desktop ids and window classes.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// Unicode normalisation forms.
std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
std::string nfkc(std::string_view text);

/// Trims white space (Unicode White_Space) and line breaks at both ends.
std::string trim(std::string_view text);
/// Trims only the given ASCII characters at both ends.
std::string trimChars(std::string_view text, std::string_view chars);

/// The text's code points, and back.
std::u32string toUtf32(std::string_view text);
std::string fromUtf32(std::u32string_view text);
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
/// Number of UTF-16 code units of the text.
std::size_t utf16Length(std::string_view text);
/// True when `text` is valid UTF-8.
bool isValidUtf8(std::string_view text);

/// The text with every byte percent-encoded ("%2F", upper-case hexadecimal) except ASCII
/// letters, digits and the ASCII characters in `keep`.
std::string percentEncoded(std::string_view text, std::string_view keep);

/// Unicode properties of one code point.
bool isWhitespace(char32_t c);
bool isPunctuation(char32_t c);        // general categories P*
bool isSymbol(char32_t c);             // general categories S*
bool isLetterOrDigit(char32_t c);
/// A code point of a script written without blanks between words (Han, kana, Thai, Lao, Khmer,
/// Myanmar), where a blank cannot tell where a word ends.
bool isWrittenWithoutBlanks(char32_t c);
/// The two-letter general category ("Ps", "Lu", …).
std::string generalCategory(char32_t c);

/// Applies an ICU transliterator ("Hans-Hant", "Any-Latin" …); the text unchanged when the id
/// is unknown.
std::string transliterate(std::string_view text, std::string_view transformId);

}  // namespace Text

}  // namespace qor::platform
