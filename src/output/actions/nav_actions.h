#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class InstalledApps;
class NavRegistry;
class SpeechStartNav;
class TextTyper;

/// The navigation commands: registering the place in front under a spoken name, going back
/// to a registered place, opening an application ready for input, opening a messenger chat by
/// name; and the captures of the front place at speech start and for the settings window.
/// Every outcome is a log line. The pauses (the go-to's settling time, the wait for an
/// application to come to the front, the chat-open steps) are clock timers: the asynchronous
/// commands call `done` once finished, on a global queue, so the dispatcher's queue is never
/// put to sleep and the next command starts only after `done`.
/// Queue: commands from the dispatcher's commands queue; captures from a background queue or
/// the settings window. No state of its own: targets live in `NavRegistry`, the speech-start
/// snapshot in `SpeechStartNav`.
namespace NavActions {

inline constexpr std::string_view kITermBundleID = "com.googlecode.iterm2";
inline constexpr double kFrontmostWaitSec = 1.5;
inline constexpr double kFrontmostPollSec = 0.05;
inline constexpr double kGotoSettleSec = 0.3;
inline constexpr double kKakaoSearchDelaySec = 0.4;
inline constexpr double kKakaoTypeDelaySec = 0.15;
inline constexpr double kKakaoEnterDelaySec = 0.3;

/// The registry, snapshot and application index the commands use; null members mean the
/// process-wide ones.
/// Queue: a plain value.
struct Services {
    NavRegistry* registry = nullptr;
    SpeechStartNav* speechStart = nullptr;
    InstalledApps* apps = nullptr;
};

/// What `captureFrontmostLive` found in front.
/// Queue: a plain value.
struct CapturedWindow {
    std::string kind;  // "app", "windowTitle" or "itermTab"
    std::string bundleID;
    std::string title;  // window title, session name, or "" for "app"
    bool operator==(const CapturedWindow&) const = default;
};

/// Registers the place in front at the latest speech start (else now) under the trimmed name;
/// false when the name is blank or no application is known to be in front.
bool registerTarget(const std::string& name, const Services& services = {});
/// Brings the target named in `name` to the front and, after the settling pause, calls `done`
/// with whether the target's application is then in front (false at once when no target is
/// found).
void gotoTarget(const std::string& name, std::function<void(bool moved)> done, const Services& services = {});
/// Opens an application ready for input (a new note, document, message or browser tab); the
/// keystrokes go out only once the application is confirmed in front. On a Linux desktop (its
/// system controls installed) the desktop's defaults stand in for the macOS applications: the
/// default text editor for a note or document, the default mail client for a message, the
/// default browser for a tab (Control-T and Control-L once a running one is in front; a browser
/// that starts opens its own new tab). Any other name opens the installed application of that
/// name, never through /usr/bin/open on Linux. `done` gets whether it acted.
void launchReady(const std::string& name, std::function<void(bool acted)> done, const Services& services = {});
/// The desktop default that `launchReady` opens for `name` on a Linux desktop (its system
/// controls installed); nullopt on macOS and for a name that is no note, document, message or
/// browser tab.
enum class LinuxLaunchDefault { textEditor, mail, browserTab };
std::optional<LinuxLaunchDefault> linuxLaunchDefault(const std::string& name);
/// Activates the messenger, waits for it to come to the front, then searches the name and
/// presses Return through `typer`. Nothing is typed when the messenger does not come forward;
/// `done` gets whether the search and Return went out.
void kakaoOpen(const std::string& name, TextTyper& typer, std::function<void(bool acted)> done);

/// Fills speech start `seq`'s window title or terminal session into the snapshot.
/// Queue: a utility background queue (blocks while the scripts run).
void captureSpeechStartSnapshot(std::uint64_t seq, const std::string& bundleID, const Services& services = {});
/// The place in front now, or nullopt when no application is in front.
std::optional<CapturedWindow> captureFrontmostLive();

/// Calls `done` with true as soon as one of `bundleIDs` is the front application, or with
/// false once `timeoutSec` has passed (looking once more at the deadline), polling every
/// 50 ms on the clock.
void awaitFrontmost(std::vector<std::string> bundleIDs, double timeoutSec, std::function<void(bool)> done);

/// The session-selection script for an iTerm2 target, or nullopt when the parameter holds a
/// control character.
std::optional<std::string> sessionSelectionScript(std::string_view parameter);
/// "tell application "System Events" to keystroke "<key>" using command down".
std::string commandKeystrokeScript(char key);

inline constexpr const char* kSessionNameScript =
    "tell application \"iTerm2\" to return name of current session of current window";
inline constexpr const char* kNewNoteScript = "tell application \"Notes\" to make new note";
inline constexpr const char* kNewMessageScript =
    "tell application \"Mail\" to make new outgoing message with properties {visible:true}";

}  // namespace NavActions

}  // namespace qor
