#pragma once

#include "dictation/input_trigger.h"
#include "settings/settings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

/// The dictation core's one settings record. Every change is made on the main queue and
/// published as an immutable snapshot; any thread reads a snapshot, and the audio queue reads
/// the few fields its hot path needs from atomics refreshed with every publish. While the run
/// uses a command-line Whisper model (`modelOverride`), the file keeps the model the user saved.
/// Queue: main for `update` and `save`; any for the readers (the snapshot is guarded by lock).
/// Owned by value by `Coordinator`.
class SettingsStore final {
public:
    /// `onDisk` as loaded; the record this run uses is `onDisk` with `modelOverride` applied.
    SettingsStore(const Settings& onDisk, std::optional<std::string> modelOverride);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The current snapshot (any thread); never null.
    std::shared_ptr<const Settings> now() const;
    /// Applies `change` to a copy of the record, publishes it and, unless `save` is false,
    /// writes the file. Main queue only.
    void update(const std::function<void(Settings&)>& change, bool save = true);
    /// Writes `record` to the settings file (with the saved model under an override). Main queue.
    void save(const Settings& record);

    const std::optional<std::string>& modelOverride() const { return override; }

    // The hot path's fields (any thread, no lock).
    InputTrigger inputTrigger() const { return static_cast<InputTrigger>(hotTrigger.load()); }
    double callSilenceTimeout() const { return hotCallSilenceTimeout.load(); }
    /// The record asks for typing while the user speaks (see `useStreamingFor`).
    bool wantsStreaming() const { return hotUseStreaming.load(); }
    /// Realtime typing on, and neither the cloud engine nor the call-word trigger in use.
    static bool useStreamingFor(const Settings& record);

private:
    void refreshHot(const Settings& record);

    const std::optional<std::string> override;
    mutable std::mutex lock;
    std::shared_ptr<const Settings> record;  // guarded by lock
    std::string savedWhisperModel;                     // main: what the file holds under an override
    std::optional<std::string> savedWhisperModelRepo;  // main
    std::atomic<int> hotTrigger{0};
    std::atomic<double> hotCallSilenceTimeout{15.0};
    std::atomic<bool> hotUseStreaming{false};
};

}  // namespace qor
