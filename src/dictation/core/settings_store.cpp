#include "dictation/core/settings_store.h"

#include "dictation/engines/engine_type.h"
#include "settings/setting_values.h"

namespace qor {

namespace {

Settings runSettings(Settings record, const std::optional<std::string>& modelOverride) {
    if (modelOverride) {
        record.whisperModel = *modelOverride;
        record.whisperModelRepo.reset();
    }
    return record;
}

}  // namespace

SettingsStore::SettingsStore(const Settings& onDisk, std::optional<std::string> modelOverride)
    : override(std::move(modelOverride)),
      record(std::make_shared<const Settings>(runSettings(onDisk, override))),
      savedWhisperModel(onDisk.whisperModel),
      savedWhisperModelRepo(onDisk.whisperModelRepo) {
    refreshHot(*record);
}

std::shared_ptr<const Settings> SettingsStore::now() const {
    std::lock_guard guard(lock);
    return record;
}

void SettingsStore::update(const std::function<void(Settings&)>& change, bool save) {
    auto next = std::make_shared<Settings>(*now());
    change(*next);
    std::shared_ptr<const Settings> published = next;
    {
        std::lock_guard guard(lock);
        record = published;
    }
    refreshHot(*published);
    if (save) this->save(*published);
}

void SettingsStore::save(const Settings& saved) {
    // While the run uses a command-line model, the file keeps the model the user saved; a
    // record whose Whisper model moved away from the override (a fallback) is saved as it is.
    const bool onOverride = override && saved.whisperModel == *override && !saved.whisperModelRepo;
    if (!onOverride) {
        savedWhisperModel = saved.whisperModel;
        savedWhisperModelRepo = saved.whisperModelRepo;
        (void)saved.save();
        return;
    }
    Settings persisted = saved;
    persisted.whisperModel = savedWhisperModel;
    persisted.whisperModelRepo = savedWhisperModelRepo;
    (void)persisted.save();
}

bool SettingsStore::useStreamingFor(const Settings& settings) {
    const bool cloud = settings.engineType == rawValue(EngineType::cloud);
    const bool callword = InputTriggers::fromRaw(settings.inputTrigger) == InputTrigger::callword;
    return settings.realtimeTyping && !cloud && !callword;
}

void SettingsStore::refreshHot(const Settings& settings) {
    const InputTrigger trigger = InputTriggers::fromRaw(settings.inputTrigger).value_or(InputTrigger::always);
    hotTrigger.store(static_cast<int>(trigger));
    hotCallSilenceTimeout.store(SettingValues::callSilenceTimeout(settings.callSilenceTimeout));
    hotUseStreaming.store(useStreamingFor(settings));
}

}  // namespace qor
