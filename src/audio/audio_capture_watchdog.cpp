// The capture's watch over its devices: the once-a-second look at what is connected and
// delivering, the level monitors of the devices it may fall back to, and the system's
// notices of default, list, format and disappearance changes.
#include "audio/audio_capture.h"

#include "audio/audio_capture_devices.h"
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

// Both comparisons against this limit are strict, so a silence of exactly 10.0 s neither raises
// nor clears the warning.
constexpr double kSilenceWarnSec = 10.0;
constexpr double kDefaultFollowDelaySec = 0.3;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Gathers one sample per ranked or current device, lets the router judge them, and either
// schedules a reopen or goes on to the silence check. Runs on the control queue, which owns the
// maps and flags used here without a lock.
void AudioCapture::watchdogTick() {
    {
        std::lock_guard guard(stateLock);
        if (!running || retrying) return;
    }
    // A reopen is already waiting; judging again before it has run would rest on a device that is
    // about to be replaced.
    if (pendingReconnect) return;

    const double now = uptime();
    const std::vector<AudioInputDevice> inputs = AudioDevices::list(AudioScope::input);

    // Devices found by the first look get kNeverUptime, later arrivals the current time, so a
    // microphone present from the start does not count as freshly plugged in.
    for (const AudioInputDevice& d : inputs)
        if (!connectedSince.count(d.uid)) connectedSince[d.uid] = knownInputsOnce ? now : kNeverUptime;
    for (auto it = connectedSince.begin(); it != connectedSince.end();) {
        if (findUID(inputs, it->first)) {
            ++it;
            continue;
        }
        // Unplugging forgets a failed monitor start, so the device gets a new try when it returns.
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

    // Watches the current device and the monitorable ranks above it. With ranks A, B and current
    // B, the targets are B and A; once B is the open device, only A keeps a monitor. Without a
    // ranked current device the search ends at ranks.end(), so each rank is considered.
    std::set<std::string> targets;
    if (currentUID && samples.count(*currentUID)) targets.insert(*currentUID);
    const auto currentRank = currentUID ? std::find(ranks.begin(), ranks.end(), *currentUID) : ranks.end();
    for (auto it = ranks.begin(); it != currentRank; ++it) {
        const auto s = samples.find(*it);
        if (s != samples.end() && s->second.monitorable) targets.insert(*it);
    }
    if (openedUID) targets.erase(*openedUID);
    reconcileMonitors(targets, inputs);

    // Read again after reconciling, so that a monitor started a moment ago already has its reading
    // in this tick.
    for (const auto& [uid, monitor] : monitors)
        if (const auto s = samples.find(uid); s != samples.end()) s->second.monitor = monitor->reading();
    // A device whose monitor could not start must not reach the router as monitorable, since no
    // level would ever arrive for it.
    for (const std::string& uid : monitorFailed) {
        if (const auto s = samples.find(uid); s != samples.end()) {
            s->second.monitorable = false;
            s->second.monitor.reset();
        }
    }

    const double realSignal = lastRealSignalTime.load();
    // Covers a ranked microphone that is open although the router's current choice is something
    // else, for instance when the system default turns out to be that microphone.
    if (openedUID && openedAt && contains(ranks, *openedUID) && openedUID != currentUID) {
        // The open device reports its level through the stream itself.
        MicDeviceSample& s = samples[*openedUID];
        if (connectedSince.count(*openedUID)) s.connectedSince = connectedSince[*openedUID];
        s.monitorable = true;
        s.monitor = MonitorReading{*openedAt, realSignal, captureRunStart.load()};
    }
    // Real signal since the last reconfigure proves that the reopen worked, so the next format
    // change starts again at the shortest delay.
    if (realSignal > policy.lastReconfigAt) policy.consecutive = 0;

    std::optional<EngineReading> engine;
    if (openedAt) engine = EngineReading{*openedAt, lastCallbackTime.load(), realSignal};
    const bool utteranceActive = isUtteranceActive ? isUtteranceActive() : false;

    // Copied before the tick so that the log can still name the previous choice.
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
            // defaultInputChanged() reads this too, to decide whether a new system default is
            // followed.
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
    // Zero means no signal time has been stored yet, so there is nothing to measure silence from.
    if (!openedAt || !(signal > 0)) return;
    const double s = now - signal;
    // The flag makes each change fire once. With the last signal at 100.0 and now at 110.5, s is
    // 10.5 and the warning goes up; later ticks stay quiet until s drops below 10.
    if (s > kSilenceWarnSec && !silenceFlagged) {
        silenceFlagged = true;
        logLine(fmt::format("마이크 무음(정확히 0) {:.1f}초 — 입력 장치 확인 경고", s));
        emitWarning(MicWarning::silence, true);
        // silenceFlagged feeds the announced rank, so the rank has to be worked out again after
        // each flip.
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
        // The UID alone is not enough: a device that comes back under a new id needs a new
        // monitor, because the old one is bound to the former id.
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
        // Bluetooth inputs are passed over without being entered in monitorFailed.
        if (!device || AudioDevices::isBluetooth(device->id)) continue;
        if (auto monitor = DeviceLevelMonitor::start(device->id)) monitors[uid] = std::move(monitor);
        else monitorFailed.insert(uid);
    }
}

void AudioCapture::announceFallback() {
    std::optional<std::string> fallbackName;
    // Also true while nothing is open; the name is then "?".
    if (router.primary && openedUID != router.primary) {
        std::optional<std::string> name;
        if (stream) name = AudioDevices::cfStringProperty(stream->deviceID(), HALProperty::objectName);
        fallbackName = name.value_or("?");
    }
    // The device really open outranks the router's choice, so a system default that resolves to a
    // ranked microphone reports that microphone's rank.
    const std::optional<MicChoice> inUse = openedUID ? std::optional(MicChoice::device(*openedUID)) : router.current;
    const std::optional<int> rank = MicSelector::rank(inUse, router.primary, router.secondary);
    std::optional<int> rankValue;
    // A ranked microphone that is closed or silent is reported as -1; no value means the input in
    // use has no rank.
    if (rank) rankValue = (!stream || silenceFlagged) ? -1 : *rank;
    // The outer optional is empty until the first call, so even a missing rank is announced once.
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
    // The posted block holds its own copy of the callback and never touches this object, which may
    // be gone by the time it runs.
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
    // Already on the new default, so a reopen would only interrupt the audio. With no default id
    // the code goes on and schedules one.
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
    // Notices about a device other than the open one, such as a late one for a device already
    // closed, are ignored.
    if (!stream || stream->deviceID() != device) return;
    // Same reset as in the watchdog, repeated because this notice can arrive between two ticks.
    if (lastRealSignalTime.load() > policy.lastReconfigAt) policy.consecutive = 0;
    const int n = policy.consecutive;
    // Counts 0, 1 and 2 give 0.3, 1.0 and 3.0 s; min() holds higher counts at the last entry and
    // the index inside the array.
    const double delay = AudioReconfigPolicy::backoff[static_cast<std::size_t>(std::min(n, 2))];
    logLine(fmt::format("입력 장치 형식 변경({}) — {:.1f}초 뒤 다시 열기(연속 {}회)", description, delay, n));
    if (onInputRouteChanged) onInputRouteChanged();
    scheduleReconfigure("형식 변경(" + description + ")", delay);
}

void AudioCapture::deviceGone(AudioDeviceID device) {
    if (!stream || stream->deviceID() != device) return;
    logLine(fmt::format("입력 장치 사라짐(id={}) — 닫고 다시 판단", device));
    // Closes at once but picks no successor here; that is left to the re-evaluation, with failures
    // and cooldowns cleared first so they cannot rule out a candidate.
    closeStream();
    router.failures.clear();
    router.cooldownUntil.clear();
    reevaluateSoon();
}

}  // namespace qor
