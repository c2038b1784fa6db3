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

/// Every boundary in order: 0 first, `text.size()` last (just {0} for the empty text). Invalid
/// UTF-8 is treated as ICU reads it; the last offset is still the text's size.
std::vector<std::size_t> of(std::string_view text);

}  // namespace CharacterBoundaries

}  // namespace qor
