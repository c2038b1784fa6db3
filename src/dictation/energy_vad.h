#pragma once

#include <optional>
#include <span>

namespace qor {

/// The verdict of the voice-activity detector for one block.
enum class VADState { speechStart, speaking, speechEnd, silence };

/// Decides, block by block, where speech starts and ends, from each block's root-mean-square
/// level against thresholds that follow a running noise floor. A start must be confirmed by
/// several loud blocks within a short window; the detector then reports how far back the speech
/// really began (the lead) so the take can include that audio.
/// Queue: "com.velmora.qor.audio-io" (only that queue touches it, so no lock).
/// Owned by value by Coordinator.
class EnergyVAD final {
public:
    /// Samples per block and the sample rate the block counts are measured in.
    static constexpr double kBlockSamples = 1024.0;
    static constexpr double kSampleRate = 16000.0;
    static constexpr float kNoiseAlpha = 0.95f;
    static constexpr float kMaxThreshold = 0.15f;
    /// The longest quiet after the length cap's cut (about 2 s, the default end-of-speech
    /// silence) across which the speech that goes on still carries the cut speech on.
    static constexpr int kMaxCutGapBlocks = 31;

    /// Durations in seconds become whole blocks (truncated). The defaults after `silenceDuration`
    /// are the coordinator's: 120 s cap, 2 s warm-up, 3 loud blocks within 6, confirm at 0.4 of
    /// the threshold or 1.8 times the floor, chains remembered for 31 blocks, lead at most 31.
    EnergyVAD(float threshold, double silenceDuration, double maxSpeechDuration = 120.0,
              double warmupSeconds = 2.0, int startBlocks = 3, int startWindow = 6,
              float confirmFactor = 0.4f, float confirmFloorMultiplier = 1.8f,
              int lookbackBlocks = 31, int maxLeadBlocks = 31);

    /// Runs the detector over one block (any length; an empty block has level 0). No allocation.
    VADState process(std::span<const float> block);

    void setSilenceDuration(double seconds);
    void setThreshold(float value) { baseThreshold = value; }
    float threshold() const { return baseThreshold; }

    /// Forgets the current speech and start candidate; the noise floor and warm-up count stay.
    void abortSpeech();
    /// Forgets everything, so the warm-up runs again.
    void reset();

    /// The largest lead a start can report, in blocks.
    int maxStartLeadBlocks() const;
    double lastStartLeadSeconds() const { return blocksToSeconds(lastStartLeadBlocks); }
    int lastStartLead() const { return lastStartLeadBlocks; }
    /// Seconds of quiet since the last loud block while speaking; 0 when not speaking.
    double trailingSilenceSeconds() const { return speaking ? blocksToSeconds(silentCount) : 0.0; }

    bool isSpeaking() const { return speaking; }
    /// The last start carried on speech that the length cap had cut: its audio follows the
    /// previous take, after no more quiet than `lastCutGapBlocks`, so it has no lead and no
    /// pre-roll of its own.
    bool lastStartContinuesCut() const { return lastStartContinued; }
    /// Quiet blocks between the cut and the start that carried its speech on (0: none).
    int lastCutGapBlocks() const { return lastCutGap; }
    bool lastBlockWasLoud() const { return lastBlockLoud; }
    float currentNoiseFloor() const { return noiseFloor; }
    int silenceLimitBlocks() const { return silenceLimit; }
    int maxSpeechBlocks() const { return maxSpeechFrames; }
    int warmupBlocks() const { return warmupFrames; }
    /// Still learning the room: the blocks so far are fewer than the warm-up.
    bool isWarmingUp() const { return frameCount < warmupFrames; }

    /// The three thresholds at the current noise floor, each capped at `kMaxThreshold`.
    float startThreshold() const;
    float confirmThreshold() const;
    float keepThreshold() const;

    /// The level of a block: root of the mean square, 0 for an empty block.
    static float rms(std::span<const float> block);
    /// Whole blocks in `seconds`, truncated (0 for negative or non-finite input).
    static int secondsToBlocks(double seconds);
    static double blocksToSeconds(int blocks) { return blocks * kBlockSamples / kSampleRate; }

private:
    void beginSpeech(int loudBlocks, int leadBlocks);
    VADState endSpeech(float newFloor);

    float baseThreshold;
    int silenceLimit;
    int maxSpeechFrames;
    int silentCount = 0;
    int speechCount = 0;
    bool speaking = false;
    float noiseFloor = 0.0f;
    int warmupFrames;
    long long frameCount = 0;
    int startBlocks;
    int startWindow;
    float confirmFactor;
    float confirmFloorMultiplier;
    int candidateActive = 0;
    int candidateAge = 0;
    int lookbackBlocks;
    int maxLeadBlocks;
    std::optional<int> chainAge;
    std::optional<int> lastCandAge;
    int lastStartLeadBlocks = 0;
    bool lastBlockLoud = false;
    // The length cap ended speech, and the quiet blocks since (the talker's breath or a stop
    // inside a word) are fewer than end speech: the talker has not paused. Unset otherwise.
    std::optional<int> quietSinceCut;
    bool lastStartContinued = false;
    int lastCutGap = 0;
};

}  // namespace qor
