#pragma once

#include "cards/card_links.h"
#include "cards/markdown_renderer.h"

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The Markdown of answer cards (CommonMark with GFM tables, strike-through, task lists and
/// autolinks), rendered to an HTML fragment by `MarkdownRenderer`, plus HTML escaping and the
/// one-line headline of an answer. Raw HTML never passes through: it is shown as text, so the
/// fragment holds only the renderer's own elements and classes. Malformed UTF-8 becomes U+FFFD.
/// Queue: any (pure functions; the card centre renders on its post queue).
namespace AnswerMarkdown {

/// The whole answer as a fragment; the empty text gives the empty fragment.
std::string render(std::string_view markdown);
/// As above, with the file-existence test that decides which local paths are linked.
std::string render(std::string_view markdown, const CardLinks::PathExists& exists);
/// As above, with the file-system look-up of local paths, counting the render's work into
/// `work` when given.
std::string render(std::string_view markdown, const CardLinks::PathLookup& lookup,
                   MarkdownRenderer::RenderWork* work = nullptr);

/// "&", "<", ">", double quote and "'" as entities; U+0000 and U+0001 (the placeholder mark of
/// the link rules) and malformed UTF-8 as U+FFFD.
std::string escape(std::string_view text);

/// The answer's title: without its spoken-summary ("[voice]") lines, the first heading anywhere,
/// else its first non-empty line that opens no code fence, without emphasis marks and link
/// targets, cut to `limit` characters plus "…".
std::string headline(std::string_view markdown, int limit);

struct Heading {
    int level = 0;
    std::string text;
};
/// One to six "#", a space, a text; trailing "#" removed. none for anything else.
std::optional<Heading> heading(std::string_view line);

struct ListMarker {
    int indent = 0;
    bool ordered = false;
    std::string_view text;  // a view into the line
};
/// "- ", "* ", "+ " or 1 to 3 digits with "." or ")" and a space; none for a rule or any other
/// line.
std::optional<ListMarker> listMarker(std::string_view line);
/// The leading run of spaces (1 column) and tabs (4 columns).
int leadingSpaces(std::string_view line);

}  // namespace AnswerMarkdown

}  // namespace qor
