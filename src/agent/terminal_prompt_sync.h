#pragma once

#include "agent/transcript_message.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qor {

/// Which prompts typed in the agent's terminal the session's card shows, and the two text
/// steps the card uses to show such a prompt without showing it twice.
/// Queue: any (pure functions).
namespace TerminalPromptSync {

/// The trimmed "prompt" of a UserPromptSubmit payload; nullopt for a blank one and for any
/// prompt of a resumed session ("user_input_type" "resumption").
std::optional<std::string> accepts(const nlohmann::json& payload);
/// The conversation without its last message when that is the user's copy of `prompt`
/// (compared with runs of white space as one blank).
std::vector<TranscriptMessage> dropEcho(std::vector<TranscriptMessage> messages, const std::string& prompt);
/// The text of the last assistant message; nullopt when there is none.
std::optional<std::string> lastAnswer(const std::vector<TranscriptMessage>& messages);

}  // namespace TerminalPromptSync

}  // namespace qor
