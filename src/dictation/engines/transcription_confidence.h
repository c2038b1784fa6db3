#pragma once

namespace qor {

/// How sure a recogniser was of a final transcription: means over its decoded segments.
/// Queue: a plain value.
struct TranscriptionConfidence {
    float avgNoSpeechProb = 0.0f;  // 0 to 1
    float avgLogProb = 0.0f;       // 0 or negative
    int segmentCount = 0;

    bool operator==(const TranscriptionConfidence&) const = default;
};

}  // namespace qor
