#include "audio/audio_capture.h"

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

namespace {

constexpr double kWatchdogIntervalSec = 1.0;
constexpr double kReevaluateDelaySec = 0.1;
constexpr double kRunGapSec = 0.5;
constexpr double kSilenceWarnSec = 10.0;
constexpr double kSystemDefaultRetrySec = 5.0;
constexpr double kDefaultFollowDelaySec = 0.3;
constexpr double kCollectionGraceSec = 3.0;
constexpr int kFailuresBeforeWarning = 3;
// Room made up front for a collection; a longer one grows as its samples arrive, so an
// outlandish length cannot ask for gigabytes before a single sample has come.
constexpr std::size_t kCollectorReserveSamples = 30 * 16000;

const AudioObjectPropertyAddress kDefaultInputAddress{HALProperty::defaultInputDevice, HALScope::global,
                                                      kAudioObjectPropertyElementMain};
const AudioObjectPropertyAddress kDeviceListAddress{HALProperty::hardwareDevices, HALScope::global,
                                                    kAudioObjectPropertyElementMain};

const AudioInputDevice* findUID(const std::vector<AudioInputDevice>& inputs, const std::string& uid) {
    for (const AudioInputDevice& d : inputs)
        if (d.uid == uid) return &d;
    return nullptr;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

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
        if (buffer.size() < target) buffer.insert(buffer.end(), samples.begin(), samples.end());
        return buffer.size() >= target;
    }
    /// True exactly once.
    bool finish() {
        std::lock_guard guard(lock);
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
    if (controlQueue->isCurrent()) work();
    else controlQueue->sync(work);
}

void AudioCapture::setGainValue(float value) { gain.store(value, std::memory_order_relaxed); }
float AudioCapture::gainValue() const { return gain.load(std::memory_order_relaxed); }

// MARK: - Life cycle

void AudioCapture::start() {
    {
        std::lock_guard guard(stateLock);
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
        running = false;
    }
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
    defaultInputListener.reset();
    deviceListListener.reset();
}

void AudioCapture::scheduleWatchdog(double delay) {
    auto item = std::make_shared<DispatchWorkItem>([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->isRunning()) return;
        self->watchdogTick();
        self->scheduleWatchdog(kWatchdogIntervalSec);
    });
    watchdogTimer = item;
    if (delay <= 0) controlQueue->async(item);
    else controlQueue->asyncAfter(delay, item);
}

void AudioCapture::reevaluateSoon() {
    controlQueue->asyncAfter(kReevaluateDelaySec, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->watchdogTick();
    });
}

void AudioCapture::setDevice(std::optional<std::string> uid) {
    controlQueue->async([weak = weak_from_this(), uid = choiceUID(std::move(uid))] {
        auto self = weak.lock();
        if (!self) return;
        self->router.primary = uid;
        self->router.failures.clear();
        self->router.cooldownUntil.clear();
        logLine("1순위 마이크 지정: " + uid.value_or("시스템 기본"));
        self->reevaluateSoon();
    });
}

