#pragma once

#include "platform/process/process_runner.h"

#include <optional>
#include <string_view>

namespace qor::platform {

/// The desktop's own settings panel that stands in for a system-settings address
/// ("x-apple.systempreferences:…"): the first installed candidate for the pane the address
/// names (the microphone and accessibility privacy panes, sound input), as a program with its
/// argument vector. Nothing when the address names another pane or no candidate is installed.
/// Queue: any (reads PATH only).
std::optional<ProcessRequest> desktopSettingsPanel(std::string_view url);

/// Whether `url` is a system-settings address (its scheme is "x-apple.systempreferences").
bool isSystemSettingsAddress(std::string_view url);

}  // namespace qor::platform
