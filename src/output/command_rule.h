#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qor {

/// One rule of a command spec: regular expressions that map a phrase to a category and an
/// action. Optional keys absent from the file take their defaults here.
/// Queue: a plain value.
struct CommandRule {
    std::string category;
    std::string action;
    std::vector<std::string> patterns;  // compiled case-insensitive; any one matching anywhere
    bool captureArg = false;            // other categories: the first run of ASCII digits
    bool captureName = false;           // nav.register and kakao: capture group 1
    std::optional<std::string> argument;  // fixed argument (app.launchReady)

    bool operator==(const CommandRule&) const = default;
};

}  // namespace qor
