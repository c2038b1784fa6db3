#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace qor {

/// The newest `capacity` samples of a stream: appending past the capacity drops the oldest.
/// Storage is sized once at construction, so appending and reading never allocate (the caller
/// provides the output vector with its capacity).
/// Queue: whoever owns it (no lock); the coordinator's pre-roll buffers live on
/// "com.velmora.qor.audio-io".
class SampleRing final {
public:
    explicit SampleRing(std::size_t capacity);

    void append(std::span<const float> samples);
    void clear();
    std::size_t size() const { return count; }
    std::size_t capacity() const { return storage.size(); }
    /// Appends the newest min(`n`, size) samples, oldest first, to `out`.
    void appendNewestTo(std::size_t n, std::vector<float>& out) const;
    /// Calls `visit` with the held samples, oldest first, in at most two contiguous spans.
    template <typename Visit>
    void forEachSpan(Visit&& visit) const {
        if (count == 0) return;
        const std::size_t start = (head + storage.size() - count) % storage.size();
        const std::size_t first = std::min(count, storage.size() - start);
        visit(std::span<const float>(storage.data() + start, first));
        if (first < count) visit(std::span<const float>(storage.data(), count - first));
    }

private:
    std::vector<float> storage;
    std::size_t head = 0;   // where the next sample goes
    std::size_t count = 0;
};

}  // namespace qor
