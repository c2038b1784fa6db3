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

/// What one render did, counted: the tests and benchmarks show with it that the work of every
/// answer shape grows in proportion to the answer.
struct RenderWork {
    std::size_t parsedBytes = 0;     // the text the parser read, after the guards
    std::size_t allocatedBytes = 0;  // asked of the allocator by the parser
    std::size_t nodes = 0;           // of the parsed document
    std::size_t writtenBytes = 0;    // of the fragment
    std::size_t pathLookups = 0;     // of the file system, for local paths
};

/// `markdown` must be valid UTF-8 (the caller sanitises it). Never fails. The guards of
/// `MarkdownGuards` run first.
std::string render(std::string_view markdown, const CardLinks::PathLookup& lookup, RenderWork* work = nullptr);

}  // namespace MarkdownRenderer

}  // namespace qor
