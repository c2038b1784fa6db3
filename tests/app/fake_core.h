/*
 * Stands in for the core in tests of code that talks to DictationCore. Many setters add a line to
 * the trace and copy their value into an in-memory Settings, which the getters read back; nothing
 * is saved to disk or put on a queue. Other answers are public fields that a test sets beforehand.
 * Callbacks handed in are stored and not called here, so a test fires them itself at the moment it
 * wants.
 */
#pragma once

#include "dictation/dictation_core.h"
#include "settings/settings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// A dictation core that keeps its settings in memory and records every call in `trace`
/// (shared with the other fakes of a test, so their order shows).
/// Queue: the test's thread.
class FakeCore final : public DictationCore {
public:
    // Without an argument the fake gets a trace of its own. The condition is evaluated before the
    // chosen branch, so the pointer is tested first and moved from afterwards.
    explicit FakeCore(std::shared_ptr<std::vector<std::string>> sharedTrace = nullptr)
        : trace(sharedTrace ? std::move(sharedTrace) : std::make_shared<std::vector<std::string>>()) {}

    // Returns a copy, so a snapshot taken earlier does not change with later setter calls.
    Settings settings() const override { return current; }
    void start() override { note("core.start"); ++starts; }
    void stop() override { note("core.stop"); }
    bool isPipelineIdle() const override { return pipelineIdle; }
    bool isUtteranceOpen() const override { return utteranceOpen; }
    bool isQuiescent(double seconds) const override {
        // Notes which span was asked about, then gives the same preset answer whatever the span
        // is.
        quiescentAsked.push_back(seconds);
        return quiescent;
    }
    void setLanguage(const std::string& code) override {
        note("setLanguage " + code);
        current.language = code;
    }
    void setInputDevice(std::optional<std::string> uid) override {
        // An absent uid is written out as a word, so it differs in the trace from an empty one:
        // std::nullopt gives "setInputDevice (default)".
        note("setInputDevice " + uid.value_or("(default)"));
        current.inputDeviceUID = uid;
    }
    void setFallbackInputDevice(std::optional<std::string> uid) override {
        note("setFallbackInputDevice " + uid.value_or("(none)"));
        current.inputDeviceFallbackUID = uid;
    }
    void setAutoEnterDelay(double seconds) override {
        // std::to_string prints six decimals, so 2.5 is traced as "setAutoEnterDelay 2.500000";
        // expected strings must be written that way.
        note("setAutoEnterDelay " + std::to_string(seconds));
        current.autoEnterDelay = seconds;
    }
    void setAutoEnterForApp(const std::string& bundleID, bool on) override {
        note("setAutoEnterForApp " + bundleID + (on ? " on" : " off"));
        // Switching off stores false under the bundle ID and does not erase the entry, so "off"
        // stays distinct from "never set".
        current.autoEnterPerApp[bundleID] = on;
    }
    void setUserDictionary(UserDictionary::Map entries) override {
        // The trace holds the number of entries; their content has to be checked in `current`.
        note("setUserDictionary " + std::to_string(entries.size()));
        current.userDictionary = entries;
    }
    void setPTTHotkey(const PTTHotkey& hotkey) override {
        // Key 61 without modifiers, used alone, is traced as "setPTTHotkey 61/0/modifierOnly". The
        // stored pttHotkeyChanged listener is not called from here: a test that needs the
        // notification calls it itself.
        note("setPTTHotkey " + std::to_string(hotkey.keyCode) + "/" + std::to_string(hotkey.modifiers) +
             (hotkey.isModifierOnly ? "/modifierOnly" : ""));
        current.pttKeyCode = hotkey.keyCode;
        current.pttModifiers = hotkey.modifiers;
        current.pttModifierOnly = hotkey.isModifierOnly;
    }
    PTTHotkey pttHotkey() const override {
        // Rebuilt from the three settings fields on each call, so a test may also change them
        // directly in `current`. The cast keeps the low 16 bits of the stored key code.
        return PTTHotkey{static_cast<std::uint16_t>(current.pttKeyCode), current.pttModifiers, current.pttModifierOnly};
    }
    void pttDown() override { note("pttDown"); }
    void pttUp() override { note("pttUp"); }
    void switchEngine(EngineType engine) override {
        note("switchEngine " + std::string(rawValue(engine)));
        // Kept as the engine's raw text, the form that isCloudActive compares.
        current.engineType = std::string(rawValue(engine));
    }
    void markEngineManuallyChosen() override { note("markEngineManuallyChosen"); }
    bool shouldSuggestWhisper(std::string_view language) const override {
        // Matches one language at a time. While the field is empty, as it starts, every non-empty
        // language gets false.
        return suggestWhisperFor == language;
    }
    void markEngineHintShown(const std::string& language) override { note("markEngineHintShown " + language); }
    void testMicrophone(std::function<void(std::optional<MicTestReading>)> completion) override {
        note("testMicrophone");
        // The test decides when the reading arrives by calling this. A second request replaces the
        // first completion without calling it.
        micTestCompletion = std::move(completion);
    }
    std::string sensitivityLabel(const std::string& key) const override { return "label:" + key; }
    std::string fallbackDeviceName() const override { return fallbackName; }
    std::optional<std::string> engineProblem() const override { return problem; }
    bool isFirstStart() const override { return firstStart; }
    void installCallbacks(CoreCallbacks installed) override {
        note("core.installCallbacks");
        callbacks = std::move(installed);
    }
    void setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) override {
        note("history.setOnChange");
        historyOnChange = std::move(onChange);
    }

    void setOnPTTHotkeyChanged(std::function<void(const PTTHotkey&)> onChanged) override {
        // Leaves no trace line, unlike installCallbacks and setHistoryOnChange.
        pttHotkeyChanged = std::move(onChanged);
    }
    void setAgentGate(std::shared_ptr<AgentGate> gate) override {
        note("setAgentGate");
        agentGate = std::move(gate);
    }
    // Always null, so code tested with this fake has to cope with having no typer.
    std::shared_ptr<TextTyper> textTyper() const override { return nullptr; }
    bool isCloudActive() const override { return current.engineType == "cloud"; }
    bool reloadCloudEngine() override {
        note("reloadCloudEngine");
        // Nothing is reloaded; the result just says whether the engine type in `current` is
        // "cloud".
        return isCloudActive();
    }
    // This and disableCloudEngine leave a trace line and nothing else: engineType stays as it was,
    // and so does the answer of isCloudActive.
    void enableCloudEngine() override { note("enableCloudEngine"); }
    void disableCloudEngine() override { note("disableCloudEngine"); }
    std::string displayWakeWord() override { return current.wakeWord; }
    void setVocabulary(std::vector<std::string> words) override {
        // The size must be read before the move below, which leaves `words` with unspecified
        // content. setExcludedApps relies on the same order.
        note("setVocabulary " + std::to_string(words.size()));
        current.vocabulary = std::move(words);
    }
    void setVadSilence(double seconds) override {
        note("setVadSilence " + std::to_string(seconds));
        current.vadSilence = seconds;
    }
    std::optional<std::string> setWakeWord(const std::string& word) override {
        note("setWakeWord " + word);
        // An empty word is refused: the attempt is in the trace, but the previous wake word stays
        // and the caller gets std::nullopt. Other words are accepted and returned unchanged.
        if (word.empty()) return std::nullopt;
        current.wakeWord = word;
        return word;
    }
    void setExcludedApps(std::vector<std::string> bundleIDs) override {
        note("setExcludedApps " + std::to_string(bundleIDs.size()));
        current.excludedApps = std::move(bundleIDs);
    }
    void setOutputDevice(std::optional<std::string> uid) override {
        note("setOutputDevice " + uid.value_or("(default)"));
        current.outputDeviceUID = std::move(uid);
    }
    // Recorded in the trace alone; no field of `current` changes.
    void setSensitivity(const std::string& key) override { note("setSensitivity " + key); }
    void setKakaoNavBeta(bool on) override {
        note(std::string("setKakaoNavBeta ") + (on ? "on" : "off"));
        current.kakaoNavBeta = on;
    }
    void setVoiceArchive(bool on) override {
        note(std::string("setVoiceArchive ") + (on ? "on" : "off"));
        current.voiceArchiveEnabled = on;
    }
    void setLivePreview(bool on) override {
        note(std::string("setLivePreview ") + (on ? "on" : "off"));
        current.livePreview = on;
    }
    void setPreviewDisplay(std::optional<PreviewPosition>, std::optional<PreviewScreenChoice>, std::optional<PreviewFontSize>,
                           std::optional<PreviewTextContrastMode>, std::optional<PreviewOpacity>) override {
        // The arguments are dropped, so a test can see that the call was made but not with which
        // values.
        note("setPreviewDisplay");
    }
    void showPreviewSample(std::optional<PreviewWindowRect>) override { note("showPreviewSample"); }
    void setSpeedPreset(const std::string& key) override {
        note("setSpeedPreset " + key);
        current.speedPreset = key;
    }
    void saveNavTarget(std::optional<std::string>, NavTarget) override { note("saveNavTarget"); }
    void setInputTrigger(InputTrigger trigger) override {
        note("setInputTrigger " + std::string(InputTriggers::rawValue(trigger)));
        current.inputTrigger = std::string(InputTriggers::rawValue(trigger));
    }
    void setCallwordConfig(const std::string& callWord, const std::string& stopWord, double silenceTimeout) override {
        // The silence timeout is not part of the traced line; read it from
        // current.callSilenceTimeout.
        note("setCallwordConfig " + callWord + "/" + stopWord);
        current.callWord = callWord;
        current.callStopWord = stopWord;
        current.callSilenceTimeout = silenceTimeout;
    }
    void setRealtimeTyping(bool on) override {
        note(std::string("setRealtimeTyping ") + (on ? "on" : "off"));
        current.realtimeTyping = on;
    }
    void setCloudConfig(const std::string& baseURL, const std::string& model) override {
        note("setCloudConfig " + baseURL + " " + model);
        current.cloudBaseURL = baseURL;
        current.cloudModel = model;
    }
    void setPolishConfig(bool enabled, const std::string& preset, const std::string&, const std::string&,
                         const std::string&) override {
        // Traces the switch and the preset. The three remaining strings are ignored and `current`
        // is left alone.
        note(std::string("setPolishConfig ") + (enabled ? "on " : "off ") + preset);
    }
    void setLaunchAtLogin(bool on) override {
        note(std::string("setLaunchAtLogin ") + (on ? "on" : "off"));
        current.launchAtLogin = on;
    }

    // Can be const although it appends: constness covers the pointer, not the vector it points to.
    void note(const std::string& entry) const { trace->push_back(entry); }
    /// The trace entries that start with `prefix`, in order.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& entry : *trace) {
            // rfind with position 0 can match at the very start only, which makes this a prefix
            // test. "core.st" finds both "core.start" and "core.stop", and an empty prefix finds
            // every entry.
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }

    Settings current;
    std::shared_ptr<std::vector<std::string>> trace;
    int starts = 0;
    // The starting values describe a core at rest, with one exception to remember: isQuiescent
    // answers false until a test sets `quiescent`.
    bool pipelineIdle = true;
    bool utteranceOpen = false;
    bool quiescent = false;
    // Mutable because isQuiescent is const and still has to record what it was asked.
    mutable std::vector<double> quiescentAsked;
    std::string suggestWhisperFor;
    std::string fallbackName;
    std::optional<std::string> problem;
    bool firstStart = false;
    CoreCallbacks callbacks;
    std::function<void(const std::vector<std::string>&)> historyOnChange;
    std::function<void(std::optional<MicTestReading>)> micTestCompletion;
    std::function<void(const PTTHotkey&)> pttHotkeyChanged;
    std::shared_ptr<AgentGate> agentGate;
};

}  // namespace qor::testing
