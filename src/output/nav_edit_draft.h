#pragma once

#include <optional>
#include <string>

namespace qor {

/// The fields of the settings window's navigation-target edit sheet, as typed.
/// Queue: a plain value.
struct NavEditDraft {
    std::string name;
    std::string kind;
    std::string bundleID;
    std::string param;
    std::optional<std::string> tmuxWindow;

    bool operator==(const NavEditDraft&) const = default;
};

}  // namespace qor
