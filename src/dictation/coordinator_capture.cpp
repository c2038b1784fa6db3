// The microphone's capture: starting and stopping it, its sensitivity and the microphone test.
#include "dictation/coordinator.h"

#include "audio/audio_capture.h"
#include "dictation/core/engine_host.h"
#include "dictation/sensitivity.h"
#include "output/installed_apps.h"
#include "output/shortcuts.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <cmath>

namespace qor {

namespace {

/// Builds the installed-application and shortcut indexes on a utility queue (off the audio and
/// streaming queues), so the first spoken command never scans the disk on the hot path. Each
/// builds once; a later call finds it built.
void warmCommandIndexes(const CommandParserServices& parser) {
    InstalledApps* apps = parser.apps;
    Shortcuts* shortcuts = parser.shortcuts;
    platform::DispatchQueue::global(platform::QoS::utility).async([apps, shortcuts] {
        (apps ? *apps : InstalledApps::shared()).ensureLoaded();
        (shortcuts ? *shortcuts : Shortcuts::shared()).ensureLoaded();
    });
}

}  // namespace

// MARK: life cycle

void Coordinator::startCapture() {
    if (captureNow()) return;
    const auto record = settingsNow();
    const SensitivityPreset preset = Sensitivity::preset(record->micSensitivity);
    const float gain = preset.gain.value_or(1.0f);
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    auto capture = AudioCapture::create(record->inputDeviceUID, gain, [weak](std::span<const float> block) {
        // hot path: one weak-pointer promotion (two atomic counts) per block, no lock.
        if (auto self = weak.lock()) self->handleBlock(block);
    });
    capture->onWarning = [weak](MicWarning warning, bool active) {
        if (auto self = weak.lock()) self->emitWarning(warning, active);
    };
    capture->onInputRouteChanged = [weak] {
        if (auto self = weak.lock()) self->noteDeviceChange();
    };
    capture->isUtteranceActive = [weak] {
        auto self = weak.lock();
        return self ? self->takeCutter.isTakeOpenNow() : false;
    };
    capture->onRankChanged = [weak](std::optional<int> rank) {
        platform::DispatchQueue::main().async([weak, rank] {
            auto self = weak.lock();
            if (!self) return;
            if (auto callback = self->onMicRank.get()) callback(rank);
        });
    };
    capture->onFallbackChanged = [weak](std::optional<std::string> name) {
        platform::DispatchQueue::main().async([weak, name] {
            auto self = weak.lock();
            if (!self) return;
            self->fallbackName = name.value_or("");
            self->emitWarning(MicWarning::pinnedFallback, false);
        });
    };
    const std::weak_ptr<AudioCapture> weakCapture = capture;
    capture->onReady = [weak, weakCapture] {
        auto self = weak.lock();
        auto ready = weakCapture.lock();
        if (!self || !ready) return;
        // Once the microphone is open, not before: the scan would take its time from the start.
        if (self->services.warmCommandIndexes) warmCommandIndexes(self->services.dispatcher.parser);
        // The live preview's recogniser takes about a second to start: started now, the first
        // take shows its words as soon as later takes do.
        self->livePreview->prepare(self->settingsNow()->language);
        if (!Sensitivity::preset(self->settingsNow()->micSensitivity).isAuto()) return;
        ready->collectRawSamples(kAutoCalibrationSec, [weak, weakCapture](std::vector<float> samples) {
            auto owner = weak.lock();
            auto open = weakCapture.lock();
            if (owner && open) owner->recalibrateAuto(*open, samples);
        });
    };
    capture->setFallbackDevice(record->inputDeviceFallbackUID);
    audioCapture = capture;
    logLine(fmt::format("마이크 초기화 시도… (장치={}, 게인={}x)", record->inputDeviceUID.value_or("시스템 기본"),
                        CommandDispatcher::formatDelay(gain)));
    capture->start();
    engineHost->startKeepWarm([weak] {
        auto self = weak.lock();
        return self && self->isPipelineIdle();
    });
}

void Coordinator::stop() {
    std::shared_ptr<AudioCapture> capture;
    capture.swap(audioCapture);
    if (capture) capture->stop();
    engineHost->stopKeepWarm();
}

// MARK: sensitivity and microphone test

float Coordinator::rmsOf(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0;
    for (const float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

void Coordinator::recalibrateAuto(AudioCapture& capture, const std::vector<float>& samples) {
    const float rms = rmsOf(samples);
    const float gain = Sensitivity::autoGain(rms);
    capture.setGainValue(gain);
    logLine(fmt::format("자동 게인 보정: {:.1f}x (주변 RMS {:.6f})", gain, rms));
}

void Coordinator::setSensitivity(const std::string& key) {
    const SensitivityPreset preset = Sensitivity::preset(key);
    updateSettings([&](Settings& s) { s.micSensitivity = key; });
    takeCutter.setThreshold(preset.vadThreshold);
    const std::weak_ptr<Coordinator> weak = weak_from_this();
    // The capture is the main queue's: the gain change takes the one open now, while it lives.
    const std::weak_ptr<AudioCapture> weakCapture = audioCapture;
    audioControl->async([weak, weakCapture, key, preset] {
        auto self = weak.lock();
        if (!self) return;
        auto capture = weakCapture.lock();
        if (!capture) return;
        if (preset.isAuto()) {
            logLine("감도 변경: " + key + " (자동 보정)");
            capture->collectRawSamples(kAutoCalibrationSec, [weak, weakCapture](std::vector<float> samples) {
                auto owner = weak.lock();
                auto open = weakCapture.lock();
                if (owner && open) owner->recalibrateAuto(*open, samples);
            });
            return;
        }
        capture->setGainValue(*preset.gain);
        logLine(fmt::format("감도 변경: {} (게인 {:.1f}x, VAD {:.3f})", key, *preset.gain, preset.vadThreshold));
    });
}

void Coordinator::testMicrophone(std::function<void(std::optional<MicTestResult>)> completion) {
    auto capture = captureNow();
    if (!capture) {
        platform::DispatchQueue::main().async([completion] {
            if (completion) completion(std::nullopt);
        });
        return;
    }
    capture->collectRawSamples(kMicTestSec, [completion](std::vector<float> samples) {
        if (!completion) return;
        if (samples.empty()) {
            completion(std::nullopt);
            return;
        }
        const float rms = rmsOf(samples);
        completion(MicTestResult{rms, Sensitivity::recommend(rms)});
    });
}

}  // namespace qor
