#include "dictation/take_buffer_pool.h"

#include <cstring>
#include <new>
#include <utility>

namespace qor {

TakeBufferPool::TakeBufferPool(std::size_t samples) : samples(samples) {
    kept.reserve(kKept);
    std::vector<float> first;
    first.reserve(samples);
    // Every page written once, in one pass over the bytes (an element-by-element fill costs an
    // unoptimised or sanitized build tens of milliseconds a coordinator).
    std::memset(first.data(), 0, samples * sizeof(float));
    kept.push_back(std::move(first));
}

std::size_t TakeBufferPool::keptCount() const {
    std::lock_guard guard(lock);
    return kept.size();
}

std::vector<float> TakeBufferPool::take() {
    {
        std::lock_guard guard(lock);
        if (!kept.empty()) {
            std::vector<float> buffer = std::move(kept.back());
            kept.pop_back();
            return buffer;
        }
    }
    std::vector<float> buffer;
    buffer.reserve(samples);
    return buffer;
}

void TakeBufferPool::giveBack(std::vector<float>&& buffer) {
    std::vector<float> returned = std::move(buffer);
    buffer = std::vector<float>();
    if (returned.capacity() < samples) return;
    returned.clear();
    std::lock_guard guard(lock);
    if (kept.size() < kKept) kept.push_back(std::move(returned));
    // Otherwise `returned` is freed here, after the lock is let go (it is declared first).
}

void TakeBufferPool::primeWindowRoom(std::size_t samples) {
    const std::size_t bytes = samples * sizeof(float);
    // The allocator serves a first block this large from a mapping of its own and gives that
    // back to the system when it is freed, raising the size it maps for to the freed block's:
    // every window is that size, so from then on they come from the thread's heap, and the
    // freed window goes back to it to be handed out again. The second block is that heap room,
    // written once. Plain operator calls, not new-expressions: the compiler may not drop them.
    ::operator delete(::operator new(bytes));
    void* room = ::operator new(bytes);
    std::memset(room, 0, bytes);
    ::operator delete(room);
}

}  // namespace qor
