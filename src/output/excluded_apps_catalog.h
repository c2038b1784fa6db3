#pragma once

#include "output/running_app_info.h"

#include <string>
#include <vector>

namespace qor {

/// What the settings window needs to let the user pick applications: the running Dock
/// applications, and a readable name for a bundle id.
/// Queue: any (reads the current desktop's workspace on the calling thread; the settings
/// window calls it on the main thread).
namespace ExcludedAppsCatalog {

/// Regular (Dock) applications with a bundle id, one entry per bundle id (the first running
/// copy), named by their localised name (else the bundle id), sorted by name with a localised,
/// case-insensitive comparison; equal names keep the workspace's order.
std::vector<RunningAppInfo> runningRegularApps();

/// The running regular application's localised name; else the installed application's display
/// name without ".app" (or its file name without extension when the display name is empty);
/// else the id itself.
std::string displayName(const std::string& bundleID);

}  // namespace ExcludedAppsCatalog

}  // namespace qor
