#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// What the spoken system commands do to the machine: volume, brightness, screenshots,
/// applications and Siri. Every failure ends in one log line and a false answer.
/// Queue: the dispatcher's commands queue; the calls block it while a script or a program
/// runs (a region screenshot for as long as the user takes to pick the region). The fixed
/// volume, Finder, lock-screen and appearance scripts belong to the dispatcher's table.

namespace VolumeAction {
/// Sets the output volume to the whole argument read as a decimal integer (optional sign,
/// digits only), clamped to 0…100. Anything else, or no argument, does nothing, silently.
bool set(const std::optional<std::string>& level);
/// The level `set` would apply, or nullopt.
std::optional<int> parseLevel(const std::optional<std::string>& level);
}  // namespace VolumeAction

namespace BrightnessAction {
/// Presses `keyCode` through System Events `times` times, without pauses; a failing press is
/// logged and the next still runs. True when every press ran.
bool simulateKey(int keyCode, int times);
}  // namespace BrightnessAction

namespace ScreenshotAction {
/// The user's pictures folder as the desktop names it (XDG_PICTURES_DIR in the user-dirs.dirs
/// file of the configuration folder, as `xdg-user-dir PICTURES` reads it), else ~/Pictures.
std::filesystem::path folder();
/// A new file "screenshot_<yyyyMMdd_HHmmss>.png" in `folder()`. Within one second the later
/// paths get "-2", "-3" … before ".png", and a name already on disk is skipped, so a
/// screenshot never overwrites another.
std::filesystem::path screenshotPath();
/// Runs /usr/sbin/screencapture with exactly `arguments` and waits for it; false (after one
/// log line, "스크린샷 실패: <reason>") when it cannot be started.
bool run(const std::vector<std::string>& arguments);
/// A full-screen screenshot to a new Desktop file.
bool full();
/// An interactive region screenshot ("-i") to a new file in `folder()`.
bool region();
}  // namespace ScreenshotAction

namespace AppAction {
/// Opens and activates the application at `url`; without a URL, or when the workspace
/// reports an error or nothing, `openFallback`. The workspace reports later: its fallback
/// then runs on the global utility queue, and the answer says only that the open started.
bool open(const std::string& name, const std::optional<std::filesystem::path>& url);
/// /usr/bin/open -a <name>, waited for; false after one log line when it failed.
bool openFallback(const std::string& name);
/// Asks the application of that name to quit by script; when that fails, politely terminates
/// every running application whose name or bundle file name matches, case-insensitively.
/// False when neither reached an application.
bool quit(const std::optional<std::string>& name);
}  // namespace AppAction

namespace SystemAction {
/// /usr/bin/open -a Siri, waited for; false after one log line when it failed.
bool openSiri();
}  // namespace SystemAction

}  // namespace qor
