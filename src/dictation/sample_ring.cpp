/*
 * Keeps the tail of a sample stream in a fixed block: `head` is the next write position, and the
 * held samples are the `count` ones just before it, wrapping round. Writing moves both, while
 * reading works out the oldest sample's position from them.
 */
#include "dictation/sample_ring.h"

#include <algorithm>

namespace qor {

// A capacity of 0 becomes 1, so `% cap` never divides by zero.
SampleRing::SampleRing(std::size_t capacity) : storage(std::max<std::size_t>(capacity, 1)) {}

void SampleRing::append(std::span<const float> samples) {
    const std::size_t cap = storage.size();
    if (samples.size() >= cap) {
        std::copy(samples.end() - static_cast<std::ptrdiff_t>(cap), samples.end(), storage.begin());
        head = 0;
        count = cap;
        return;
    }
    std::size_t at = 0;
    while (at < samples.size()) {
        const std::size_t run = std::min(samples.size() - at, cap - head);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), run, storage.begin() + static_cast<std::ptrdiff_t>(head));
        head = (head + run) % cap;
        at += run;
    }
    count = std::min(cap, count + samples.size());
}

void SampleRing::clear() {
    head = 0;
    count = 0;
}

void SampleRing::appendNewestTo(std::size_t n, std::vector<float>& out) const {
    const std::size_t take = std::min(n, count);
    if (take == 0) return;
    const std::size_t cap = storage.size();
    // Adding `cap` first keeps the unsigned subtraction from wrapping: with cap 8, head 2 and take
    // 5, reading starts at 5, three samples there and two from the front.
    const std::size_t start = (head + cap - take) % cap;
    const std::size_t first = std::min(take, cap - start);
    out.insert(out.end(), storage.begin() + static_cast<std::ptrdiff_t>(start),
               storage.begin() + static_cast<std::ptrdiff_t>(start + first));
    if (first < take) out.insert(out.end(), storage.begin(), storage.begin() + static_cast<std::ptrdiff_t>(take - first));
}

}  // namespace qor
