#pragma once

#include "dictation/cross_engine_agreement.h"
#include "dictation/streaming_prefix_mode.h"

namespace qor {

/// The tuning values of realtime typing. The coordinator builds one at construction and never
/// changes it; the defaults are the product's values.
/// Queue: any (an immutable value).
struct StreamingConfig {
    double passMinInterval = 0.5;       // seconds between two streaming passes
    double minPassSeconds = 0.6;        // audio needed before a pass
    int holdbackWords = 2;              // words held back from the end of the agreed text
    int warmupMinCommitChars = 6;       // agreed units from which a take's first commit is whole
    bool warmupEnabled = true;
    bool slidingWindow = true;
    double windowOverlap = 3;           // seconds kept before the commit anchor
    double windowHardMax = 12;          // seconds, longest window
    bool appendOnlyFinalize = true;     // end-of-take reconciliation never deletes
    double firstPassMinSpeechSeconds = 0;
    bool prefixForcing = false;         // force committed text for every engine
    StreamingPrefixMode::Style prefixStyle = StreamingPrefixMode::Style::wordBoundary;
    bool crossEngineAgreement = true;
    int crossEngineMaxCommittedKept = 20;  // units
    CrossEngineAgreement::Policy crossEnginePolicy;
    double crossEngineFirstCommitWaitMs = 900;
    bool crossEngineSilentObserverHolds = true;
};

}  // namespace qor
