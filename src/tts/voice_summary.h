#pragma once

#include "tts/voice_summary_settings.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The "[voice]" line convention: every submitted prompt asks the agent to end its reply with
/// one line that starts with "[voice]"; that line is what is spoken when the turn ends, and it
/// is removed from text shown to the user. Lines inside ``` or ~~~ fences never count.
/// Queue: any (pure functions).
namespace VoiceSummary {

/// Spoken-line caps in characters: short 80, normal 160, long 320.
std::size_t lengthCap(VoiceSummarySettings::Length length);

/// The instruction handed to the agent with every prompt.
std::string instruction(const VoiceSummarySettings& settings);
/// {"hookSpecificOutput": {"hookEventName": "UserPromptSubmit", "additionalContext": instruction}}.
nlohmann::json promptHookObject(const VoiceSummarySettings& settings);
/// The line spoken when a turn ends: the last non-empty "[voice]" line outside fences, cleaned
/// and cut to the length cap, after the project name and ". " when `projectFirst`; without
/// one, a summary of the message (or the "done" text with the project name).
std::string doneLine(const std::optional<std::string>& message, std::string_view project,
                     const VoiceSummarySettings& settings);
/// The text without its summary lines (unchanged when it holds no "[voice]" at all), trailing
/// white space removed.
std::string strip(std::string_view text);
/// Runs of white space as one blank, trimmed, at most 500 characters.
std::string cleanCustom(std::string_view text);

}  // namespace VoiceSummary

}  // namespace qor
