/*
 * Captures microphone audio, applies the gain and hands it to onBlock in blocks of a fixed size.
 * Two serial queues divide the work: the control queue owns the listeners, the watchdog, the
 * routing and the stream, while the I/O queue runs handleSamples and owns the half-filled block.
 * On the control queue, reconfigure closes the stream, looks up the device for wanted and opens
 * it, or lets failOpen arrange another try. The I/O side leaves its times in atomics. stop clears
 * running first, then tears everything down on the control queue and waits for that.
 */
#include "audio/audio_capture.h"

#include "audio/audio_capture_devices.h"
#include "audio/audio_devices.h"
#include "audio/device_level_monitor.h"
#include "audio/mic_selector.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor {

using namespace platform;
using namespace capture_devices;

namespace {

constexpr double kWatchdogIntervalSec = 1.0;
constexpr double kReevaluateDelaySec = 0.1;
constexpr double kRunGapSec = 0.5;
constexpr double kSystemDefaultRetrySec = 5.0;
// Time a collection gets beyond its own length before it is answered with what it has.
constexpr double kCollectionGraceSec = 3.0;
// Counts failures in a row: a successful open sets the count back to 0.
constexpr int kFailuresBeforeWarning = 3;
// Room made up front for a collection; a longer one grows as its samples arrive, so an
// outlandish length cannot ask for gigabytes before a single sample has come.
constexpr std::size_t kCollectorReserveSamples = 30 * 16000;

const AudioObjectPropertyAddress kDefaultInputAddress{HALProperty::defaultInputDevice, HALScope::global,
                                                      kAudioObjectPropertyElementMain};
const AudioObjectPropertyAddress kDeviceListAddress{HALProperty::hardwareDevices, HALScope::global,
                                                    kAudioObjectPropertyElementMain};

/// A saved device choice: an empty UID, like an absent one, means the system default (no
/// listed device ever has an empty UID, so ranking "" would only announce a false fallback).
std::optional<std::string> choiceUID(std::optional<std::string> uid) {
    if (uid && uid->empty()) return std::nullopt;
    return uid;
}

}  // namespace

/// One raw-sample measurement: collects whole deliveries until it holds `target` samples.
/// Queue: any (guarded by its own lock).
struct AudioCapture::SampleCollector {
    explicit SampleCollector(std::size_t target, std::function<void(std::vector<float>)> completion)
        : target(target), completion(std::move(completion)) {
        buffer.reserve(std::min(target, kCollectorReserveSamples));
    }

    /// Adds a whole delivery while fewer than `target` are held; true once the target is reached
    /// (the last delivery is not cut, so more may be held).
    bool append(std::span<const float> samples) {
        std::lock_guard guard(lock);
        // Tested before adding, so with target 1000 and 900 held, a delivery of 256 leaves 1156.
        // With target 0 nothing is added and the first call already answers true.
        if (buffer.size() < target) buffer.insert(buffer.end(), samples.begin(), samples.end());
        return buffer.size() >= target;
    }
    /// True exactly once.
    bool finish() {
        std::lock_guard guard(lock);
        // The I/O queue and the time limit in collectRawSamples both call this; the one that gets
        // true delivers the completion, the other does nothing.
        if (finished) return false;
        finished = true;
        return true;
    }
    std::vector<float> samples() {
        std::lock_guard guard(lock);
        return buffer;
    }

    const std::size_t target;
    const std::function<void(std::vector<float>)> completion;

private:
    std::mutex lock;
    std::vector<float> buffer;
    bool finished = false;
};

std::shared_ptr<AudioCapture> AudioCapture::create(std::optional<std::string> deviceUID, float gain,
                                                   BlockCallback onBlock) {
    // Shared ownership is required: queued work reaches this object through weak_from_this, which
    // needs a shared_ptr owner.
    return std::shared_ptr<AudioCapture>(new AudioCapture(std::move(deviceUID), gain, std::move(onBlock)));
}

AudioCapture::AudioCapture(std::optional<std::string> deviceUID, float gain, BlockCallback onBlock)
    : ioQueue(DispatchQueue::serial("com.velmora.qor.audio-io")),
      controlQueue(DispatchQueue::serial("com.velmora.qor.audio-capture")),
      onBlock(std::move(onBlock)),
      gain(gain),
      router(choiceUID(std::move(deviceUID)), std::nullopt) {}

