#pragma once

#include "dictation/dictation_core.h"
#include "app/shell_seams.h"
#include "app/software_updater.h"
#include "platform/asr_runtime/whisper_model_files.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qor {

namespace platform {
class RepeatingTimer;
struct MonitoredKeyEvent;
}  // namespace platform
namespace ui {
class Menu;
class MenuItem;
class StatusItem;
struct StatusImageView;
}  // namespace ui
class PermissionOnboardingController;

/// The menu-bar application: owns the status item and its menu, the permission window, the
/// update hook and the push-to-talk monitors, wires the dictation core's callbacks to them at
/// launch, starts the core once the microphone may be used and stops it at the end.
/// Queue: main. Every callback it installs holds it through a lifetime token and does nothing
/// once it is gone.
class AppDelegate final {
public:
    struct Options {
        ShellLinks links;
        StandardUpdaterController::Actions updater;
        /// Ends the application's loop (the Qt application's quit unless a test replaces it).
        std::function<void()> terminate;
    };

    /// `core` (not owned) must outlive the delegate.
    AppDelegate(DictationCore& core, Options options);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // ---- Life cycle ----
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void quit();
    void showSettingsWindow();
    /// The settings window on its Cloud pane: the engine menu's cloud item.
    void showCloudSettings();
    void showPermissionOnboarding();
    void showAbout();
    void performAutoAction(MicWarning warning);
    void openMicrophoneSettings();
    void openAccessibilitySettings();
    void openSoundInputSettings();
    /// The About box's informative text for the current settings.
    std::string aboutText() const;

    // ---- Menu ----
    void setupMenu();
    void showStatusButtonInSteps();
    void menuNeedsUpdate();
    void syncMenusFromSettings();
    void updateRecent(const std::vector<std::string>& phrases);
    void applyLanguageSelection(const std::string& code);
    void testMic();
    void buildDeviceMenu();
    void refreshEnterChecks();
    void refreshEnterAppItem();
    void refreshAnswersMenu();
    void editEnterCustom();
    void makeReplacementRule(const std::string& represented);
    void copyRecent(const std::string& represented);
    /// Parses a custom auto-Enter text ("2,5" reads 2.5); nothing unless finite and in 0 … 10.
    static std::optional<double> parseCustomDelay(const std::string& text);

    // ---- Status display ----
    void updateStatus(AppStatus status);
    void renderStatus();
    void setWarning(MicWarning warning, bool active);
    std::optional<MicWarning> highestWarning() const;
    std::string warningLabel(MicWarning warning) const;
    void warningClicked();
    void updateEngineChecks(EngineType engine);
    void flashCommand(const Command& command);
    /// "⚠️" and the command's name: it was recognised but could not act.
    void flashCommandFailed(const Command& command);
    void previewCommandFlash(const Command& command);
    void revertPreviewFlash();
    void flashUnrecognized();
    void flashDictAdd(UserDictionary::VoiceEntryCheck check, const std::string& from, const std::string& to);
    void setMicRankBadge(std::optional<int> rank);
    static QImage rankBadgeImage(const std::string& glyph, double size);
    static QImage makeBadgedLogo(const QImage& logo);
    void startEarAnimation();
    void stopEarAnimation();
    bool isExcludedAppFrontmost() const;
    /// At start, when the keychain keeps keys in memory only and a key is in use (the cloud
    /// engine or polishing): one log line and a notification saying they last this run only.
    void noteMemoryOnlyKeys();
    /// A take the engine could not transcribe: the status line shows the cause until the next
    /// take begins, and a notification says it once.
    void showTakeFailed(const std::string& cause);
    /// Once, on a first start on the cloud engine without a key: what dictation needs (a
    /// server's address and key) and a button to the Cloud pane.
    void showFirstStartCloudNotice();
    /// A first start on the on-device Whisper engine: once, which model is being downloaded, its
    /// size and the folder it is kept in (nothing when the cache already holds it).
    void showFirstStartWhisperNotice();
    /// The Whisper model file the engine of `settings` fetches from the model hub when it loads
    /// (Whisper chosen, its runtime there, the file not in the hub cache); nothing otherwise.
    static std::optional<platform::WhisperModelFile> whisperModelToFetch(const Settings& settings);
    /// A silent notification, when the desktop has a centre and the user allows it.
    static void postNotice(const std::string& identifier, const std::string& title, const std::string& body);

