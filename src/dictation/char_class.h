#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Properties of one user-perceived character (a grapheme cluster in UTF-8), judged by its first
/// code point, the way the dictation texts compare characters.
/// Queue: any.
namespace CharClass {

/// The first code point of a UTF-8 text; U+FFFD for an invalid lead byte, 0 for an empty text.
char32_t firstScalar(std::string_view text);

/// The same properties of one code point (ASCII from a table).
bool isWhitespaceScalar(char32_t c);
bool isSeparatorScalar(char32_t c);
/// Whether a code point is always a character of its own next to any other such code point
/// (ASCII without CR, precomposed Hangul, common CJK and kana, the common marks): between two
/// of them lies a character boundary.
bool standsAloneScalar(char32_t c);

bool isWhitespace(std::string_view character);
bool isPunctuation(std::string_view character);
/// Whitespace or punctuation: what the comparison form of a text leaves out.
bool isSeparator(std::string_view character);
/// A letter or a number of any kind (general categories L* and N*).
bool isLetterOrDigit(std::string_view character);
/// A character of a script written without blanks between words (Han, kana, Thai, Lao, Khmer,
/// Myanmar), where a blank cannot tell where a word ends.
bool isWrittenWithoutBlanks(std::string_view character);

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

}  // namespace CharClass

}  // namespace qor