void AudioCapture::setFallbackDevice(std::optional<std::string> uid) {
    controlQueue->async([weak = weak_from_this(), uid = choiceUID(std::move(uid))] {
        auto self = weak.lock();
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
    lastCallbackTime.store(now, std::memory_order_relaxed);
    if (samples.empty()) return;

    // −0 compares equal to 0, so a muted device's signed zeros count as silence.
    const bool hasSignal = std::any_of(samples.begin(), samples.end(), [](float x) { return x != 0.0f; });
    if (hasSignal) {
        lastSignalTime.store(now, std::memory_order_relaxed);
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
            if (!sink->append(samples) || !sink->finish()) continue;
            {
                std::lock_guard guard(sinkLock);
                const auto it = std::find(rawSinks.begin(), rawSinks.end(), sink);
                if (it != rawSinks.end()) {
                    rawSinks.erase(it);
                    rawSinkCount.fetch_sub(1, std::memory_order_release);
                }
            }
            DispatchQueue::main().async([sink] { sink->completion(sink->samples()); });
        }
    }

    appendToBlocks(samples, gain.load(std::memory_order_relaxed));
}

void AudioCapture::appendToBlocks(std::span<const float> samples, float g) {
    std::size_t i = 0;
    while (i < samples.size()) {
        const std::size_t take = std::min(blockSize - pendingCount, samples.size() - i);
        float* dst = pending.data() + pendingCount;
        if (g == 1.0f) {
            std::copy_n(samples.data() + i, take, dst);
        } else {
            for (std::size_t k = 0; k < take; ++k) dst[k] = std::clamp(samples[i + k] * g, -1.0f, 1.0f);
        }
        pendingCount += take;
        i += take;
        if (pendingCount == blockSize) {
            pendingCount = 0;
            if (onBlock) onBlock(std::span<const float>(pending.data(), blockSize));
        }
    }
}

void AudioCapture::collectRawSamples(double seconds, std::function<void(std::vector<float>)> completion) {
    if (!std::isfinite(seconds) || seconds < 0) {
        logLine(fmt::format("원시 샘플 수집 요청 무시: 길이 {}초", seconds));
        DispatchQueue::main().async([completion = std::move(completion)] { completion({}); });
        return;
    }
    const double wanted = seconds * targetRate;
    const std::size_t target = wanted < static_cast<double>(std::numeric_limits<std::size_t>::max())
                                   ? static_cast<std::size_t>(wanted)
                                   : std::numeric_limits<std::size_t>::max();
    auto sink = std::make_shared<SampleCollector>(target, std::move(completion));
    {
        std::lock_guard guard(sinkLock);
        rawSinks.push_back(sink);
        rawSinkCount.fetch_add(1, std::memory_order_release);
    }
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
    if (pendingReconnect) pendingReconnect->cancel();
    auto item = std::make_shared<DispatchWorkItem>([weak = weak_from_this(), reason] {
        auto self = weak.lock();
        if (!self) return;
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
    if (ioQueue->isCurrent()) clearPending();
    else ioQueue->sync(clearPending);
}

void AudioCapture::reconfigure(const std::string& reason) {
    {
        std::lock_guard guard(stateLock);
        if (!running) return;
        retrying = true;
    }
    const MicChoice target = wanted;
    const std::vector<AudioInputDevice> inputs = AudioDevices::list(AudioScope::input);
    closeStream();
    openedAt.reset();

    std::optional<AudioInputDevice> device;
    if (target.isDevice()) {
        if (const AudioInputDevice* d = findUID(inputs, target.uid)) device = *d;
    } else {
        std::optional<std::string> defaultUID;
        if (const auto id = AudioDevices::defaultInputID()) {
            for (const AudioInputDevice& d : inputs)
                if (d.id == *id) defaultUID = d.uid;
        }
        std::vector<std::string> listed;
        for (const AudioInputDevice& d : inputs) listed.push_back(d.uid);
        const std::optional<std::string> chosen =
            MicSelector::systemDefaultTarget(defaultUID, router.ranks(), listed).value_or(defaultUID.value_or(""));
        if (chosen && !chosen->empty())
            if (const AudioInputDevice* d = findUID(inputs, *chosen)) device = *d;
    }

    if (!device) {
        failOpen(target, inputs, reason, "장치 없음");
    } else {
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
            lastCallbackTime.store(t);
            lastSignalTime.store(t);
            openedAt = t;
            if (consecutiveFailures >= kFailuresBeforeWarning) emitWarning(MicWarning::audioFailure, false);
            consecutiveFailures = 0;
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
    if (consecutiveFailures >= kFailuresBeforeWarning) emitWarning(MicWarning::audioFailure, true);
    if (!stream) announceFallback();
    if (target.isDevice()) {
        router.noteOpenFailed(target.uid, uptime(), isMonitorable(target.uid, inputs));
        reevaluateSoon();
    } else {
        router.noteOpened(MicChoice::systemDefault());
        scheduleReconfigure("재시도", kSystemDefaultRetrySec);
    }
}

bool AudioCapture::isMonitorable(const std::string& uid, const std::vector<AudioInputDevice>& inputs) const {
    if (monitorFailed.count(uid)) return false;
    const AudioInputDevice* device = findUID(inputs, uid);
    if (!device) return false;
    if (router.current && router.current->isDevice() && router.current->uid == uid) return true;
    return !AudioDevices::isBluetooth(device->id);
}

// MARK: - Watchdog (control queue)

void AudioCapture::watchdogTick() {
    {
        std::lock_guard guard(stateLock);
        if (!running || retrying) return;
    }
    if (pendingReconnect) return;

    const double now = uptime();
    const std::vector<AudioInputDevice> inputs = AudioDevices::list(AudioScope::input);

    for (const AudioInputDevice& d : inputs)
        if (!connectedSince.count(d.uid)) connectedSince[d.uid] = knownInputsOnce ? now : kNeverUptime;
    for (auto it = connectedSince.begin(); it != connectedSince.end();) {
        if (findUID(inputs, it->first)) {
            ++it;
            continue;
        }
        monitorFailed.erase(it->first);
        it = connectedSince.erase(it);
    }
    knownInputsOnce = true;

    const std::vector<std::string> ranks = router.ranks();
    const std::optional<std::string> currentUID =
        router.current && router.current->isDevice() ? std::optional(router.current->uid) : std::nullopt;
    std::map<std::string, MicDeviceSample> samples;
    for (const AudioInputDevice& d : inputs) {
        if (!contains(ranks, d.uid) && d.uid != currentUID) continue;
        MicDeviceSample s;
        s.connectedSince = connectedSince.count(d.uid) ? connectedSince[d.uid] : kNeverUptime;
        s.monitorable = isMonitorable(d.uid, inputs);
        if (const auto m = monitors.find(d.uid); m != monitors.end()) s.monitor = m->second->reading();
        samples[d.uid] = s;
    }

    std::set<std::string> targets;
    if (currentUID && samples.count(*currentUID)) targets.insert(*currentUID);
    const auto currentRank = currentUID ? std::find(ranks.begin(), ranks.end(), *currentUID) : ranks.end();
    for (auto it = ranks.begin(); it != currentRank; ++it) {
        const auto s = samples.find(*it);
        if (s != samples.end() && s->second.monitorable) targets.insert(*it);
    }
    if (openedUID) targets.erase(*openedUID);
    reconcileMonitors(targets, inputs);

    for (const auto& [uid, monitor] : monitors)
        if (const auto s = samples.find(uid); s != samples.end()) s->second.monitor = monitor->reading();
    for (const std::string& uid : monitorFailed) {
        if (const auto s = samples.find(uid); s != samples.end()) {
            s->second.monitorable = false;
            s->second.monitor.reset();
        }
    }

    const double realSignal = lastRealSignalTime.load();
    if (openedUID && openedAt && contains(ranks, *openedUID) && openedUID != currentUID) {
        // The open device reports its level through the stream itself.
        MicDeviceSample& s = samples[*openedUID];
        if (connectedSince.count(*openedUID)) s.connectedSince = connectedSince[*openedUID];
        s.monitorable = true;
        s.monitor = MonitorReading{*openedAt, realSignal, captureRunStart.load()};
    }
    if (realSignal > policy.lastReconfigAt) policy.consecutive = 0;

    std::optional<EngineReading> engine;
    if (openedAt) engine = EngineReading{*openedAt, lastCallbackTime.load(), realSignal};
    const bool utteranceActive = isUtteranceActive ? isUtteranceActive() : false;

    const std::optional<MicChoice> before = router.current;
    const MicRouter::Action action = router.tick(now, samples, engine, utteranceActive);
    switch (action.kind) {
        case MicRouter::Action::Kind::reopen:
            logLine(fmt::format("같은 장치 다시 열기({}) — {:.1f}초 뒤 ({}/{})", action.reason, action.after,
                                router.reopenCount, 2));
            scheduleReconfigure("다시 열기(" + action.reason + ")", action.after);
            return;
        case MicRouter::Action::Kind::open:
            logLine("마이크 판단: " + (before ? before->description() : std::string("없음")) + " → " +
                    action.choice.description() + " (" + action.reason + ")");
            wanted = action.choice;
            if (action.warnAllFailed) {
                logLine("순위 마이크를 모두 쓸 수 없음 — 시스템 기본으로 열고 경고 1회");
                pendingAllFailedWarn = true;
            }
            scheduleReconfigure("마이크 전환", 0);
            return;
        case MicRouter::Action::Kind::none:
            break;
    }

    const double signal = lastSignalTime.load();
    if (!openedAt || !(signal > 0)) return;
    const double s = now - signal;
    if (s > kSilenceWarnSec && !silenceFlagged) {
        silenceFlagged = true;
        logLine(fmt::format("마이크 무음(정확히 0) {:.1f}초 — 입력 장치 확인 경고", s));
        emitWarning(MicWarning::silence, true);
        announceFallback();
    } else if (s < kSilenceWarnSec && silenceFlagged) {
        silenceFlagged = false;
        logLine("마이크 입력 신호 복귀 — 무음 경고 해제");
        emitWarning(MicWarning::silence, false);
        announceFallback();
    }
}

void AudioCapture::reconcileMonitors(const std::set<std::string>& targets, const std::vector<AudioInputDevice>& inputs) {
    for (auto it = monitors.begin(); it != monitors.end();) {
        const AudioInputDevice* listed = findUID(inputs, it->first);
        if (targets.count(it->first) && listed && listed->id == it->second->deviceID()) {
            ++it;
            continue;
        }
        it->second->stop();
        it = monitors.erase(it);
    }
    for (const std::string& uid : targets) {
        if (monitors.count(uid) || monitorFailed.count(uid)) continue;
        const AudioInputDevice* device = findUID(inputs, uid);
        if (!device || AudioDevices::isBluetooth(device->id)) continue;
        if (auto monitor = DeviceLevelMonitor::start(device->id)) monitors[uid] = std::move(monitor);
        else monitorFailed.insert(uid);
    }
}

void AudioCapture::announceFallback() {
    std::optional<std::string> fallbackName;
    if (router.primary && openedUID != router.primary) {
        std::optional<std::string> name;
        if (stream) name = AudioDevices::cfStringProperty(stream->deviceID(), HALProperty::objectName);
        fallbackName = name.value_or("?");
    }
    const std::optional<MicChoice> inUse = openedUID ? std::optional(MicChoice::device(*openedUID)) : router.current;
    const std::optional<int> rank = MicSelector::rank(inUse, router.primary, router.secondary);
    std::optional<int> rankValue;
    if (rank) rankValue = (!stream || silenceFlagged) ? -1 : *rank;
    if (!rankAnnounced || *rankAnnounced != rankValue) {
        rankAnnounced = rankValue;
        if (onRankChanged) onRankChanged(rankValue);
    }
    if (fallbackName != fallbackAnnounced) {
        fallbackAnnounced = fallbackName;
        logLine(fallbackName ? "1순위 대신 " + *fallbackName + " 사용 중" : std::string("1순위(또는 시스템 기본 지정) 장치 사용"));
        if (onFallbackChanged) onFallbackChanged(fallbackName);
    }
}

void AudioCapture::emitWarning(MicWarning warning, bool active) {
    auto listener = onWarning;
    if (!listener) return;
    DispatchQueue::main().async([listener, warning, active] { listener(warning, active); });
}

// MARK: - HAL notifications (control queue)

void AudioCapture::defaultInputChanged() {
    const std::optional<AudioDeviceID> id = AudioDevices::defaultInputID();
    const std::string name =
        id ? AudioDevices::cfStringProperty(*id, HALProperty::objectName).value_or("없음") : std::string("없음");
    if (wanted.isDevice()) {
        logLine("기본 입력 장치 변경 감지 → " + name + " — 순위 지정 중이라 따라가지 않음");
        return;
    }
    if (stream && id && stream->deviceID() == *id) return;
    logLine("기본 입력 장치 변경 감지 → " + name + " — 시스템 기본 모드라 따라감");
    if (onInputRouteChanged) onInputRouteChanged();
    scheduleReconfigure("기본 입력 변경 따라감", kDefaultFollowDelaySec);
}

void AudioCapture::deviceListChanged() {
    logLine("입력 장치 목록 변화 — 재시도 대기 해제, 다시 판단");
    router.failures.clear();
    router.cooldownUntil.clear();
    reevaluateSoon();
}

void AudioCapture::formatChanged(AudioDeviceID device, const std::string& description) {
    if (!stream || stream->deviceID() != device) return;
    if (lastRealSignalTime.load() > policy.lastReconfigAt) policy.consecutive = 0;
    const int n = policy.consecutive;
    const double delay = AudioReconfigPolicy::backoff[static_cast<std::size_t>(std::min(n, 2))];
    logLine(fmt::format("입력 장치 형식 변경({}) — {:.1f}초 뒤 다시 열기(연속 {}회)", description, delay, n));
    if (onInputRouteChanged) onInputRouteChanged();
    scheduleReconfigure("형식 변경(" + description + ")", delay);
}

void AudioCapture::deviceGone(AudioDeviceID device) {
    if (!stream || stream->deviceID() != device) return;
    logLine(fmt::format("입력 장치 사라짐(id={}) — 닫고 다시 판단", device));
    closeStream();
    router.failures.clear();
    router.cooldownUntil.clear();
    reevaluateSoon();
}

}  // namespace qor