    // ---- Push-to-talk ----
    void setupPTTMonitor();
    void handlePTTEvent(const platform::MonitoredKeyEvent& event);
    void recordPTTKey();
    void holdQuickReply(bool held);

    // ---- Update hook ----
    void startUpdater();
    void refreshUpdateBadge();
    void handleUpdateFound(const std::string& display, const std::string& build);
    void handleUpdateCleared();
    void armIdleAutoInstall(const std::string& display);

    // ---- State, read by tests ----
    ui::StatusItem* statusItem() const { return statusButton.get(); }
    ui::Menu* statusMenu() const { return menu.get(); }
    ui::MenuItem* statusMenuItem() const { return statusLine; }
    /// The line under the status line that keeps "Engine not ready" in sight while the status
    /// line shows something else (a microphone warning, a take); hidden otherwise.
    ui::MenuItem* engineProblemMenuItem() const { return engineProblemLine; }
    ui::Menu* engineSubmenu() const { return engineMenu; }
    ui::Menu* recentSubmenu() const { return recentMenu; }
    ui::MenuItem* answersMenuItem() const { return answersItem; }
    ui::Menu* deviceSubmenu() const { return deviceMenu; }
    ui::MenuItem* enterCustomItem() const { return customEnterItem; }
    ui::MenuItem* enterAppItem() const { return appEnterItem; }
    ui::MenuItem* updateHighlightItem() const { return updateItem; }
    PermissionOnboardingController& permissionController() const { return *permissions; }
    UpdaterLoggerDelegate& updaterLogger() { return updaterDelegate; }
    StandardUpdaterController* updaterController() const { return updater.get(); }
    const std::vector<std::pair<double, std::string>>& enterOptions() const { return enterChoices; }
    bool isCoordinatorStarted() const { return coordinatorStarted; }
    bool hasMicWatchdog() const { return micWatchdog != nullptr; }
    bool hasIdleInstallTimer() const { return idleInstallTimer != nullptr; }
    bool isEarAnimating() const { return earTimer != nullptr; }
    bool isUpdateBadgeVisible() const { return updateBadgeVisible; }
    bool hasSettingsWindow() const { return settingsWindowController != nullptr; }
    const std::optional<std::string>& flashEmoji() const { return commandFlashEmoji; }
    const std::optional<std::string>& takeFailureCause() const { return takeFailure; }
    bool isFlashPreview() const { return flashIsPreview; }
    const QImage& logo() const { return baseLogo; }
    const QImage& logoWithBadge() const { return badgedLogo; }
    const std::vector<QImage>& animationFrames() const { return earFrames; }
    /// Tests: replaces the bundle images (logo and animation frames) before `setupMenu`.
    void setImagesForTesting(QImage logo, std::vector<QImage> frames);

    static constexpr double kCommandFlashDuration = 1.7;
    static constexpr double kMicWatchdogIntervalSec = 2.0;
    static constexpr double kIdleInstallIntervalSec = 120.0;
    static constexpr double kIdleInstallQuietSec = 600.0;
    static constexpr double kEarFrameIntervalSec = 0.1;

private:
    void installEditMenu();
    /// Makes the settings window controller once; false when this build has none.
    bool makeSettingsWindowIfNeeded();
    /// The engine's own state in the menu: the extra status line and the engine submenu's note.
    void applyEngineProblem(const std::optional<std::string>& problem, bool statusLineSaysIt);
    void startCoordinatorOnce();
    void setupPermissionsAtStartup();
    void startMicWatchdogIfNeeded();
    void promptAccessibilityTrust();
    /// Whether typing is allowed in a dialog the desktop shows when asked (its portal's), not in
    /// its settings: a refusal is then asked again, and no settings pane is opened.
    static bool typingIsAllowedInADialog();
    /// Has the desktop ask again for typing it was refused; `why` names the occasion in the log.
    void askToAllowTypingAgain(const char* why);
    void maybeSuggestWhisperEngine(const std::string& code);
    /// `renderStatus` without the open-menu refresh: the title, tooltip and status line.
    void applyStatus();
    void startFlash(std::string glyph, bool timed);
    void showFlashText(const std::string& text);
    void loadImages();
    /// Runs `body` on the main queue after `delaySec`, unless the delegate is gone by then.
    void afterDelay(double delaySec, std::function<void()> body);
    std::function<void()> weakly(std::function<void()> body) const;

