#pragma once

#include <string>
#include <string_view>

namespace qor {

/// Trimming of blanks for the plain-text editors (replacement dictionary, vocabulary): spaces,
/// tabs and the other Unicode space separators, but not line breaks, so a carriage return left
/// by a Windows line end stays part of its line.
/// Queue: any (pure).
namespace BlankTrim {

/// True for U+0009 and every code point of general category Zs.
bool isBlank(char32_t c);
/// The text without blanks at either end.
std::string trim(std::string_view text);

}  // namespace BlankTrim

}  // namespace qor
