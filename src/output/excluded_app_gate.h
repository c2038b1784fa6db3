#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qor {

/// Whether dictation may type into the application in front, given the user's excluded list.
/// Queue: any (pure).
namespace ExcludedAppGate {

/// True exactly when the list is not empty, the bundle id is present and not empty, and the
/// list holds it (exact, case-sensitive).
bool isDictationBlocked(const std::optional<std::string>& frontmostBundleID,
                        const std::vector<std::string>& excludedApps);

}  // namespace ExcludedAppGate

}  // namespace qor
