#pragma once

#include "settings_window/settings_section.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QRadioButton;
class QScrollArea;
class QWidget;

namespace qor {

namespace ui {
class Window;
}
class DictationCore;
class LaunchAtLoginApplier;
class SettingsPane;
class SettingsSidebarItemView;
class SettingsSidebarView;
class SettingsSwitch;
enum class EngineType;
struct Settings;

/// The controls whose values the controller's reload sets itself. Each stays null until the
/// pane that owns it (see settings_pane.h) builds it; every use checks.
/// Queue: main.
struct SettingsControls {
    // General pane.
    QComboBox* enginePopup = nullptr;     // items in `SettingsPanelModel::engineOrder()` order
    QComboBox* languagePopup = nullptr;   // items in `SettingsPanelModel::languageOrder()` order
    SettingsSwitch* launchSwitch = nullptr;
    SettingsSwitch* voiceArchiveSwitch = nullptr;
    QLabel* appLangValueLabel = nullptr;
    QLabel* versionValueLabel = nullptr;
    // Input pane.
    std::vector<QRadioButton*> triggerRadios;  // in `SettingsPanelModel::triggerOrder` order
    QLabel* pttKeyLabel = nullptr;
    QLineEdit* callWordField = nullptr;
    QLineEdit* stopWordField = nullptr;
    QLineEdit* callTimeoutField = nullptr;
    QLineEdit* wakeWordField = nullptr;
    QComboBox* inputModePopup = nullptr;    // `inputModeOrder`
    QComboBox* speedPopup = nullptr;        // `speedOrder`
    QComboBox* enterPopup = nullptr;        // `enterPresets`, then the custom entry
    QLineEdit* enterCustomField = nullptr;
    QComboBox* sensPopup = nullptr;         // `sensitivityOrder()`
    QComboBox* speedPresetPopup = nullptr;  // `speedPresetOrder`
    // Vocabulary pane: the editor's hint label, shown only for the engines without vocabulary.
    QWidget* vocabHintLabel = nullptr;
    // Cloud pane.
    QLineEdit* cloudURLField = nullptr;
    QLineEdit* cloudModelField = nullptr;  // the line edit of the model combo box
};

/// The layout self-check of the window: problems (failures) and notes (views of undetermined
/// placement that are within the normal range).
struct SettingsChromeIssues {
    std::vector<std::string> problems;
    std::vector<std::string> notes;
};

/// The one object behind the settings window: builds it on the first `show()`, shows one pane
/// at a time beside the sidebar, fits the window height to the pane, and reloads every control
/// from the dictation core's current settings. It owns no settings: every control reads
/// `dictationCore().settings()`, and every change goes through a setter of the core followed by
/// `notifyChanged()` (which lets the application refresh its menu). Panes are built by
/// `SettingsPane`s (settings_pane.h) and assembled from the form-row kit.
/// Reload rules: `show()` reloads with `force` (every field rewritten); the window becoming key
/// reloads without it, which keeps text the user has typed but not committed (the edit guard
/// `fillEditable`).
/// Created once by the application (or the harness) and kept for the run; the window is kept
/// when closed. Queue: main. Only the login-item read and apply run elsewhere (inside
/// `LaunchAtLoginApplier`), with their reports back on main.
class SettingsWindowController final {
public:
    using PaneMaker = std::function<std::unique_ptr<SettingsPane>(SettingsSection, SettingsWindowController&)>;

    /// What the application leaves at its default; tests replace it.
    struct Options {
        /// Default: an applier on "com.velmora.qor.launch-at-login" with the system login item.
        std::shared_ptr<LaunchAtLoginApplier> launchApplier;
        /// Default: `makeSettingsPane`.
        PaneMaker makePane;
    };

    explicit SettingsWindowController(std::shared_ptr<DictationCore> dictation, Options options = {});
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    DictationCore& dictationCore() const { return *core; }

    // Action closures, set by the application right after creation; the controller only calls them.
    std::function<void()> onChanged;
    std::function<void(EngineType)> onSelectEngine;
    std::function<void(const std::string& code)> onSelectLanguage;
    std::function<void()> onRecordPTT;
    std::function<void()> onTestMic;
    std::function<void()> onOpenPermissions;
    std::function<void()> onCheckUpdates;
    std::function<void()> onShowAbout;

    /// Brings the window up: a regular activation policy first (then once more from the main
    /// queue), the window built on the first call, every control reloaded with `force`, the
    /// height fitted to the current pane, centred, in front. Logs "설정 창 표시: …".
    void show();
    /// Sets every control of every pane from one copy of the current settings. Nothing while
    /// the window is not built.
    void reloadFromSettings(bool force);
    /// After a finished engine switch: clears `cloudSwitchInFlight`, selects the engine, the
    /// input mode and the vocabulary hint, then lets every pane follow (`engineDidChange`).
    void reloadEngineControls();
    /// After a language change: the command word, unless the user is editing it.
    void reloadWakeWordControl();
    void reloadInputModeControl();
    void reloadSpeedPresetControl();
    /// The input mode is shown as batch and locked while the cloud engine is active or a switch
    /// to it is under way.
    bool cloudBatchOnly() const;
    /// Set by the Cloud pane when it asks for the cloud engine; cleared by `reloadEngineControls`.
    bool cloudSwitchInFlight = false;

