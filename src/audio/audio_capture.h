#pragma once

#include "audio/hal_input_stream.h"
#include "audio/mic_choice.h"
#include "audio/mic_router.h"
#include "audio/mic_warning.h"
#include "platform/audio_hal/audio_hal.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
}  // namespace platform

class DeviceLevelMonitor;
struct AudioInputDevice;

/// Keeps the microphone open for the whole run and turns whatever the chosen input delivers
/// into blocks of exactly 1,024 samples of 16 kHz mono float audio. Around that it opens one
/// device at a time, applies the sensitivity gain, runs the 1 s watchdog that feeds `MicRouter`,
/// reopens or switches devices, follows the system default input when no ranked microphone is
/// pinned, backs off after format changes, raises and clears microphone warnings, and lends its
/// raw (pre-gain) samples to short measurements.
/// Owned through std::shared_ptr by the dictation core (callbacks hold it weakly).
/// Queue: control work, the watchdog and every HAL notification on "com.velmora.qor.audio-capture";
/// samples and `onBlock` on "com.velmora.qor.audio-io"; `stateLock` guards running/retrying,
/// `sinkLock` the raw-sample sinks; the gain and the signal times are atomics.
class AudioCapture final : public std::enable_shared_from_this<AudioCapture> {
public:
    static constexpr std::size_t blockSize = 1024;
    static constexpr double targetRate = 16000;

    /// Receives every block, on the I/O queue; the span is valid only during the call.
    using BlockCallback = std::function<void(std::span<const float>)>;

    /// `deviceUID` is the first-ranked microphone (nullopt or empty: the system default). Opens nothing.
    static std::shared_ptr<AudioCapture> create(std::optional<std::string> deviceUID, float gain, BlockCallback onBlock);
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    /// Registers the device listeners and starts the watchdog (its first tick opens a device).
    /// A second call while running does nothing.
    void start();
    /// Stops everything and closes the device; waits for the control queue. After it returns no
    /// block is delivered and no device is opened.
    void stop();

    /// Posts to the control queue: a new first-ranked microphone (nullopt or empty: system default);
    /// forgets failures and cooldowns and re-evaluates 0.1 s later, even when unchanged.
    void setDevice(std::optional<std::string> uid);
    /// Posts to the control queue: a new second-ranked microphone (nullopt or empty: none);
    /// nothing when unchanged.
    void setFallbackDevice(std::optional<std::string> uid);

    /// The gain applied to every sample before blocking; safe to change from any thread while
    /// the I/O queue reads it (takes effect within one delivery).
    void setGainValue(float gain);
    float gainValue() const;

    /// Collects about `seconds` × 16,000 raw (pre-gain) samples and calls `completion` once, on
    /// the main queue: as soon as they have arrived, or `seconds` + 3 s later with what arrived.
    /// Overlapping collections each keep their own sink and end independently.
    void collectRawSamples(double seconds, std::function<void(std::vector<float>)> completion);

    // Callbacks; set them before `start()`. All but `onWarning` run on the control queue.
    std::function<void()> onReady;
    std::function<void(MicWarning, bool)> onWarning;  // posted to the main queue
    std::function<void()> onInputRouteChanged;
    std::function<bool()> isUtteranceActive;
    std::function<void(std::optional<std::string>)> onFallbackChanged;
    std::function<void(std::optional<int>)> onRankChanged;

    // Inspection for tests and diagnostics; read on the control queue (or while it is idle).
    std::optional<std::string> openedDeviceUID() const { return openedUID; }
    const MicChoice& wantedChoice() const { return wanted; }
    const MicRouter& routerState() const { return router; }
    bool hasPendingReconfigure() const { return pendingReconnect != nullptr; }
    std::size_t monitorCount() const { return monitors.size(); }
    bool isMonitoring(const std::string& uid) const { return monitors.count(uid) > 0; }
    int consecutiveOpenFailures() const { return consecutiveFailures; }
    const HALInputStream* openStream() const { return stream.get(); }

private:
    struct SampleCollector;
    struct AudioReconfigPolicy {
        static constexpr std::array<double, 3> backoff = {0.3, 1.0, 3.0};
        int consecutive = 0;
        double lastReconfigAt = kNeverUptime;
    };

    AudioCapture(std::optional<std::string> deviceUID, float gain, BlockCallback onBlock);

    // I/O queue.
    void handleSamples(std::span<const float> samples);
    void appendToBlocks(std::span<const float> samples, float gain);

    // Control queue.
    void registerListeners();
    void removeListeners();
    void scheduleWatchdog(double delay);
    void reevaluateSoon();
    void watchdogTick();
    void scheduleReconfigure(const std::string& reason, double delay);
    void reconfigure(const std::string& reason);
    void failOpen(const MicChoice& target, const std::vector<AudioInputDevice>& inputs, const std::string& reason,
                  const std::string& why);
    void closeStream();
    bool isMonitorable(const std::string& uid, const std::vector<AudioInputDevice>& inputs) const;
    void reconcileMonitors(const std::set<std::string>& targets, const std::vector<AudioInputDevice>& inputs);
    void announceFallback();
    void emitWarning(MicWarning warning, bool active);
    void defaultInputChanged();
    void deviceListChanged();
    void formatChanged(platform::AudioDeviceID device, const std::string& description);
    void deviceGone(platform::AudioDeviceID device);
    bool isRunning() const;
    /// Runs `work` on the control queue and waits, or inline when already on it.
    void onControlQueueAndWait(const std::function<void()>& work);

    std::unique_ptr<HALInputStream> stream;
    std::optional<std::string> openedUID;
    const AudioTargetFormat targetFormat{targetRate, 1};
    std::shared_ptr<platform::DispatchQueue> ioQueue;
    std::shared_ptr<platform::DispatchQueue> controlQueue;

    // Touched only on the I/O queue: a block fills here and leaves when full.
    std::array<float, blockSize> pending{};
    std::size_t pendingCount = 0;
    BlockCallback onBlock;

    std::atomic<float> gain;

    std::optional<std::optional<int>> rankAnnounced;  // unset until the first announcement
    std::optional<std::string> fallbackAnnounced;
    MicRouter router;
    MicChoice wanted = MicChoice::systemDefault();
    std::optional<double> openedAt;
    std::map<std::string, double> connectedSince;
    bool knownInputsOnce = false;
    std::map<std::string, std::unique_ptr<DeviceLevelMonitor>> monitors;
    std::set<std::string> monitorFailed;

    mutable std::mutex sinkLock;
    std::vector<std::shared_ptr<SampleCollector>> rawSinks;  // guarded by sinkLock
    std::atomic<int> rawSinkCount{0};  // lets the I/O path skip the lock while nothing collects

    mutable std::mutex stateLock;
    bool running = false;   // guarded by stateLock
    bool retrying = false;  // guarded by stateLock

    platform::PropertyListener defaultInputListener;
    platform::PropertyListener deviceListListener;
    std::shared_ptr<platform::DispatchWorkItem> watchdogTimer;
    std::shared_ptr<platform::DispatchWorkItem> pendingReconnect;
    AudioReconfigPolicy policy;
    int consecutiveFailures = 0;

    // Written on the I/O queue, read by the watchdog: single 64-bit values, no lock.
    std::atomic<double> lastCallbackTime{0};
    std::atomic<double> lastSignalTime{0};
    std::atomic<double> lastRealSignalTime{kNeverUptime};
    std::atomic<double> captureRunStart{kNeverUptime};

    bool silenceFlagged = false;
    bool hasConfiguredOnce = false;
    bool pendingAllFailedWarn = false;
};

}  // namespace qor
