#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// One short spoken line from an agent's Markdown text, a tool request in a few words, and a
/// project's name from its folder. Lengths count characters (grapheme clusters). Pure
/// functions; the spoken-summary convention and the agent bridge share them.
/// Queue: any.
namespace AgentSummary {

/// The last path component of the working folder; "" for none, "" and "/".
std::string projectName(const std::optional<std::string>& cwd);
/// The spoken line of an answer: the cleaned result of its last "[flow]" line, else its first
/// sentence; "" for none or empty.
std::string summary(const std::optional<std::string>& lastMessage);
/// What follows "→" on the last "[flow]" line that has a non-empty result; nullopt without one.
std::optional<std::string> flowResult(std::string_view text);
/// The first sentence of the first line that is not empty once cleaned, cut to 80 characters.
std::string firstSentence(std::string_view text);
/// Code, links, addresses and Markdown marks removed, white space collapsed, trimmed.
std::string clean(std::string_view text);
/// The text unchanged when it has at most `max` characters; else its first `max` characters,
/// trailing blanks and tabs trimmed, and "…".
std::string truncate(std::string_view text, std::size_t max);
/// "Tool: detail" from the first non-empty text of the request's known keys, cut to 60.
std::string toolBrief(const std::optional<std::string>& toolName, const nlohmann::json* toolInput);

}  // namespace AgentSummary

}  // namespace qor
