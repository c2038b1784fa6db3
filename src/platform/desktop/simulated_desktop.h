#pragma once

#include "platform/desktop/accessibility.h"
#include "platform/desktop/apple_script_host.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/keyboard_events.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/window_access.h"
#include "platform/desktop/workspace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

class SimulatedKeyEventMonitors;

/// An application installed on the simulated desktop (not necessarily running).
/// Queue: a plain value.
struct InstalledApplication {
    std::string bundleID;
    std::string name;                // the localised name it runs under
    std::filesystem::path url;       // "/Applications/<name>.app" when left empty
    std::optional<std::string> displayName;  // the file manager's name; "<name>.app" when absent
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
};

/// One key event as it reached the desktop, with the uptime it was posted at and the bundle id
/// of the application in front then ("" when none).
/// Queue: a plain value.
struct PostedKeyEvent {
    KeyEvent event;
    double uptime = 0;
    std::string targetBundleID;
};

/// How much a simulated desktop remembers of what reached it.
enum class DesktopRetention {
    everything,  // tests: every key event, script, submit and the whole field text
    bounded,     // a long-running process (this host's default desktop): the newest of each
};

/// A deterministic desktop that tests (and the harnesses) drive. Every running application has
/// one focused text element: posted Unicode strings insert at its caret, Backspace (51) deletes
/// the character before the caret, Command-V pastes the pasteboard's plain text and Return (36)
/// is recorded as a submit of the element's text. Only key-down events edit; key-ups are
/// recorded. Events posted while nothing is in front reach no element.
/// With `DesktopRetention::bounded` it keeps the newest `kKeptRecords` key events, scripts,
/// submits and terminate requests, and the last `kKeptFieldUnits` UTF-16 units of each field.
/// Queue: any (guarded by lock); activation notifications are posted to the main queue and no
/// callback runs under the lock.
class SimulatedDesktop final : public Desktop,
                               public Workspace,
                               public Pasteboard,
                               public KeyboardEvents,
                               public Accessibility,
                               public AppleScriptHost,
                               public WindowAccess {
public:
    /// `scriptHost` (not owned) runs the scripts; nullptr: scripts are recorded and answered by
    /// `setScriptAnswer` (default: success with empty output).
    static constexpr std::size_t kKeptRecords = 256;
    static constexpr std::size_t kKeptFieldUnits = 65'536;

    explicit SimulatedDesktop(AppleScriptHost* scriptHost = nullptr,
                              DesktopRetention retention = DesktopRetention::everything);
    ~SimulatedDesktop() override;
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    // Desktop
    Workspace& workspace() override { return *this; }
    Pasteboard& pasteboard() override { return *this; }
    KeyboardEvents& keyboard() override { return *this; }
    Accessibility& accessibility() override { return *this; }
    AppleScriptHost& appleScript() override { return *this; }
    WindowAccess& windows() override { return *this; }
    /// From the front application's element; nothing while nothing is in front or its text is
    /// made unreadable.
    std::optional<std::string> focusedTextBeforeCaret(std::size_t maxCharacters) override;

    // Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    ObserverId addActivationObserver(ActivationObserver observer) override;
    void removeActivationObserver(ObserverId id) override;
    bool activate(int pid) override;
    void openApplication(const std::filesystem::path& url, bool activates,
                         OpenCompletion completion) override;
    bool terminate(int pid) override;
    std::optional<std::filesystem::path> urlForApplication(const std::string& bundleID) const override;
    std::string displayName(const std::filesystem::path& path) const override;

    // Pasteboard
    std::int64_t changeCount() const override;
    std::optional<std::string> stringForType(std::string_view type = plainTextType) const override;
    std::vector<std::string> types() const override;
    std::int64_t clearContents() override;
    bool setString(std::string_view value, std::string_view type = plainTextType) override;

    // KeyboardEvents
    bool createEventSource() override;
    std::optional<KeyEvent> createKeyEvent(std::uint16_t keyCode, bool keyDown) override;
    void post(const KeyEvent& event) override;
    PasteKey frontPasteKey() override;

    // Accessibility
    bool isProcessTrusted() const override;
    bool isProcessTrustedWithPrompt(bool prompt) override;

    // AppleScriptHost
    AppleScriptResult run(const std::string& source) override;

    // WindowAccess (reads fail while the process is not trusted)
    std::optional<std::vector<std::string>> windowTitles(int pid) override;
    std::optional<std::string> focusedWindowTitle(int pid) override;
    std::optional<std::string> mainWindowTitle(int pid) override;
    bool raiseWindow(int pid, std::size_t index) override;

    // ---- Driving the desktop (tests, harnesses) ----

    /// Registers an installed application.
    void installApplication(InstalledApplication app);
    void installApplication(const std::string& bundleID, const std::string& name);
    /// Starts an application (a new pid each time; two copies may run). With `activates` it
    /// comes to the front and an activation notification is posted. Unknown bundle ids run
    /// under the bundle id as name.
    RunningApplication launch(const std::string& bundleID, bool activates = true);
    /// Starts an application that is not installed, with any policy and an optional bundle id.
    RunningApplication launchUnlisted(std::optional<std::string> bundleID,
                                      std::optional<std::string> name, ActivationPolicy policy,
                                      bool activates);
    /// Brings the first running copy of `bundleID` to the front (launching it when needed).
    void activateBundle(const std::string& bundleID);
    /// Nothing in front; no notification.
    void clearFrontmost();
    /// Posts an activation notification that carries no application (observers then have to
    /// ask for the front application themselves).
    void postActivationWithoutApplication();

    /// The focused element's text and caret (UTF-16 units) of the first running copy of
    /// `bundleID`; "" and 0 when it is not running.
    std::string text(const std::string& bundleID) const;
    std::size_t caret(const std::string& bundleID) const;
    /// Replaces the element's text; the caret goes to `caretUnits`, or to the end when absent.
    void setText(const std::string& bundleID, const std::string& text,
                 std::optional<std::size_t> caretUnits = std::nullopt);
    /// The user's pointer on the front application's focused element: a press of `button` (1
    /// left, 2 middle, 3 right) puts its caret at `caretUnits` (at most the end), and the middle
    /// button pastes `primarySelection` there, as X11's middle click does. The press reaches
    /// the global monitors of `monitors` (when given) as its mouse-down. Call it on the main
    /// queue, where monitors are delivered to.
    void click(int button, std::size_t caretUnits, const std::string& primarySelection = "",
               SimulatedKeyEventMonitors* monitors = nullptr);
    /// While false, reads of the focused element's text fail, as for an application that does
    /// not expose it (default true).
    void setFocusedTextReadable(bool readable);
    /// The element's text at every Return, in order.
    std::vector<std::string> submits(const std::string& bundleID) const;
    /// Returns received by any application.
    int returnPresses() const;

    std::vector<PostedKeyEvent> postedEvents() const;
    void clearPostedEvents();

    /// The front application `bundleID` pastes with `key`; with `PasteKey::none` Command-V
    /// pastes nothing there.
    void setPasteKey(const std::string& bundleID, PasteKey key);

    void setTrusted(bool trusted);
    int trustPrompts() const;

    /// The next `count` key-event creations fail (negative: all of them until reset with 0).
    void failEventCreation(int count);
    void failEventSourceCreation(bool fail);
    /// Pasteboard writes (setString) fail while set.
    void failPasteboardWrites(bool fail);

    /// Answers recorded scripts; default succeeds with empty output.
    void setScriptAnswer(std::function<AppleScriptResult(const std::string& source)> answer);
    std::vector<std::string> scripts() const;

    /// Gives the first running copy of `bundleID` these windows, front to back; the first is
    /// focused and main. Nothing when it is not running.
    void setWindows(const std::string& bundleID, std::vector<std::string> titles);
    /// The window titles of the first running copy of `bundleID`, front to back.
    std::vector<std::string> windowsOf(const std::string& bundleID) const;
    /// Titles of the windows raised, in order.
    std::vector<std::string> raisedWindows() const;

    /// When set, `openApplication` reports this error instead of launching.
    void failOpenApplication(std::optional<std::string> error);
    /// Pids that were asked to terminate, in order.
    std::vector<int> terminateRequests() const;

private:
    struct TextElement {
        std::u16string text;
        std::size_t caret = 0;  // UTF-16 units
        std::vector<std::string> submits;
    };
    struct Running {
        RunningApplication app;
        TextElement element;
        std::vector<std::string> windows;  // front to back; the first is focused and main
    };

    Running* findRunningLocked(int pid);
    const Running* findFirstLocked(const std::string& bundleID) const;
    Running* findFirstLocked(const std::string& bundleID);
    RunningApplication startLocked(std::optional<std::string> bundleID, std::optional<std::string> name,
                                   std::optional<std::filesystem::path> url, ActivationPolicy policy);
    void deliverLocked(const KeyEvent& event, Running& target);
    /// In bounded retention, drops the oldest entries beyond `kKeptRecords`.
    template <typename T>
    void boundLocked(std::vector<T>& records) const;
    /// In bounded retention, drops the field text before the last `kKeptFieldUnits` units.
    void boundLocked(TextElement& element) const;
    void notifyActivation(std::optional<RunningApplication> app);

    mutable std::mutex lock;
    AppleScriptHost* scriptHost = nullptr;
    const DesktopRetention retention;
    std::map<std::string, InstalledApplication> installed;
    std::vector<Running> running;
    std::optional<int> frontPid;
    int nextPid = 500;
    std::map<ObserverId, ActivationObserver> observers;
    ObserverId nextObserverId = 1;

    struct Item {
        std::string type;
        std::string value;
    };
    std::vector<Item> items;
    std::int64_t pasteboardChangeCount = 0;
    bool pasteboardWritesFail = false;

    std::vector<PostedKeyEvent> posted;
    std::map<std::string, PasteKey> pasteKeys;
    int eventCreationFailures = 0;
    bool eventSourceFails = false;
    int returns = 0;

    bool trusted = true;
    int prompts = 0;
    bool textReadable = true;

    std::function<AppleScriptResult(const std::string&)> scriptAnswer;
    std::vector<std::string> recordedScripts;

    std::vector<std::string> raised;

    std::optional<std::string> openError;
    std::vector<int> terminations;
};

}  // namespace qor::platform
