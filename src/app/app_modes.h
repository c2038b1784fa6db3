#pragma once

// The language list and the delay text belong to the settings both the shell and the settings
// window show; they are kept below both.
#include "settings/language_options.h"
#include "settings/setting_texts.h"

#include <string>
#include <vector>

namespace qor {

/// What one run of the executable does, chosen from its arguments before anything else.
enum class AppMode { agentHook, mcp, previewSettings, previewOverlay, application };

/// The mode of an argument list (element 0 is the program path): "--agent-hook", then "--mcp",
/// then "--preview-settings", then "--preview-overlay", each compared with every whole element;
/// the application when none is present. "--mcp=1" and other joined forms are not recognised.
AppMode selectMode(const std::vector<std::string>& arguments);

/// The element after the first "--model"; `kDefaultModel` when "--model" is the last element or
/// absent. Any text after it counts, even another option.
std::string parseModel(const std::vector<std::string>& arguments);

/// Whether an application run is the user's one menu-bar application, which a later start hands
/// over to: not a harness or test run (their arguments log into files of their own, see
/// `QorLogger::isHarnessArguments`) and not the agent test server ("--agent-serve").
bool isSingleInstanceRun(const std::vector<std::string>& arguments);

/// Whether the arguments hold "--model" as a whole element (only then is the model overridden).
bool hasModelOverride(const std::vector<std::string>& arguments);

}  // namespace qor
