#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qor::platform {

/// How an application appears: in the Dock (`regular`), only in the menu bar (`accessory`) or
/// not at all (`prohibited`, background agents).
enum class ActivationPolicy { regular, accessory, prohibited };

/// One running application as the workspace reports it: a snapshot, not a handle.
/// Queue: a plain value.
struct RunningApplication {
    int pid = 0;
    std::optional<std::string> bundleID;
    std::optional<std::string> localizedName;
    std::optional<std::filesystem::path> bundleURL;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;

    bool operator==(const RunningApplication&) const = default;
};

}  // namespace qor::platform