AudioCapture::~AudioCapture() {
    // The last owner may let go on either of our queues; stop() copes with both.
    if (isRunning() || stream) stop();
}

bool AudioCapture::isRunning() const {
    std::lock_guard guard(stateLock);
    return running;
}

void AudioCapture::onControlQueueAndWait(const std::function<void()>& work) {
    // A sync from the control queue onto itself would never return, so work already there runs
    // directly.
    if (controlQueue->isCurrent()) work();
    else controlQueue->sync(work);
}

void AudioCapture::setGainValue(float value) { gain.store(value, std::memory_order_relaxed); }
float AudioCapture::gainValue() const { return gain.load(std::memory_order_relaxed); }

// MARK: - Life cycle

void AudioCapture::start() {
    {
        std::lock_guard guard(stateLock);
        // Test and set share one lock, so of two concurrent calls only one goes on.
        if (running) return;
        running = true;
    }
    controlQueue->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->registerListeners();
        if (!self->watchdogTimer) self->scheduleWatchdog(0);
    });
}

void AudioCapture::stop() {
    {
        std::lock_guard guard(stateLock);
        // Cleared before the teardown, so a regular watchdog look or a reconfigure that is already
        // queued finds it and returns.
        running = false;
    }
    // Because this waits, the block can use the object without a weak reference.
    onControlQueueAndWait([this] {
        if (watchdogTimer) watchdogTimer->cancel();
        watchdogTimer.reset();
        removeListeners();
        if (pendingReconnect) pendingReconnect->cancel();
        pendingReconnect.reset();
        for (auto& [uid, monitor] : monitors) monitor->stop();
        monitors.clear();
        closeStream();
        openedAt.reset();
    });
    logLine("오디오 캡처 정지");
}

void AudioCapture::registerListeners() {
    AudioHAL& hal = AudioHAL::current();
    const std::weak_ptr<AudioCapture> weak = weak_from_this();
    // The block is kept because removal has to pass the same one, and its presence prevents a
    // second registration. It holds only a weak reference, so a listener does not keep the capture
    // alive.
    if (!defaultInputListener) {
        defaultInputListener = std::make_shared<const PropertyListenerBlock>([weak](auto) {
            if (auto self = weak.lock()) self->defaultInputChanged();
        });
        if (hal.addPropertyListener(kAudioObjectSystemObject, kDefaultInputAddress, controlQueue, defaultInputListener) !=
            HALStatus::noError)
            logLine("기본 입력 장치 리스너 등록 실패");
    }
    if (!deviceListListener) {
        deviceListListener = std::make_shared<const PropertyListenerBlock>([weak](auto) {
            if (auto self = weak.lock()) self->deviceListChanged();
        });
        if (hal.addPropertyListener(kAudioObjectSystemObject, kDeviceListAddress, controlQueue, deviceListListener) !=
            HALStatus::noError)
            logLine("장치 목록 리스너 등록 실패");
    }
}

void AudioCapture::removeListeners() {
    AudioHAL& hal = AudioHAL::current();
    if (defaultInputListener)
        hal.removePropertyListener(kAudioObjectSystemObject, kDefaultInputAddress, controlQueue, defaultInputListener);
    if (deviceListListener)
        hal.removePropertyListener(kAudioObjectSystemObject, kDeviceListAddress, controlQueue, deviceListListener);
    // Reset so that a later start registers again.
    defaultInputListener.reset();
    deviceListListener.reset();
}

void AudioCapture::scheduleWatchdog(double delay) {
    auto item = std::make_shared<DispatchWorkItem>([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->isRunning()) return;
        self->watchdogTick();
    });
    watchdogTimer = item;
    // One timer for the whole run, re-armed by the clock itself: the idle capture's
    // once-a-second look wakes the clock's thread once, not twice. `stop` cancels it.
    if (delay <= 0) {
        // From start, with delay 0, one look runs at once and the repeats begin a second later.
        // Both use the same item, so the one cancel in stop ends both.
        controlQueue->async(item);
        delay = kWatchdogIntervalSec;
    }
    controlQueue->asyncEvery(delay, kWatchdogIntervalSec, item);
}

void AudioCapture::reevaluateSoon() {
    // An extra look beside the regular timer, for changes that should not wait up to a second.
    controlQueue->asyncAfter(kReevaluateDelaySec, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->watchdogTick();
    });
}

