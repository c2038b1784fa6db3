#include "dictation/energy_vad.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor {

EnergyVAD::EnergyVAD(float threshold, double silenceDuration, double maxSpeechDuration,
                     double warmupSeconds, int startBlocks, int startWindow, float confirmFactor,
                     float confirmFloorMultiplier, int lookbackBlocks, int maxLeadBlocks)
    : baseThreshold(threshold),
      silenceLimit(secondsToBlocks(silenceDuration)),
      maxSpeechFrames(secondsToBlocks(maxSpeechDuration)),
      warmupFrames(secondsToBlocks(warmupSeconds)),
      startBlocks(std::max(startBlocks, 1)),
      startWindow(std::max(startWindow, std::max(startBlocks, 1))),
      confirmFactor(confirmFactor),
      confirmFloorMultiplier(confirmFloorMultiplier),
      lookbackBlocks(std::max(lookbackBlocks, 0)),
      maxLeadBlocks(std::max(maxLeadBlocks, 0)) {}

int EnergyVAD::secondsToBlocks(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    const double blocks = seconds * kSampleRate / kBlockSamples;
    if (blocks >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(blocks);
}

float EnergyVAD::rms(std::span<const float> block) {
    if (block.empty()) return 0.0f;
    double sum = 0.0;
    for (float sample : block) sum += static_cast<double>(sample) * sample;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(block.size())));
}

void EnergyVAD::setSilenceDuration(double seconds) { silenceLimit = secondsToBlocks(seconds); }

float EnergyVAD::startThreshold() const {
    return std::min(std::max(baseThreshold, noiseFloor * 2.5f), kMaxThreshold);
}

float EnergyVAD::confirmThreshold() const {
    return std::min(std::max(baseThreshold * confirmFactor, noiseFloor * confirmFloorMultiplier),
                    kMaxThreshold);
}

float EnergyVAD::keepThreshold() const {
    return std::min(std::max(baseThreshold * 0.7f, noiseFloor * 1.8f), kMaxThreshold);
}

int EnergyVAD::maxStartLeadBlocks() const {
    if (startBlocks == 1) return 0;
    return std::max(startWindow - 1, maxLeadBlocks);
}

void EnergyVAD::abortSpeech() {
    silentCount = 0;
    speechCount = 0;
    speaking = false;
    candidateActive = 0;
    candidateAge = 0;
    chainAge.reset();
    lastCandAge.reset();
    quietSinceCut.reset();
}

void EnergyVAD::reset() {
    noiseFloor = 0.0f;
    frameCount = 0;
    abortSpeech();
}

void EnergyVAD::beginSpeech(int loudBlocks, int leadBlocks) {
    speaking = true;
    silentCount = 0;
    speechCount = loudBlocks;
    lastStartLeadBlocks = leadBlocks;
    lastStartContinued = false;
    lastCutGap = 0;
}

VADState EnergyVAD::endSpeech(float newFloor) {
    silentCount = 0;
    speechCount = 0;
    speaking = false;
    noiseFloor = newFloor;
    return VADState::speechEnd;
}

VADState EnergyVAD::process(std::span<const float> block) {
    const float level = rms(block);
    frameCount += 1;

    // The warm-up only learns the room: the first block seeds the floor, later ones smooth it.
    if (frameCount <= warmupFrames) {
        lastBlockLoud = false;
        noiseFloor = frameCount == 1 ? level : level * (1 - kNoiseAlpha) + noiseFloor * kNoiseAlpha;
        return VADState::silence;
    }

    const float start = startThreshold();
    const float confirm = confirmThreshold();
    const float keep = keepThreshold();
    lastBlockLoud = level > (speaking ? keep : candidateActive > 0 ? confirm : start);
    const float ema = level * (1 - kNoiseAlpha) + noiseFloor * kNoiseAlpha;

    // The floor stays put while speaking so loud speech cannot raise it.
    if (speaking) {
        if (level > keep) {
            silentCount = 0;
            speechCount += 1;
            if (speechCount < maxSpeechFrames) return VADState::speaking;
            // The cap cuts a take that is still being spoken. The floor keeps what it learnt from
            // the room (speech is no background), and the speech that goes on opens the next take
            // at once instead of having to win a new start over its own level.
            quietSinceCut = 0;
            return endSpeech(noiseFloor);
        }
        silentCount += 1;
        if (silentCount < silenceLimit) return VADState::speaking;
        return endSpeech(ema);
    }

    if (quietSinceCut) {
        // Until the quiet after the cut is as long as ends speech, the talker is still speaking
        // by this detector's own rule: a block of speech carries the cut speech on, and the
        // quiet blocks before it are part of it, not room to learn nor the start of a new take.
        if (level > keep) {
            const int gap = *quietSinceCut;
            beginSpeech(1, 0);
            lastStartContinued = true;
            lastCutGap = gap;
            lastBlockLoud = true;
            quietSinceCut.reset();
            return VADState::speechStart;
        }
        if (++*quietSinceCut < std::min(silenceLimit, kMaxCutGapBlocks)) return VADState::silence;
        quietSinceCut.reset();
    }

    if (chainAge) *chainAge += 1;
    if (lastCandAge) {
        *lastCandAge += 1;
        if (candidateActive == 0 && *lastCandAge > lookbackBlocks) {
            chainAge.reset();
            lastCandAge.reset();
        }
    }

    if (candidateActive > 0) {
        candidateAge += 1;
        if (level > confirm) candidateActive += 1;
        if (candidateActive >= startBlocks) {
            // A start after lapsed candidates reaches back to the chain's first candidate, but
            // never further than the larger of this candidate's age and the lead cap.
            const int lead = chainAge ? std::min(*chainAge, std::max(candidateAge, maxLeadBlocks))
                                      : candidateAge;
            beginSpeech(candidateActive, lead);
            candidateActive = 0;
            candidateAge = 0;
            chainAge.reset();
            lastCandAge.reset();
            return VADState::speechStart;
        }
        if (candidateAge >= startWindow - 1) {
            candidateActive = 0;
            candidateAge = 0;
        }
        return VADState::silence;
    }

    if (level > start) {
        if (startBlocks == 1) {
            beginSpeech(1, 0);
            return VADState::speechStart;
        }
        candidateActive = 1;
        candidateAge = 0;
        if (!chainAge) chainAge = 0;
        lastCandAge = 0;
        return VADState::silence;
    }

    noiseFloor = ema;
    return VADState::silence;
}

}  // namespace qor
