#pragma once

#include <string>

namespace qor {

/// One application offered by the excluded-application and navigation pickers.
/// Queue: a plain value.
struct RunningAppInfo {
    std::string name;      // what the user sees
    std::string bundleID;

    bool operator==(const RunningAppInfo&) const = default;
};

}  // namespace qor