    DictationCore& core;
    ShellLinks links;
    std::function<void()> terminate;

    std::unique_ptr<ui::StatusItem> statusButton;
    std::unique_ptr<ui::Menu> menu;
    std::unique_ptr<ui::Menu> mainMenu;  // the application menu with the edit items
    ui::MenuItem* statusLine = nullptr;   // items and submenus below are owned by `menu`
    ui::MenuItem* engineProblemLine = nullptr;
    ui::Menu* engineMenu = nullptr;
    ui::MenuItem* engineMenuProblemSeparator = nullptr;
    ui::MenuItem* engineMenuProblem = nullptr;
    ui::Menu* recentMenu = nullptr;
    ui::MenuItem* answersItem = nullptr;
    UpdaterLoggerDelegate updaterDelegate;
    std::unique_ptr<StandardUpdaterController> updater;
    StandardUpdaterController::Actions updaterActions;
    std::optional<std::string> pendingUpdateDisplay;
    std::optional<std::string> pendingUpdateBuild;
    bool updateBadgeVisible = false;
    ui::StatusImageView* micRankLabel = nullptr;  // owned by the status item
    QImage baseLogo;
    QImage badgedLogo;
    std::vector<QImage> earFrames;
    bool imagesInjected = false;
    std::unique_ptr<platform::RepeatingTimer> earTimer;
    std::size_t earIndex = 0;
    ui::MenuItem* updateItem = nullptr;
    ui::MenuItem* updateSeparator = nullptr;
    std::map<EngineType, ui::MenuItem*> engineItems;
    std::vector<ui::MenuItem*> langItems;
    std::vector<ui::MenuItem*> enterItems;
    ui::MenuItem* appEnterItem = nullptr;
    ui::MenuItem* customEnterItem = nullptr;
    bool callwordSessionActive = false;
    bool agentWaiting = false;
    std::optional<std::uint64_t> pttGlobalMonitor;
    std::optional<std::uint64_t> pttLocalMonitor;
    ui::Menu* deviceMenu = nullptr;
    AppStatus lastStatus = AppStatus::loading;
    std::optional<int> loadProgressPct;
    std::optional<std::string> commandFlashEmoji;
    std::optional<std::string> takeFailure;  // the last take's cause, until the next take begins
    std::uint64_t flashGen = 0;
    bool flashIsPreview = false;
    std::set<MicWarning> activeWarnings;
    std::set<MicWarning> autoHandledWarnings;
    const std::vector<MicWarning> warningPriority = {MicWarning::micPermission, MicWarning::accessibility,
                                                     MicWarning::audioFailure, MicWarning::silence,
                                                     MicWarning::pinnedFallback};
    std::unique_ptr<PermissionOnboardingController> permissions;
    std::unique_ptr<SettingsWindowLink> settingsWindowController;
    bool coordinatorStarted = false;
    std::unique_ptr<platform::RepeatingTimer> micWatchdog;
    std::vector<std::pair<double, std::string>> enterChoices;
    std::unique_ptr<platform::RepeatingTimer> idleInstallTimer;

    std::shared_ptr<void> lifetime;  // reset first in the destructor; callbacks hold it weakly
};

}  // namespace qor
