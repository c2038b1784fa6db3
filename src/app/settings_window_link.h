#pragma once

#include "app/shell_seams.h"

#include <memory>

namespace qor {

/// The settings window as the application shell reaches it: a `SettingsWindowController` on
/// `core`, which must outlive the link.
/// Queue: main.
std::unique_ptr<SettingsWindowLink> makeSettingsWindowLink(DictationCore& core);

}  // namespace qor