void AudioCapture::setDevice(std::optional<std::string> uid) {
    controlQueue->async([weak = weak_from_this(), uid = choiceUID(std::move(uid))] {
        auto self = weak.lock();
        if (!self) return;
        self->router.primary = uid;
        // Recorded failures and cooldowns are forgotten, so the choice is judged afresh even when
        // the same device is picked again.
        self->router.failures.clear();
        self->router.cooldownUntil.clear();
        logLine("1순위 마이크 지정: " + uid.value_or("시스템 기본"));
        self->reevaluateSoon();
    });
}

void AudioCapture::setFallbackDevice(std::optional<std::string> uid) {
    controlQueue->async([weak = weak_from_this(), uid = choiceUID(std::move(uid))] {
        auto self = weak.lock();
        // Unlike with the first choice, setting the same value again changes nothing and keeps the
        // recorded failures.
        if (!self || self->router.secondary == uid) return;
        self->router.secondary = uid;
        self->router.failures.clear();
        self->router.cooldownUntil.clear();
        logLine("2순위 마이크 지정: " + uid.value_or("없음"));
        self->reevaluateSoon();
    });
}

// MARK: - Samples (I/O queue)

/// Queue: "com.velmora.qor.audio-io". Runs once per converted device buffer.
void AudioCapture::handleSamples(std::span<const float> samples) {
    const double now = uptime();
    // Stored for an empty delivery too: the callback did run, though it brought no audio.
    lastCallbackTime.store(now, std::memory_order_relaxed);
    if (samples.empty()) return;

    // −0 compares equal to 0, so a muted device's signed zeros count as silence.
    const bool hasSignal = std::any_of(samples.begin(), samples.end(), [](float x) { return x != 0.0f; });
    if (hasSignal) {
        lastSignalTime.store(now, std::memory_order_relaxed);
        // Compares with the previous signal, so it must come before the store below. After a
        // signal at 10.0, one at 10.3 continues the run, while one at 10.9 starts a new run at
        // 10.9.
        if (now - lastRealSignalTime.load(std::memory_order_relaxed) > kRunGapSec)
            captureRunStart.store(now, std::memory_order_relaxed);
        lastRealSignalTime.store(now, std::memory_order_relaxed);
    }

    if (rawSinkCount.load(std::memory_order_acquire) > 0) {
        // hot path: only while a measurement runs (a few seconds) do we take the brief sink
        // lock and copy; the common case above skips both.
        std::vector<std::shared_ptr<SampleCollector>> sinks;
        {
            std::lock_guard guard(sinkLock);
            sinks = rawSinks;
        }
        for (const auto& sink : sinks) {
            // finish fails here when the time limit has already answered this collection.
            if (!sink->append(samples) || !sink->finish()) continue;
            {
                std::lock_guard guard(sinkLock);
                const auto it = std::find(rawSinks.begin(), rawSinks.end(), sink);
                if (it != rawSinks.end()) {
                    rawSinks.erase(it);
                    rawSinkCount.fetch_sub(1, std::memory_order_release);
                }
            }
            // Copying the samples and running the caller's completion would hold up the audio on
            // this queue.
            DispatchQueue::main().async([sink] { sink->completion(sink->samples()); });
        }
    }

    // The gain is read once per delivery, so a delivery never mixes two gains; the collections
    // above got the samples without it.
    appendToBlocks(samples, gain.load(std::memory_order_relaxed));
}

void AudioCapture::appendToBlocks(std::span<const float> samples, float g) {
    std::size_t i = 0;
    while (i < samples.size()) {
        // Takes what fits or what is left, whichever is smaller. With 100 places free and 250
        // samples, the first 100 complete the block and the rest begin the next.
        const std::size_t take = std::min(blockSize - pendingCount, samples.size() - i);
        float* dst = pending.data() + pendingCount;
        // Unit gain copies the samples untouched; other gains clamp, so 0.7 at gain 2 gives 1.0
        // and not 1.4.
        if (g == 1.0f) {
            std::copy_n(samples.data() + i, take, dst);
        } else {
            for (std::size_t k = 0; k < take; ++k) dst[k] = std::clamp(samples[i + k] * g, -1.0f, 1.0f);
        }
        pendingCount += take;
        i += take;
        if (pendingCount == blockSize) {
            pendingCount = 0;
            // The span points into pending, which the next samples overwrite, so onBlock must copy
            // what it wants to keep.
            if (onBlock) onBlock(std::span<const float>(pending.data(), blockSize));
        }
    }
}

