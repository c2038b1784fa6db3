#pragma once

#include "app/dictation_core.h"

#include <functional>
#include <memory>

namespace qor {

class Coordinator;

/// The shell's view of the real dictation core.
/// Queue: main (as `DictationCore`).
class CoordinatorCore final : public DictationCore {
public:
    explicit CoordinatorCore(std::shared_ptr<Coordinator> coordinator);

    Coordinator& coordinator() const { return *core; }

    /// Told of every push-to-talk key set through `setPTTHotkey`, after it is saved (the
    /// desktop's global shortcut is bound anew).
    std::function<void(const PTTHotkey&)> onPTTHotkeyChanged;

    Settings settings() const override;
    void start() override;
    void stop() override;
    bool isPipelineIdle() const override;
    bool isUtteranceOpen() const override;
    bool isQuiescent(double seconds) const override;
    void setLanguage(const std::string& code) override;
    void setInputDevice(const std::optional<std::string>& uid) override;
    void setFallbackInputDevice(const std::optional<std::string>& uid) override;
    void setAutoEnterDelay(double seconds) override;
    void setAutoEnterForApp(const std::string& bundleID, bool on) override;
    void setUserDictionary(const std::map<std::string, std::string>& entries) override;
    void setPTTHotkey(const PTTHotkey& hotkey) override;
    PTTHotkey pttHotkey() const override;
    void pttDown() override;
    void pttUp() override;
    void switchEngine(EngineType engine) override;
    void markEngineManuallyChosen() override;
    bool shouldSuggestWhisper(const std::string& language) const override;
    void markEngineHintShown(const std::string& language) override;
    void testMicrophone(std::function<void(std::optional<MicTestReading>)> completion) override;
    std::string sensitivityLabel(const std::string& key) const override;
    std::string fallbackDeviceName() const override;
    std::optional<std::string> engineProblem() const override;
    bool isFirstStart() const override;
    void installCallbacks(CoreCallbacks callbacks) override;
    void setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) override;

private:
    std::shared_ptr<Coordinator> core;  // shared with the core's own queued work
};

}  // namespace qor
