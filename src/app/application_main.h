#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor {

class AppInstance;
class DictationCore;
class SettingsWindowLink;

/// The menu-bar application: makes the Qt application (offscreen without a display), binds the
/// main queue to its loop, creates the dictation core (with the "--model" override when the
/// arguments hold one) and the delegate, runs the loop, and shuts down when it ends. Answers
/// the process exit status.
/// Queue: main.
/// `makeSettingsWindow` makes the settings window around the core (none: no settings window).
/// `instance` (not owned; none: no guard) is told to open the settings window when a later
/// start asks the running application to show itself.
int runApplication(int& argc, char** argv, const std::vector<std::string>& arguments,
                   std::function<std::unique_ptr<SettingsWindowLink>(DictationCore&)> makeSettingsWindow = {},
                   AppInstance* instance = nullptr);

}  // namespace qor
