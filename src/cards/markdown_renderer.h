#pragma once

#include "cards/card_links.h"

#include <string>
#include <string_view>

namespace qor {

/// The HTML writer of answer cards on top of the cmark-gfm CommonMark parser (with GitHub's
/// tables, strike-through and task lists). It walks the parser's node tree and keeps the cards'
/// output rules: raw HTML is never passed through (it is shown as text), images show their alt
/// text, only http, https and mailto destinations become anchors (any other link shows its
/// label), bare addresses, mail addresses and local paths are linked by `CardLinks`, task items
/// get their glyphs, tables sit in their scrolling wrapper, code blocks carry no language class,
/// and a line beginning "[flow]" is a muted paragraph of its own. Link texts lose their
/// invisible format characters. Time and memory are linear in the input.
/// Queue: any (pure apart from the file-existence test).
namespace MarkdownRenderer {

/// `markdown` must be valid UTF-8 (the caller sanitises it). Never fails.
std::string render(std::string_view markdown, const CardLinks::PathExists& exists);

/// The most "|" one line may hold for the answer's tables to be read as tables: the parser's
/// time per table row grows with the square of the row's cells, and no card shows a table that
/// wide. An answer with a longer line is read without tables (its rows show as text).
inline constexpr std::size_t kMaxPipesPerLine = 128;
/// Quote and bullet markers one line may open; markers past them are read as text. The parser
/// takes time growing with the square of the containers one line opens.
inline constexpr std::size_t kMaxContainersPerLine = 32;

}  // namespace MarkdownRenderer

}  // namespace qor
