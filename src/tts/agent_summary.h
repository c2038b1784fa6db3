#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// One short spoken line from an agent's Markdown answer, a few words for a tool request, and a
/// project's name from its folder. Lengths count user-perceived characters.
/// Queue: any (pure functions).
namespace AgentSummary {

/// The last component of the folder; empty for none, an empty path and "/".
std::string projectName(const std::optional<std::string>& cwd);
/// The "[flow]" result when the answer has one, else its first sentence; empty for none.
std::string summary(const std::optional<std::string>& lastMessage);
/// What follows the arrow on the last "[flow] … → result" line, trimmed; nullopt when no line
/// qualifies (a "[flow]" line without an arrow does not).
std::optional<std::string> flowResult(std::string_view text);
/// The first sentence of the first line outside code blocks with words once cleaned (code,
/// paths and addresses are no words), at most 80 characters plus "…"; empty when none has.
std::string firstSentence(std::string_view text);
/// Code (fenced with ``` or ~~~, also left open, and inline), pictures, addresses, paths and
/// Markdown marks removed, a link's text kept unless it is one of those, the punctuation
/// they leave tidied, white space collapsed, ends trimmed.
std::string clean(std::string_view text);
/// The text's lines without its code blocks: fenced ones (``` or ~~~, three or more, closed
/// by a run at least as long, or running to the end) and indented ones (four blanks or a tab,
/// after a blank line); each block leaves one empty line.
std::string withoutCodeBlocks(std::string_view text);
/// The text unchanged when it has at most `max` characters; else its first `max` characters,
/// spaces and tabs trimmed from the end, and "…".
std::string truncate(std::string_view text, std::size_t max);
/// "tool: detail" from the first useful input field, at most 60 characters plus "…".
std::string toolBrief(const std::optional<std::string>& toolName, const nlohmann::json* toolInput);

}  // namespace AgentSummary

}  // namespace qor
