#pragma once

#include "agent/agent_claude_install.h"
#include "settings_window/settings_pane.h"
#include "tts/tts_engine.h"
#include "tts/tts_voice_list.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QSlider;

namespace qor {

class AgentBridge;
class AgentClaudeLink;
class SettingsSwitch;
class TTSModelStore;
class VoiceSummaryControls;

/// What the Agent pane reaches outside the window. Every member left empty takes the
/// application's own: the process-wide bridge, plug-in link and model store, the CLI's plug-in
/// removal, the installed font families, a folder panel, the scrap file, and the bridge's
/// answer cards.
struct AgentPaneServices {
    AgentBridge* bridge = nullptr;
    AgentClaudeLink* link = nullptr;
    TTSModelStore* models = nullptr;
    /// Runs on a global queue.
    std::function<std::optional<InstallError>()> disconnect;
    std::function<std::vector<std::string>()> fontFamilies;
    /// The folder the user chose starting in `start`; none when cancelled.
    std::function<std::optional<std::string>(const std::string& start)> chooseFolder;
    /// Removes every scrap.
    std::function<void()> clearScraps;
    /// The card style in the agent settings changed: restyle the open cards now.
    std::function<void()> applyCardStyle;
};

/// The Agent pane: the voice bridge to coding agents, its spoken notices and their voice, the
/// spoken-summary instruction and attention phrase, answer cards and their look, replies from
/// cards, scraps, spoken permission answers, the Claude Code plug-in link and the Codex voice
/// command with its folder. It reads the agent settings from the bridge and writes every change
/// as a whole record through `AgentBridge::apply`; a handler changes only the field its control
/// stands for, so a stored value that a menu shows as its fallback item stays until the user
/// picks that menu. It never calls the dictation core.
/// Queue: main. The plug-in removal runs on a global queue of user-initiated quality of
/// service and reports back on main; the link and model store call back on main, through
/// callbacks that hold the pane weakly.
class AgentSettingsPane final : public SettingsPane {
public:
    explicit AgentSettingsPane(SettingsWindowController& controller, AgentPaneServices services = {});
    ~AgentSettingsPane() override;

    QWidget* build() override;
    void reload(const Settings&, bool) override { reload(); }
    /// Every control from the current agent settings and link status.
    void reload();

    // Actions (`sender` is the control that changed; the fields of the other controls keep their
    // stored values).
    void changed(const QObject* sender);
    void styleChanged(const QObject* sender);
    void clearScraps();
    void chooseFolder();
    void connect();
    void disconnect();

    // Voice controls.
    /// The voice menu from the system voices and the model store, and the three buttons.
    void reloadVoices();
    void voiceChanged();
    void previewVoice();
    void modelButtonPressed();
    void rescanVoices();
    /// Tells the user that the model of `spec` cannot be downloaded here (a modal alert).
    void explainNoDownload(const TTSModelSpec& spec);

    // The attention phrase and the sample sentence.
    void reloadPhrases();
    void phraseChanged();
    void resetPhrases();
    /// The sample the voice preview speaks: the sample line as a finished turn of "Velmora"
    /// would be spoken under the stored summary settings.
    std::string previewSentence() const;

    SettingsSwitch* enableSwitch = nullptr;
    SettingsSwitch* announceSwitch = nullptr;
    SettingsSwitch* permSwitch = nullptr;
    SettingsSwitch* codexSwitch = nullptr;
    SettingsSwitch* cardSwitch = nullptr;
    QComboBox* autoClosePopup = nullptr;
    SettingsSwitch* replySwitch = nullptr;
    QComboBox* replyWaitPopup = nullptr;
    SettingsSwitch* hoverSwitch = nullptr;
    SettingsSwitch* quickSwitch = nullptr;
    SettingsSwitch* terminalSwitch = nullptr;
    SettingsSwitch* scrapSwitch = nullptr;
    QPushButton* scrapClearButton = nullptr;
    QComboBox* timeoutPopup = nullptr;
    QComboBox* voicePopup = nullptr;
    QComboBox* fontPopup = nullptr;
    QComboBox* sizePopup = nullptr;
    QComboBox* linePopup = nullptr;
    QComboBox* themePopup = nullptr;
    QSlider* opacitySlider = nullptr;
    std::vector<std::optional<std::string>> fontValues;
    std::vector<TTSListEntry> voiceEntries;
    QPushButton* previewButton = nullptr;
    QPushButton* modelButton = nullptr;
    QPushButton* rescanButton = nullptr;
    std::optional<std::pair<TTSEngineKind, TTSVoiceList::Action>> modelAction;
    /// Under the model buttons: why no download is offered, shown while the chosen model voice
    /// needs one that this build cannot make.
    QLabel* modelNoteLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* resultLabel = nullptr;
    QLabel* folderLabel = nullptr;
    QPushButton* chooseFolderButton = nullptr;
    QPushButton* connectButton = nullptr;
    QPushButton* disconnectButton = nullptr;
    QLineEdit* needsField = nullptr;
    QPushButton* phraseResetButton = nullptr;
    std::unique_ptr<VoiceSummaryControls> summary;
    bool busy = false;  // a connect or disconnect runs

private:
    QWidget* buildMainCard();
    void buildCardLookControls();
    void runInBackground(std::string label, std::function<std::optional<InstallError>()> work);
    bool confirmDownload(const TTSModelSpec& spec);
    void save(const std::string& choice);
    void showResult(const std::string& text, bool failed);

    SettingsWindowController& controller;
    AgentBridge& bridge;
    AgentClaudeLink& link;
    TTSModelStore& models;
    AgentPaneServices services;
    std::shared_ptr<void> lifetime;  // held weakly by callbacks and background work; reset first
};

}  // namespace qor
