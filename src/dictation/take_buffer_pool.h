#pragma once

#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace qor {

/// Sample buffers of a take's full size, kept from one take to the next: a take that starts gets
/// one whose memory an earlier take (or the pool itself, once) has touched, so its blocks and
/// passes write to pages already in place instead of faulting fresh ones in, and its final pass
/// gives it back when it is done with the audio. At most two are kept (a take may start while
/// the previous one's final still holds its buffer); beyond that a buffer is freed.
/// Queue: any (guarded by lock).
class TakeBufferPool final {
public:
    static constexpr std::size_t kKept = 2;

    /// One buffer of `samples` is made now and touched on a thread of its own, before any take
    /// needs it.
    explicit TakeBufferPool(std::size_t samples);
    ~TakeBufferPool();
    TakeBufferPool(const TakeBufferPool&) = delete;
    TakeBufferPool& operator=(const TakeBufferPool&) = delete;

    std::size_t bufferSamples() const { return samples; }
    std::size_t keptCount() const;
    /// An empty buffer with room for `bufferSamples()`: a kept one, or a new one when none is.
    std::vector<float> take();
    /// Keeps `buffer` (emptied) for a later take, unless it is smaller than a take or enough
    /// are kept.
    void giveBack(std::vector<float>&& buffer);

    /// Leaves room for a streaming window of `samples` in the calling thread's heap, written
    /// once, so that the first window this thread makes lands on pages already in place, as
    /// every later one does. Call it on the thread that makes the windows, before the first take.
    static void primeWindowRoom(std::size_t samples);

private:
    const std::size_t samples;
    mutable std::mutex lock;
    std::vector<std::vector<float>> kept;  // room for kKept reserved at construction
    std::thread touching;                  // guarded by lock: puts the first buffer's pages in place
};

}  // namespace qor
