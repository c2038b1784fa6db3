#pragma once

#include <atomic>
#include <mutex>

namespace qor {

/// What the dictation pipeline is busy with, for the idle tests any thread asks: the final
/// passes in flight, whether a take is open, and when the microphone last heard a loud block.
/// The count and the open take are read together, so they share one lock; the loud block is
/// written for every block on the audio queue, so it is a lone atomic that the hot path stores
/// without a lock.
/// Queue: any (guarded by lock); `noteLoudBlock` on "com.velmora.qor.audio-io".
/// Owned by value by `Coordinator`.
class PipelineActivity final {
public:
    void beginTranscription();
    /// Never below zero: an end without a begin is ignored.
    void endTranscription();
    int transcriptionsInFlight() const;
    void setTakeOpen(bool open);
    bool isTakeOpen() const;
    /// Neither a final pass in flight nor a take open.
    bool isIdle() const;

    /// Hot path: one relaxed store, no lock.
    void noteLoudBlock(double uptime) { lastLoudBlockUptime.store(uptime); }
    /// Whether a loud block came within `seconds` before `now`.
    bool heardLoudWithin(double seconds, double now) const;

private:
    mutable std::mutex lock;
    int inFlight = 0;       // guarded by lock
    bool takeOpen = false;  // guarded by lock
    std::atomic<double> lastLoudBlockUptime{0};
};

}  // namespace qor
