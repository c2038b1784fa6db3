#pragma once

#include "agent/transcript_message.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Turns the agent CLI's session transcript entries (one JSON object per line) into user and
/// assistant messages.
/// Queue: any (no state beyond the expressions compiled once).
namespace TranscriptParse {

/// Raw-byte markers tested before any JSON parsing, so unrelated entries cost nothing.
inline constexpr std::string_view kMarkers[] = {
    "\"type\":\"user\"", "\"type\":\"assistant\"", "\"hook_additional_context\""};
inline constexpr std::string_view kToolResult = "\"type\":\"tool_result\"";

/// The resolved path when `path` names an existing ".jsonl" file inside
/// `<home>/.claude/projects` (links resolved, "~/" expanded); nullopt otherwise.
std::optional<std::string> allowedPath(const std::optional<std::string>& path, const std::string& home);

/// The message one entry shows, or nullopt.
std::optional<TranscriptMessage> message(const nlohmann::json& entry);

/// A user text without system reminders; nullopt for internal notes and command wrappers.
std::optional<std::string> cleanUser(const std::string& text);
/// The body of a spoken addition (its prefix and closing line removed), or nullopt.
std::optional<std::string> stripAppend(const std::string& text);
/// Consecutive assistant messages joined with a blank line; user messages stay apart.
std::vector<TranscriptMessage> merged(const std::vector<TranscriptMessage>& messages);

/// True when a raw line may hold a message (one of `kMarkers` occurs in it).
bool mayHoldMessage(std::string_view line);

}  // namespace TranscriptParse

}  // namespace qor