void AudioCapture::collectRawSamples(double seconds, std::function<void(std::vector<float>)> completion) {
    // NaN, infinity and negative lengths have no sample count. The completion still runs, with no
    // samples, so the caller is not left waiting.
    if (!std::isfinite(seconds) || seconds < 0) {
        logLine(fmt::format("원시 샘플 수집 요청 무시: 길이 {}초", seconds));
        DispatchQueue::main().async([completion = std::move(completion)] { completion({}); });
        return;
    }
    const double wanted = seconds * targetRate;
    // Converting a double too large for size_t is undefined, so such a length gets the largest
    // target instead.
    const std::size_t target = wanted < static_cast<double>(std::numeric_limits<std::size_t>::max())
                                   ? static_cast<std::size_t>(wanted)
                                   : std::numeric_limits<std::size_t>::max();
    auto sink = std::make_shared<SampleCollector>(target, std::move(completion));
    {
        std::lock_guard guard(sinkLock);
        rawSinks.push_back(sink);
        // The count changes with the list under the same lock; its release pairs with the acquire
        // in handleSamples, which looks at the list only when the count is above 0.
        rawSinkCount.fetch_add(1, std::memory_order_release);
    }
    // Too few samples still get an answer: 2 seconds asked for means a limit of 5, and then
    // whatever arrived is delivered. The block holds the sink itself, so this works even when the
    // capture is gone.
    DispatchQueue::main().asyncAfter(seconds + kCollectionGraceSec, [weak = weak_from_this(), sink] {
        if (!sink->finish()) return;
        if (auto self = weak.lock()) {
            std::lock_guard guard(self->sinkLock);
            const auto it = std::find(self->rawSinks.begin(), self->rawSinks.end(), sink);
            if (it != self->rawSinks.end()) {
                self->rawSinks.erase(it);
                self->rawSinkCount.fetch_sub(1, std::memory_order_release);
            }
        }
        sink->completion(sink->samples());
    });
}

// MARK: - Reconfigure (control queue)

void AudioCapture::scheduleReconfigure(const std::string& reason, double delay) {
    if (!isRunning()) return;
    // Only one reopen waits at a time; a new request replaces the earlier one, its reason and its
    // delay.
    if (pendingReconnect) pendingReconnect->cancel();
    auto item = std::make_shared<DispatchWorkItem>([weak = weak_from_this(), reason] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before reconfigure, which may fail and schedule a retry through failOpen;
        // clearing afterwards would lose the handle to that retry.
        self->pendingReconnect.reset();
        self->reconfigure(reason);
    });
    pendingReconnect = item;
    if (delay <= 0) controlQueue->async(item);
    else controlQueue->asyncAfter(delay, item);
}

void AudioCapture::closeStream() {
    if (!stream) return;
    std::unique_ptr<HALInputStream> closing = std::move(stream);
    openedUID.reset();
    closing->stop();
    // A half-filled block is dropped, so the first block after a reopen holds only new audio.
    auto clearPending = [this] { pendingCount = 0; };
    // pendingCount belongs to the I/O queue, so it is reset there, after any delivery queued
    // earlier.
    if (ioQueue->isCurrent()) clearPending();
    else ioQueue->sync(clearPending);
}

