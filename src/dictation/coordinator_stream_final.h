#pragma once

// The final pass of a streamed take, shared by its two halves: the recognition
// (coordinator_stream_final.cpp) and its application (coordinator_stream_apply.cpp).

#include "dictation/coordinator.h"
#include "dictation/core/final_pass_watchdog.h"
#include "dictation/core/stream_session.h"
#include "dictation/take_buffer_pool.h"
#include "platform/dispatch/dispatch_queue.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

class TakeTypingSink;

/// One streamed take's final pass: what it captured when the take ended.
/// Queue: the pass's chain on the global queue, then the stream queue.
struct Coordinator::StreamFinal {
    std::vector<float> audio;
    std::vector<float> trimmed;
    std::optional<SpecStreamHandOver> spec;
    std::string language;
    std::shared_ptr<STTEngine> engine;
    bool archiveAllowed = false;
    bool autoEnterOff = false;
    std::shared_ptr<StreamSession> stream;        // the take's own; its final keeps it
    std::shared_ptr<StreamingDictation> session;  // touched only on the stream queue
    std::shared_ptr<TakeTypingSink> sink;          // the session's typing; settled when the pass ends
    std::shared_ptr<TakeTypingSink> cutPredecessor;  // the cut take this one goes on from, if any
    std::shared_ptr<UtteranceMetric> metric;
    std::string best;       // the longest hypothesis; no merge lands after the take ended
    std::string committed;  // the typed text when the take ended
    std::atomic<bool> ended{false};
    std::weak_ptr<FinalPassWatchdog> watchdog;
    std::shared_ptr<TakeBufferPool> takeBuffers;  // where the take's buffer goes back to

    ~StreamFinal() { dropAudio(); }

    /// True for the one way out that ends the pass (the watchdog or a result).
    bool claimEnd() {
        if (ended.exchange(true)) return false;
        // The watchdog holds the pass; letting go of it here ends that loop.
        if (auto running = watchdog.lock()) running->cancel();
        return true;
    }
    /// The take's audio goes now, its buffer back to the next take.
    void dropAudio() {
        if (takeBuffers) takeBuffers->giveBack(std::move(audio));
        std::vector<float>().swap(audio);
        std::vector<float>().swap(trimmed);
    }
};

/// True when `conf` says the recogniser heard no speech (the noise filter's confidence rule).
bool isLowConfidenceFinal(const std::optional<TranscriptionConfidence>& conf);

}  // namespace qor
