#pragma once

#include "cards/card_links.h"

#include <string>
#include <string_view>

namespace qor {

/// The HTML writer of answer cards on top of the md4c CommonMark parser (with the GFM tables,
/// strike-through, task lists and permissive autolinks). It keeps the cards' output rules: raw
/// HTML is never passed through (it is parsed as text and escaped), images show their alt text,
/// only http, https and mailto destinations become anchors (any other link shows its label),
/// bare addresses and existing local paths are linked by `CardLinks`, task items get their
/// glyphs, tables sit in their scrolling wrapper, code blocks carry no language class, and a
/// line beginning "[flow]" is a muted paragraph of its own. Link texts lose their bidi controls.
/// Time and memory are linear in the input.
/// Queue: any (pure apart from the file-existence test).
namespace MarkdownRenderer {

/// `markdown` must be valid UTF-8 (the caller sanitises it). Never fails.
std::string render(std::string_view markdown, const CardLinks::PathExists& exists);

}  // namespace MarkdownRenderer

}  // namespace qor
