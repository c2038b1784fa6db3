#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace qor {

/// A named navigation place, stored in the settings list `navTargets`.
struct NavTarget {
    std::string name;
    std::string kind = "app";  // "app", "windowTitle" or "itermTab"
    std::string bundleID;
    std::string param;
    std::optional<std::string> tmuxWindow;

    bool operator==(const NavTarget&) const = default;

    /// The JSON object with "name", "kind", "bundleID", "param" and, only when present,
    /// "tmuxWindow".
    nlohmann::json toJSON() const;
    /// Missing or null keys take their defaults; a value of the wrong type fails (nullopt,
    /// with the reason in `error`).
    static std::optional<NavTarget> fromJSON(const nlohmann::json& json, std::string* error = nullptr);
};

}  // namespace qor
