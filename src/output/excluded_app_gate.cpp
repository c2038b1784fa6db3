#include "output/excluded_app_gate.h"

#include <algorithm>

namespace qor::ExcludedAppGate {

bool isDictationBlocked(const std::optional<std::string>& frontmostBundleID,
                        const std::vector<std::string>& excludedApps) {
    if (excludedApps.empty() || !frontmostBundleID || frontmostBundleID->empty()) return false;
    return std::find(excludedApps.begin(), excludedApps.end(), *frontmostBundleID) != excludedApps.end();
}

}  // namespace qor::ExcludedAppGate
