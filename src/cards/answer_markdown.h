#pragma once

#include "cards/card_links.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The Markdown subset of answer cards, rendered to an HTML fragment, plus HTML escaping and the
/// one-line headline of an answer. Raw HTML never passes through: every piece of source text is
/// escaped before markup is put around it, so the fragment holds only the renderer's own
/// elements and classes. Malformed UTF-8 becomes U+FFFD.
/// Queue: any (pure functions; the card centre renders on its post queue).
namespace AnswerMarkdown {

/// The whole answer: "\r\n" and "\r" become "\n", the text is split at "\n" and the lines go
/// through `blocks`. The empty text gives the empty fragment.
std::string render(std::string_view markdown);
/// As above, with the file-existence test that decides which local paths are linked.
std::string render(std::string_view markdown, const CardLinks::PathExists& exists);

/// The block pass over lines that hold no line feed; blocks joined with "\n".
std::string blocks(std::span<const std::string_view> lines);
/// Code spans, escaping and the inline rules of one line or table cell (`inline` in the rules;
/// the name is a keyword here).
std::string inlineMarkup(std::string_view text);
/// Links and emphasis on already escaped text.
std::string emphasis(std::string_view escaped);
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
/// The list of item lines and continuation lines; nested by indentation.
std::string list(std::span<const std::string_view> lines);

/// A row of dashes (with optional alignment colons) between pipes.
bool isTableSeparator(std::string_view line);
/// A table row's cells, trimmed; "\|" is a literal pipe.
std::vector<std::string> cells(std::string_view line);
std::string table(std::string_view header, std::span<const std::string_view> body);

}  // namespace AnswerMarkdown

}  // namespace qor
