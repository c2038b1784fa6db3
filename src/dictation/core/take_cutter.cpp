#include "dictation/core/take_cutter.h"

#include "dictation/core/settings_store.h"
#include "dictation/input_trigger.h"
#include "dictation/sensitivity.h"
#include "dictation/take_buffer_pool.h"
#include "platform/clock/clock.h"
#include "settings/log_line.h"
#include "settings/setting_values.h"
#include "settings/settings.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

namespace {

EnergyVAD makeDetector(const Settings& record) {
    return EnergyVAD(Sensitivity::preset(record.micSensitivity).vadThreshold, SettingValues::vadSilence(record.vadSilence),
                     120.0, 2.0, 3, 6,
                     0.4f, 1.8f, 31, 31);
}

// The ring holds the lead of a take's start and, for a streamed take after the length cap's cut,
// the whole overlap it hears again with the quiet between the cut and the take.
std::size_t prerollCapacity(const EnergyVAD& detector) {
    return std::max(TakeCutter::kCutOverlapSamples + TakeCutter::kBlockSamples * EnergyVAD::kMaxCutGapBlocks,
                    TakeCutter::kPrerollSamples +
                        TakeCutter::kBlockSamples * static_cast<std::size_t>(detector.maxStartLeadBlocks()));
}

}  // namespace

TakeCutter::TakeCutter(const SettingsStore& store)
    : settings(store),
      detector(makeDetector(*store.now())),
      prerollRing(prerollCapacity(detector)),
      previewPrerollRing(kPreviewPrerollSamples),
      // Room for the longest speech the detector lets through, so the speaking blocks never
      // reallocate on the audio queue; made and touched once, here, and reused by every take.
      takeBuffers(std::make_shared<TakeBufferPool>(
          prerollRing.capacity() + static_cast<std::size_t>(detector.maxSpeechBlocks() + 2) * kBlockSamples)) {
    wantedVadThreshold.store(detector.threshold());
    wantedVadSilence.store(SettingValues::vadSilence(store.now()->vadSilence));
}

TakeCutter::~TakeCutter() = default;

/// Queue: "com.velmora.qor.audio-io". Runs once per block.
void TakeCutter::process(std::span<const float> block, double now, Events& events) {
    applyPendingDetectorSettings();

    // Device grace: the first blocks after a route change are discarded, so the first take on
    // the new device starts with clean audio.
    const double changedAt = deviceChangeUptime.load();
    const bool changeUnseen = deviceChangeUnseen.load(std::memory_order_relaxed) && deviceChangeUnseen.exchange(false);
    if (changeUnseen && openTake && !(now - changedAt < kDeviceGraceSec)) {
        // The new device took longer than the grace to deliver: the take still holds the old
        // device's audio and cannot go on with the new one.
        events.abandonTakeForDeviceSwitch();
        events.deviceSettled();
    }
    if (changedAt > 0 && now - changedAt < kDeviceGraceSec) {
        if (!inDeviceGrace) {
            inDeviceGrace = true;
            if (openTake) events.abandonTakeForDeviceSwitch();
            events.deviceGraceBegan();
        }
        prerollRing.clear();
        previewPrerollRing.clear();
        takeOpenFlag.store(openTake.has_value());
        return;
    }
    if (inDeviceGrace) {
        inDeviceGrace = false;
        events.deviceSettled();
    }

    previewPrerollRing.append(block);
    prerollRing.append(block);

    switch (settings.inputTrigger()) {
        case InputTrigger::callword: {
            const double timeout = settings.callSilenceTimeout();
            // hot path: the gate's lock is one uncontended lock per block in call-word mode.
            // The time-out counts silence: while a take is open the user is speaking, so its
            // blocks keep the session, and the silence counts from the take's last block.
            if (openTake) {
                inputGate.noteActivity(now);
            } else if (inputGate.isTimedOut(now, timeout)) {
                inputGate.deactivateSession();
                events.callSessionTimedOut(timeout);
            }
            break;
        }
        case InputTrigger::button:
            // hot path: the gate's lock is one uncontended lock per block in push-to-talk mode.
            if (!inputGate.pttActive()) {
                if (openTake) {
                    openTake->insert(openTake->end(), block.begin(), block.end());
                    events.pushToTalkReleased();
                } else if (detector.isWarmingUp()) {
                    // The room is learnt before the first press: otherwise the first take's
                    // own speech would be the warm-up, taken for the room, and lost unheard.
                    (void)detector.process(block);
                }
                takeOpenFlag.store(openTake.has_value());
                return;
            }
            break;
        case InputTrigger::always:
            break;
    }

    const VADState state = detector.process(block);
    if (detector.lastBlockWasLoud()) events.loudBlock(now);

    switch (state) {
        case VADState::speechStart: events.speechStarted(now); break;
        case VADState::speaking: events.speaking(block); break;
        case VADState::speechEnd: events.speechEnded(block, now); break;
        case VADState::silence: break;
    }
    takeOpenFlag.store(openTake.has_value());
}

void TakeCutter::applyPendingDetectorSettings() {
    if (!detectorSettingsChanged.load(std::memory_order_relaxed)) return;
    if (!detectorSettingsChanged.exchange(false)) return;
    detector.setThreshold(wantedVadThreshold.load());
    detector.setSilenceDuration(wantedVadSilence.load());
}

std::size_t TakeCutter::beginTake(std::size_t prerollSamples) {
    // The take's buffer has room for the longest speech the detector lets through, so that the
    // speaking blocks never reallocate on the audio queue, and is one an earlier take already
    // touched, so they write to pages in place.
    // hot path: one short lock of the pool, at the utterance's start only.
    std::vector<float> buffer = takeBuffers->take();
    prerollRing.appendNewestTo(prerollSamples, buffer);
    const std::size_t length = buffer.size();
    openTake = std::move(buffer);
    return length;
}

void TakeCutter::appendToTake(std::span<const float> block) {
    if (openTake) openTake->insert(openTake->end(), block.begin(), block.end());
}

std::vector<float> TakeCutter::closeTake() {
    std::vector<float> audio = openTake ? std::move(*openTake) : std::vector<float>();
    openTake.reset();
    return audio;
}

std::size_t TakeCutter::dropTake() {
    const std::size_t length = openTake ? openTake->size() : 0;
    if (openTake) takeBuffers->giveBack(std::move(*openTake));
    openTake.reset();
    return length;
}

void TakeCutter::noteDeviceChange() {
    deviceChangeUptime.store(platform::uptime());
    deviceChangeUnseen.store(true);
    logLine(fmt::format("입력 장치 전환 — {:.0f}ms 안정화 유예 시작", kDeviceGraceSec * 1000));
}

void TakeCutter::setThreshold(float threshold) {
    wantedVadThreshold.store(threshold);
    detectorSettingsChanged.store(true);
}

void TakeCutter::setSilence(double seconds) {
    wantedVadSilence.store(SettingValues::vadSilence(seconds));
    detectorSettingsChanged.store(true);
}

}  // namespace qor