    /// The edit guard: writes `text` into the field and makes it the baseline, unless `force`
    /// is false and the field's text differs from its baseline (the user is editing it).
    /// A field never written has no baseline and is always written.
    void fillEditable(QLineEdit* field, const std::string& text, bool force);
    /// The field's current text counts as loaded (after it was committed to the settings).
    void noteFieldBaseline(QLineEdit* field);
    /// Runs `commit` when editing of the field ends, then records its text as the baseline.
    void commitOnEditingEnd(QLineEdit* field, std::function<void()> commit);
    /// Whether a text editor of the window has the keyboard.
    bool isEditingText() const;
    /// Calls `onChanged`.
    void notifyChanged();

    /// The launch switch's action: stores the flag, asks the applier for the login item, and
    /// when the system's effective state differs, shows and stores the real state with a log
    /// line. Only the newest request reports.
    void launchToggled(bool requested);

    // Window delegate.
    void windowDidBecomeKey();
    /// The activation policy goes back to accessory; the panes commit what closing commits.
    void windowWillClose();

    // Chrome and layout.
    static constexpr int kWindowWidth = 720;
    static constexpr int kWindowHeight = 540;
    static constexpr int kFillSectionHeight = 640;
    static constexpr int kSidebarWidth = 190;
    /// Builds the window with the sidebar, the divider, the content pane and every pane, once.
    void buildWindow();
    /// Makes a section current: its container alone visible, the title, the sidebar selection,
    /// the fitted height, scrolled to its top. Nothing for a section without a container; before
    /// the window is built (a first show waits for the activation policy), the section it opens on.
    void showSection(SettingsSection section);
    /// The content height for a section: 640 for the panes that fill the height, else the
    /// chrome plus the measured pane, at least 540 and at most what the screen allows; the top
    /// edge stays, the frame is kept on the screen; a change of 0.5 point or less does nothing.
    void fitWindowHeight(SettingsSection section, bool animate);
    /// `fitWindowHeight(currentSection)` while the window is visible.
    void refitWindowHeight(bool animate);
    /// Everything around the pane (title, margins): root height minus section-host height.
    double sectionChromeHeight() const;
    /// The fitting height of a scrolled pane's document; 0 for the panes that fill the height.
    double measuredSectionHeight(SettingsSection section) const;
    /// The screen's visible height minus 40 (500 without any screen), minus the title bar.
    double maxWindowContentHeight() const;
    /// The window's layout self-check (see `SettingsChromeIssues`).
    SettingsChromeIssues chromeIssues() const;
    /// Lays out a widget's subtree now, also while it is hidden.
    static void layoutSubtree(QWidget* root);
    /// Marks a widget and all its descendants for repainting.
    static void invalidateSettingsSubtree(QWidget* view);

    // Sidebar.
    void refreshSidebarSelection();
    /// Moves the selection by `delta` rows, skipping captions; nothing at either end.
    void moveSidebarSelection(int delta);

    // What the window is made of (null before `buildWindow`).
    ui::Window* window() const { return windowView.get(); }
    QWidget* hostView() const { return root; }
    QLabel* sectionTitleLabel() const { return titleLabel; }
    QWidget* sectionHost() const { return host; }
    SettingsSidebarView* sidebarView() const { return sidebar; }
    const std::map<SettingsSection, SettingsSidebarItemView*>& sidebarItems() const { return sidebarEntries; }
    const std::map<SettingsSection, QWidget*>& sectionViews() const { return paneBodies; }
    const std::map<SettingsSection, QWidget*>& sectionContainers() const { return containers; }
    SettingsSection currentSection() const { return shownSection; }
    SettingsPane* pane(SettingsSection section) const;

    /// The controls the reload sets; panes fill them when they build.
    SettingsControls controls;

private:
    QWidget* buildSidebar();
    QWidget* buildContentPane();
    void buildSectionContainers();
    QScrollArea* makeScrollContainer(QWidget* body);
    void reconcileLaunchAtLogin();
    void applyVocabHintVisibility(EngineType engine);
    std::string displayWakeWord() const;

    const std::shared_ptr<DictationCore> core;  // shared with the application
    std::shared_ptr<LaunchAtLoginApplier> launchApplier;
    PaneMaker makePane;
    std::map<SettingsSection, std::unique_ptr<SettingsPane>> panes;

    std::unique_ptr<ui::Window> windowView;
    std::unique_ptr<QObject> activationWatcher;  // reports the window becoming key
    QWidget* root = nullptr;                        // child of the window
    QLabel* titleLabel = nullptr;                   // child of the window
    QWidget* host = nullptr;                        // child of the window
    SettingsSidebarView* sidebar = nullptr;         // child of the window
    std::map<SettingsSection, SettingsSidebarItemView*> sidebarEntries;
    std::map<SettingsSection, QWidget*> paneBodies;
    std::map<SettingsSection, QWidget*> containers;
    SettingsSection shownSection = SettingsSection::general;

    /// The text the window last wrote into each editable field.
    std::map<const QLineEdit*, std::string> loadedFieldText;
    /// Bumped by every launch toggle: a login-item read taken before it is stale.
    std::uint64_t launchGeneration = 0;

    std::shared_ptr<void> lifetime;  // weakly held by posted work; reset first in the destructor
};

}  // namespace qor
