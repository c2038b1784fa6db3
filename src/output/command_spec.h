#pragma once

#include "output/command_rule.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The spoken-command vocabulary of one language, as stored in "commands.<lang>.json".
/// Queue: a plain value.
struct CommandSpec {
    std::string language;
    std::vector<std::string> wakeWords;    // in file order
    std::vector<std::string> typingStart;  // phrases that switch typing mode on
    std::vector<std::string> typingStop;   // phrases that switch it off
    std::vector<CommandRule> commands;     // in priority order

    bool operator==(const CommandSpec&) const = default;

    /// Decodes a whole spec. All five keys are required and every rule needs "category",
    /// "action" and "patterns"; one bad rule fails the whole spec (nullopt, with the reason in
    /// `error`). Keys the format does not know are ignored.
    static std::optional<CommandSpec> fromJSON(const nlohmann::json& json, std::string* error = nullptr);
    /// Parses and decodes file text; nullopt with the reason in `error` when either fails.
    static std::optional<CommandSpec> fromText(std::string_view text, std::string* error = nullptr);
};

}  // namespace qor
