#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The user's word list (names, product terms, jargon) that recognisers should prefer, read from
/// the editor text and turned into the hint prompt handed to a recogniser that accepts context.
/// Queue: any (pure).
namespace Vocabulary {

/// The longest hint prompt, in characters.
inline constexpr std::size_t kMaxPromptCharacters = 800;

/// One entry per editor line, trimmed of blanks, in the user's order; empty lines, "#" comments
/// and exact repeats are skipped.
std::vector<std::string> parse(std::string_view editorText);
/// The words, each trimmed of whitespace and line breaks, joined with ", " in order. Stops at the
/// first word that would make the prompt longer than `kMaxPromptCharacters` (later, shorter
/// words are not tried). None when no word is left or the first alone is too long.
std::optional<std::string> promptText(const std::vector<std::string>& words);

}  // namespace Vocabulary

}  // namespace qor
