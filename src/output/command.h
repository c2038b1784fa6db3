#pragma once

#include <optional>
#include <string>

namespace qor {

/// One parsed spoken command, named by its category and action ("app"/"launch").
/// Queue: a plain value.
struct Command {
    std::string category;
    std::string action;
    std::optional<std::string> argument;   // the command's object (an application, a number …)
    std::optional<std::string> rest;       // nav.goto only: text to type after reaching the target
    std::optional<std::string> replaceTo;  // dict.add only: the replacement
    std::string rawText;                   // the trimmed text the command was parsed from

    bool operator==(const Command&) const = default;
    /// "category.action".
    std::string name() const { return category + "." + action; }
};

}  // namespace qor
