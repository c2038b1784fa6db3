#pragma once

#include "audio/mic_warning.h"
#include "dictation/app_status.h"
#include "dictation/coordinator_services.h"
#include "dictation/engines/engine_type.h"
#include "dictation/input_trigger.h"
#include "dictation/preview_sink.h"
#include "dictation/ptt_hotkey.h"
#include "output/user_dictionary.h"
#include "settings/nav_target.h"
#include "settings/preview_display_config.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class AgentGate;
class TextTyper;
struct Command;

/// The dictation core's callbacks that the shell installs once; the core calls each on the main
/// queue. An empty one is not called.
struct CoreCallbacks {
    std::function<void(AppStatus)> onStatus;
    std::function<void(EngineType)> onEngineChanged;
    std::function<void(double fraction, const std::string& label)> onLoadProgress;
    std::function<void(MicWarning, bool active)> onWarning;
    std::function<void(std::optional<int> rank)> onMicRank;
    std::function<void(const Command&)> onCommand;
    std::function<void(const Command&)> onCommandPreview;
    std::function<void()> onCommandPreviewRevert;
    std::function<void()> onCommandUnrecognized;
    /// After a command has run: whether it acted (the success or the failure flash).
    std::function<void(const Command&, bool acted)> onCommandResult;
    std::function<void(UserDictionary::VoiceEntryCheck, const std::string& from, const std::string& to)> onDictAddFeedback;
    std::function<void(bool open)> onSessionState;
    /// A take that could not be transcribed, with its cause in the interface language.
    std::function<void(const std::string& cause)> onTakeFailed;
};

/// A microphone test's reading: the RMS level and the recommended sensitivity key.
struct MicTestReading {
    float rms = 0;
    std::string sensitivityKey;
    bool operator==(const MicTestReading&) const = default;
};

/// The one face of the dictation core: what the application shell and the settings window use
/// of it (its settings and their setters, its life cycle, the pipeline state tests, push-to-talk,
/// engines, the agent gate and its callbacks). `create` makes the real core; shell tests wire a
/// recording fake.
/// Queue: main for everything except the three state tests, which any queue may ask.
class DictationCore {
public:
    virtual ~DictationCore() = default;

    /// The real core: loads the settings (the Whisper model of `modelOverride` applies to this
    /// run only) and wires `services`; opens nothing until `start`.
    static std::shared_ptr<DictationCore> create(std::optional<std::string> modelOverride = std::nullopt,
                                                 CoordinatorServices services = {});

    /// A copy of the core's current settings (changed only through the setters; any queue).
    virtual Settings settings() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

    virtual bool isPipelineIdle() const = 0;
    virtual bool isUtteranceOpen() const = 0;
    virtual bool isQuiescent(double seconds) const = 0;

    /// Installs the core's callbacks (once, at launch).
    virtual void installCallbacks(CoreCallbacks callbacks) = 0;
    /// Installs the recent-phrase history's change callback (newest first, on the main queue).
    virtual void setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) = 0;
    /// Told of every push-to-talk key set through `setPTTHotkey`, after it is saved.
    virtual void setOnPTTHotkeyChanged(std::function<void(const PTTHotkey&)> onChanged) = 0;
    /// The agent bridge; set once after launch, before `start` (none: no agent routing).
    virtual void setAgentGate(std::shared_ptr<AgentGate> gate) = 0;
    /// The application's one typer: the agent bridge types card replies with it too, so they
    /// never interleave with dictation. None from a core that types nothing.
    virtual std::shared_ptr<TextTyper> textTyper() const = 0;

    // Push-to-talk.
    virtual void setPTTHotkey(const PTTHotkey& hotkey) = 0;
    virtual PTTHotkey pttHotkey() const = 0;
    virtual void pttDown() = 0;
    virtual void pttUp() = 0;

    // Engines.
    virtual void switchEngine(EngineType engine) = 0;
    virtual void markEngineManuallyChosen() = 0;
    virtual bool shouldSuggestWhisper(std::string_view language) const = 0;
    virtual void markEngineHintShown(const std::string& language) = 0;
    virtual bool isCloudActive() const = 0;
    /// While the cloud engine is in use, makes it anew from the stored URL and model; false,
    /// doing nothing, while another engine is in use.
    virtual bool reloadCloudEngine() = 0;
    virtual void enableCloudEngine() = 0;
    virtual void disableCloudEngine() = 0;
    /// Why no engine can transcribe (the user-readable cause); none while one is ready or loading.
    virtual std::optional<std::string> engineProblem() const = 0;

    // The microphone.
    /// Records about 2 s and reports on the main queue; nullopt when no capture runs.
    virtual void testMicrophone(std::function<void(std::optional<MicTestReading>)> completion) = 0;
    /// The localised name of a sensitivity preset key (the medium preset for an unknown key).
    virtual std::string sensitivityLabel(const std::string& key) const = 0;
    /// The microphone used in place of the pinned one; empty when none.
    virtual std::string fallbackDeviceName() const = 0;
    /// Whether this run began without a settings file (its defaults came from the host).
    virtual bool isFirstStart() const = 0;
    /// The command word the settings window shows: the user's wake word, else the first wake
    /// word of the loaded commands.
    virtual std::string displayWakeWord() = 0;

    // Setters: each stores, saves the settings file, tells its component, logs.
    virtual void setLanguage(const std::string& language) = 0;
    virtual void setVocabulary(std::vector<std::string> words) = 0;
    virtual void setVadSilence(double seconds) = 0;
    /// The trimmed word, or nullopt (nothing saved) when it is empty.
    virtual std::optional<std::string> setWakeWord(const std::string& word) = 0;
    virtual void setAutoEnterDelay(double seconds) = 0;
    virtual void setAutoEnterForApp(const std::string& bundleID, bool on) = 0;
    virtual void setUserDictionary(UserDictionary::Map map) = 0;
    virtual void setExcludedApps(std::vector<std::string> bundleIDs) = 0;
    virtual void setInputDevice(std::optional<std::string> uid) = 0;
    virtual void setFallbackInputDevice(std::optional<std::string> uid) = 0;
    virtual void setOutputDevice(std::optional<std::string> uid) = 0;
    virtual void setSensitivity(const std::string& key) = 0;
    virtual void setKakaoNavBeta(bool on) = 0;
    virtual void setVoiceArchive(bool on) = 0;
    virtual void setLivePreview(bool on) = 0;
    virtual void setPreviewDisplay(std::optional<PreviewPosition> position, std::optional<PreviewScreenChoice> screen,
                                   std::optional<PreviewFontSize> fontSize,
                                   std::optional<PreviewTextContrastMode> textContrast,
                                   std::optional<PreviewOpacity> opacity) = 0;
    virtual void showPreviewSample(std::optional<PreviewWindowRect> window) = 0;
    virtual void setSpeedPreset(const std::string& key) = 0;
    virtual void saveNavTarget(std::optional<std::string> originalName, NavTarget target) = 0;
    virtual void setInputTrigger(InputTrigger trigger) = 0;
    virtual void setCallwordConfig(const std::string& callWord, const std::string& stopWord,
                                   double silenceTimeout) = 0;
    virtual void setRealtimeTyping(bool on) = 0;
    /// The base URL is stored only when the URL policy accepts it.
    virtual void setCloudConfig(const std::string& baseURL, const std::string& model) = 0;
    virtual void setPolishConfig(bool enabled, const std::string& preset, const std::string& customPrompt,
                                 const std::string& model, const std::string& baseURL) = 0;
    virtual void setLaunchAtLogin(bool on) = 0;
};

}  // namespace qor