void AudioCapture::reconfigure(const std::string& reason) {
    {
        std::lock_guard guard(stateLock);
        if (!running) return;
        // Stays set for the whole attempt and is lowered at the end, after success and failure
        // alike.
        retrying = true;
    }
    const MicChoice target = wanted;
    const std::vector<AudioInputDevice> inputs = AudioDevices::list(AudioScope::input);
    closeStream();
    openedAt.reset();

    std::optional<AudioInputDevice> device;
    if (target.isDevice()) {
        // A chosen device that is not listed leaves device unset, which leads to failOpen.
        if (const AudioInputDevice* d = findUID(inputs, target.uid)) device = *d;
    } else {
        std::optional<std::string> defaultUID;
        if (const auto id = AudioDevices::defaultInputID()) {
            for (const AudioInputDevice& d : inputs)
                if (d.id == *id) defaultUID = d.uid;
        }
        std::vector<std::string> listed;
        for (const AudioInputDevice& d : inputs) listed.push_back(d.uid);
        // MicSelector may name another device to stand for the system default; otherwise the
        // default itself is taken. Without a default the text is empty and device stays unset.
        const std::optional<std::string> chosen =
            MicSelector::systemDefaultTarget(defaultUID, router.ranks(), listed).value_or(defaultUID.value_or(""));
        if (chosen && !chosen->empty())
            if (const AudioInputDevice* d = findUID(inputs, *chosen)) device = *d;
    }

    if (!device) {
        failOpen(target, inputs, reason, "장치 없음");
    } else {
        // The device's level monitor stops before the open, so the two do not read it together; it
        // is gone even if the open then fails.
        if (const auto it = monitors.find(device->uid); it != monitors.end()) {
            it->second->stop();
            monitors.erase(it);
        }
        const std::weak_ptr<AudioCapture> weak = weak_from_this();
        const AudioDeviceID id = device->id;
        auto opened = HALInputStream::open(
            id, targetFormat, ioQueue, controlQueue,
            // Not a weak reference: locking one on the I/O queue could make that queue the last
            // owner, whose destructor would then wait for the I/O queue itself. The stream is
            // stopped, with its I/O work drained, before this object goes away.
            [this](std::span<const float> samples) { handleSamples(samples); },
            [weak, id](const std::string& description) {
                // The id from the time of opening goes along, telling the handler which device the
                // event belongs to.
                if (auto self = weak.lock()) self->formatChanged(id, description);
            },
            [weak, id] {
                if (auto self = weak.lock()) self->deviceGone(id);
            });
        if (!opened) {
            failOpen(target, inputs, reason, "HAL 열기 실패(" + device->name + ")");
        } else {
            stream = std::move(opened);
            openedUID = device->uid;
            const double t = uptime();
            // Both times start at the opening, so the time spent closed does not count against the
            // new stream.
            lastCallbackTime.store(t);
            lastSignalTime.store(t);
            openedAt = t;
            // Must come before the reset below: the warning is withdrawn only when at least three
            // failures had raised it.
            if (consecutiveFailures >= kFailuresBeforeWarning) emitWarning(MicWarning::audioFailure, false);
            consecutiveFailures = 0;
            // Read before the flag is set, so the very first open does not report a route change.
            const bool reopened = hasConfiguredOnce;
            hasConfiguredOnce = true;
            router.noteOpened(target);
            policy.consecutive += 1;
            policy.lastReconfigAt = t;
            logLine("오디오 " + reason + " 완료 — " + target.description() + " 선택, 받는 장치 " + device->name);
            if (reopened) {
                logLine("스트림 재구성 완료(" + reason + ") — 전환 안정화 유예 통지");
                if (onInputRouteChanged) onInputRouteChanged();
            }
            announceFallback();
            if (pendingAllFailedWarn) {
                pendingAllFailedWarn = false;
                emitWarning(MicWarning::pinnedFallback, true);
            }
            if (onReady) onReady();
        }
    }
    std::lock_guard guard(stateLock);
    retrying = false;
}

void AudioCapture::failOpen(const MicChoice& target, const std::vector<AudioInputDevice>& inputs,
                            const std::string& reason, const std::string& why) {
    consecutiveFailures += 1;
    logLine(fmt::format("오디오 {} 실패: {} (연속 {}회)", reason, why, consecutiveFailures));
    // Raised at the third failure in a row and again at each further one, until an open succeeds.
    if (consecutiveFailures >= kFailuresBeforeWarning) emitWarning(MicWarning::audioFailure, true);
    if (!stream) announceFallback();
    // A failed device is reported to the router and the watchdog looks again in 0.1 seconds; a
    // failed system default is tried again after 5 seconds.
    if (target.isDevice()) {
        router.noteOpenFailed(target.uid, uptime(), isMonitorable(target.uid, inputs));
        reevaluateSoon();
    } else {
        router.noteOpened(MicChoice::systemDefault());
        scheduleReconfigure("재시도", kSystemDefaultRetrySec);
    }
}

bool AudioCapture::isMonitorable(const std::string& uid, const std::vector<AudioInputDevice>& inputs) const {
    // Comes first, so a device whose monitoring has failed is refused even when it is the current
    // one.
    if (monitorFailed.count(uid)) return false;
    const AudioInputDevice* device = findUID(inputs, uid);
    if (!device) return false;
    // Tested before the Bluetooth rule, so a Bluetooth microphone passes only while it is the
    // current choice.
    if (router.current && router.current->isDevice() && router.current->uid == uid) return true;
    return !AudioDevices::isBluetooth(device->id);
}

// MARK: - Watchdog (control queue)

}  // namespace qor
