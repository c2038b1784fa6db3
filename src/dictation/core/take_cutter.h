#pragma once

#include "dictation/energy_vad.h"
#include "dictation/input_gate.h"
#include "dictation/sample_ring.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qor {

class SettingsStore;
class TakeBufferPool;

/// Cuts the microphone's blocks into takes: the device grace after a route change, the two
/// pre-roll rings, the input trigger's gate (push-to-talk and the call-word session) and the
/// voice-activity detector, and the open take's buffer. What a take means (its metric, its
/// streaming, its final pass) is the caller's: the cutter tells it through `Events`, which
/// each `process` call is given and which the cutter never keeps.
/// Queue: "com.velmora.qor.audio-io" for everything but the members marked any thread; no lock.
/// The detector's settings, the device change and the open-take flag cross threads as atomics;
/// the gate keeps its own lock, as the main queue (push-to-talk, setters) and the hand-off
/// (the call-word gate of a final text) use it too.
/// Owned by value by `Coordinator`, made with the settings store it reads the trigger from.
class TakeCutter final {
public:
    static constexpr double kSampleRate = 16000.0;
    static constexpr std::size_t kBlockSamples = 1024;
    static constexpr std::size_t kPrerollSamples = 8000;          // 0.5 s before the detected start
    static constexpr std::size_t kPreviewPrerollSamples = 32000;  // 2 s replayed into the preview
    /// Audio before the length cap's cut that the streamed take going on after it hears again,
    /// so a word said across the cut is heard whole once (the words both takes hear are typed
    /// by the first only): 3 s, longer than a word said slowly across the cut.
    static constexpr std::size_t kCutOverlapSamples = 48000;
    static constexpr double kDeviceGraceSec = 1.2;

    /// What the owner does at a block's events, in the order the block meets them.
    class Events {
    public:
        /// A take was open when the device grace began (or outlasted it): drop it.
        virtual void abandonTakeForDeviceSwitch() = 0;
        virtual void deviceGraceBegan() = 0;
        /// The blocks of the new device are heard again (or the late take was dropped).
        virtual void deviceSettled() = 0;
        /// The call-word session ended for `timeout` seconds of silence (the gate is closed).
        virtual void callSessionTimedOut(double timeout) = 0;
        /// Push-to-talk let go with a take open: the take, this block in it, ends now.
        virtual void pushToTalkReleased() = 0;
        virtual void loudBlock(double now) = 0;
        virtual void speechStarted(double now) = 0;
        virtual void speaking(std::span<const float> block) = 0;
        virtual void speechEnded(std::span<const float> block, double now) = 0;

    protected:
        ~Events() = default;
    };

    explicit TakeCutter(const SettingsStore& settings);
    ~TakeCutter();
    TakeCutter(const TakeCutter&) = delete;
    TakeCutter& operator=(const TakeCutter&) = delete;

    /// One block: grace, pre-roll, trigger, detector. Never blocks and, between events, never
    /// allocates.
    void process(std::span<const float> block, double now, Events& events);
    /// Takes the detector settings set since the last block.
    void applyPendingDetectorSettings();

    // The open take.
    bool takeOpen() const { return openTake.has_value(); }
    /// The open take's audio so far; null when none is open.
    const std::vector<float>* take() const { return openTake ? &*openTake : nullptr; }
    /// Opens a take from a pooled buffer with the newest `prerollSamples` of the pre-roll;
    /// returns its length.
    std::size_t beginTake(std::size_t prerollSamples);
    void appendToTake(std::span<const float> block);
    /// Closes the open take and hands its audio over (empty when none was open).
    std::vector<float> closeTake();
    /// Closes the open take and gives its buffer back to the pool; returns its length.
    std::size_t dropTake();
    /// Ends the detector's speech, keeping its noise floor.
    void abortSpeech() { detector.abortSpeech(); }

    const EnergyVAD& vad() const { return detector; }
    const SampleRing& preroll() const { return prerollRing; }
    const SampleRing& previewPreroll() const { return previewPrerollRing; }
    /// The take buffers, shared with the final passes, which give theirs back when done.
    const std::shared_ptr<TakeBufferPool>& buffers() const { return takeBuffers; }
    /// Push-to-talk and the call-word session (any thread: the gate keeps its own lock).
    InputGate& gate() { return inputGate; }
    const InputGate& gate() const { return inputGate; }

    // Any thread.
    /// Starts the 1.2 s device grace.
    void noteDeviceChange();
    /// Whether a take is open, as of the last block (the capture's watchdog asks).
    bool isTakeOpenNow() const { return takeOpenFlag.load(); }
    /// The detector takes these with its next block.
    void setThreshold(float threshold);
    void setSilence(double seconds);
    double wantedSilence() const { return wantedVadSilence.load(); }

private:
    const SettingsStore& settings;
    EnergyVAD detector;
    SampleRing prerollRing;
    SampleRing previewPrerollRing;
    std::optional<std::vector<float>> openTake;  // nullopt: no take is open
    // Any queue (guarded inside). Shared with the final passes, which may outlive the
    // coordinator and give their take's buffer back when done with its audio.
    std::shared_ptr<TakeBufferPool> takeBuffers;
    InputGate inputGate;
    bool inDeviceGrace = false;

    std::atomic<float> wantedVadThreshold{0.03f};
    std::atomic<double> wantedVadSilence{2.0};
    std::atomic<bool> detectorSettingsChanged{false};
    std::atomic<double> deviceChangeUptime{0};
    std::atomic<bool> deviceChangeUnseen{false};  // a route change no block has seen yet
    std::atomic<bool> takeOpenFlag{false};        // written here, read by the capture's watchdog
};

}  // namespace qor
