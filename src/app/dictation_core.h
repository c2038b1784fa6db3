#pragma once

#include "audio/mic_warning.h"
#include "dictation/app_status.h"
#include "dictation/engines/engine_type.h"
#include "dictation/ptt_hotkey.h"
#include "output/user_dictionary.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

struct Command;
struct Settings;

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
};

/// What the shell uses of the dictation core: its settings, its life cycle, the pipeline state
/// tests, the setters behind the menu and push-to-talk, and its callbacks. The application
/// wires the real core behind it; tests wire a recording fake.
/// Queue: main for everything except the three state tests, which any queue may ask.
class DictationCore {
public:
    virtual ~DictationCore() = default;

    /// A copy of the core's current settings (changed only through the setters).
    virtual Settings settings() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

    virtual bool isPipelineIdle() const = 0;
    virtual bool isUtteranceOpen() const = 0;
    virtual bool isQuiescent(double seconds) const = 0;

    virtual void setLanguage(const std::string& code) = 0;
    virtual void setInputDevice(const std::optional<std::string>& uid) = 0;
    virtual void setFallbackInputDevice(const std::optional<std::string>& uid) = 0;
    virtual void setAutoEnterDelay(double seconds) = 0;
    virtual void setAutoEnterForApp(const std::string& bundleID, bool on) = 0;
    virtual void setUserDictionary(const std::map<std::string, std::string>& entries) = 0;
    virtual void setPTTHotkey(const PTTHotkey& hotkey) = 0;
    virtual PTTHotkey pttHotkey() const = 0;
    virtual void pttDown() = 0;
    virtual void pttUp() = 0;
    virtual void switchEngine(EngineType engine) = 0;
    virtual void markEngineManuallyChosen() = 0;
    virtual bool shouldSuggestWhisper(const std::string& language) const = 0;
    virtual void markEngineHintShown(const std::string& language) = 0;
    /// Records about 2 s and reports on the main queue; nothing when no capture runs.
    virtual void testMicrophone(std::function<void(std::optional<MicTestReading>)> completion) = 0;
    /// The localised name of a sensitivity preset key (the medium preset for an unknown key).
    virtual std::string sensitivityLabel(const std::string& key) const = 0;
    /// The microphone used in place of the pinned one; empty when none.
    virtual std::string fallbackDeviceName() const = 0;
    /// Why no engine can transcribe (the user-readable cause); none while one is ready or loading.
    virtual std::optional<std::string> engineProblem() const = 0;
    /// Whether this run began without a settings file (its defaults came from the host).
    virtual bool isFirstStart() const = 0;

    /// Installs the core's callbacks (once, at launch).
    virtual void installCallbacks(CoreCallbacks callbacks) = 0;
    /// Installs the recent-phrase history's change callback (newest first, on the main queue).
    virtual void setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) = 0;
};

}  // namespace qor
