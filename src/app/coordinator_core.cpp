/*
 * Adapts the dictation coordinator to the interface the shell works with. Calls go straight
 * through to one shared coordinator, so the state stays there and nothing is cached here. Three
 * places do more: setting the push-to-talk key also tells a listener, a microphone test's result
 * is converted to the shell's type, and sensitivity names come from the presets without asking the
 * coordinator.
 */
#include "app/coordinator_core.h"

#include "dictation/coordinator.h"
#include "dictation/sensitivity.h"
#include "settings/settings.h"

namespace qor {

// Must not be null: the forwarding methods dereference it untested. Destroying this object only
// gives up its share and does not call stop().
CoordinatorCore::CoordinatorCore(std::shared_ptr<Coordinator> coordinator) : core(std::move(coordinator)) {}

Settings CoordinatorCore::settings() const { return core->settings(); }
void CoordinatorCore::start() { core->start(); }
void CoordinatorCore::stop() { core->stop(); }
bool CoordinatorCore::isPipelineIdle() const { return core->isPipelineIdle(); }
bool CoordinatorCore::isUtteranceOpen() const { return core->isUtteranceOpen(); }
bool CoordinatorCore::isQuiescent(double seconds) const { return core->isQuiescent(seconds); }
void CoordinatorCore::setLanguage(const std::string& code) { core->setLanguage(code); }
void CoordinatorCore::setInputDevice(const std::optional<std::string>& uid) { core->setInputDevice(uid); }
void CoordinatorCore::setFallbackInputDevice(const std::optional<std::string>& uid) {
    core->setFallbackInputDevice(uid);
}
void CoordinatorCore::setAutoEnterDelay(double seconds) { core->setAutoEnterDelay(seconds); }
void CoordinatorCore::setAutoEnterForApp(const std::string& bundleID, bool on) {
    core->setAutoEnterForApp(bundleID, on);
}
void CoordinatorCore::setUserDictionary(const std::map<std::string, std::string>& entries) {
    core->setUserDictionary(entries);
}
void CoordinatorCore::setPTTHotkey(const PTTHotkey& hotkey) {
    core->setPTTHotkey(hotkey);
    // Passes on the key read back from the core, not the argument, so the listener binds what the
    // core now holds. It runs inside this call, and also when the same key is set again.
    if (onPTTHotkeyChanged) onPTTHotkeyChanged(core->pttHotkey());
}
PTTHotkey CoordinatorCore::pttHotkey() const { return core->pttHotkey(); }
void CoordinatorCore::pttDown() { core->pttDown(); }
void CoordinatorCore::pttUp() { core->pttUp(); }
void CoordinatorCore::switchEngine(EngineType engine) { core->switchEngine(engine); }
void CoordinatorCore::markEngineManuallyChosen() { core->markEngineManuallyChosen(); }
bool CoordinatorCore::shouldSuggestWhisper(const std::string& language) const {
    return core->shouldSuggestWhisper(language);
}
void CoordinatorCore::markEngineHintShown(const std::string& language) { core->markEngineHintShown(language); }

void CoordinatorCore::testMicrophone(std::function<void(std::optional<MicTestReading>)> completion) {
    // The wrapper owns the completion because the reading can arrive after this call has returned.
    // Emptiness is tested inside it, so with an empty completion the test still runs and its
    // result is dropped.
    core->testMicrophone([completion = std::move(completion)](std::optional<Coordinator::MicTestResult> result) {
        if (!completion) return;
        // Returning here keeps the fields below from being read out of an empty optional.
        if (!result) {
            completion(std::nullopt);
            return;
        }
        completion(MicTestReading{result->rms, result->key});
    });
}

std::string CoordinatorCore::sensitivityLabel(const std::string& key) const {
    return Sensitivity::preset(key).label();
}

std::string CoordinatorCore::fallbackDeviceName() const { return core->fallbackDeviceName(); }
std::optional<std::string> CoordinatorCore::engineProblem() const { return core->engineProblem(); }
bool CoordinatorCore::isFirstStart() const { return core->isFirstStart(); }

// Overwrites every slot, so an empty member clears what was there: a second call with only
// onStatus filled would silence the other twelve. A field added to CoreCallbacks reaches the core
// only once it has a line here.
void CoordinatorCore::installCallbacks(CoreCallbacks callbacks) {
    core->onStatus = std::move(callbacks.onStatus);
    core->onEngineChanged = std::move(callbacks.onEngineChanged);
    core->onLoadProgress = std::move(callbacks.onLoadProgress);
    core->onWarning = std::move(callbacks.onWarning);
    core->onMicRank = std::move(callbacks.onMicRank);
    core->onCommand = std::move(callbacks.onCommand);
    core->onCommandPreview = std::move(callbacks.onCommandPreview);
    core->onCommandPreviewRevert = std::move(callbacks.onCommandPreviewRevert);
    core->onCommandUnrecognized = std::move(callbacks.onCommandUnrecognized);
    core->onCommandResult = std::move(callbacks.onCommandResult);
    core->onDictAddFeedback = std::move(callbacks.onDictAddFeedback);
    core->onSessionState = std::move(callbacks.onSessionState);
    core->onTakeFailed = std::move(callbacks.onTakeFailed);
}

// Belongs to the history object, so installCallbacks neither sets nor clears it.
void CoordinatorCore::setHistoryOnChange(std::function<void(const std::vector<std::string>&)> onChange) {
    core->history().setOnChange(std::move(onChange));
}

}  // namespace qor
