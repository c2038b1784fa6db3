#include "dictation/take_buffer_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

namespace qor {

namespace {

/// An empty buffer with room for `samples`, its memory asked for in huge pages. A full take's
/// buffer (7.7 MB at two minutes) stays resident while the application idles; as 4 KB pages it
/// is some two thousand page-table entries, and on machines whose wake-ups cost more with every
/// resident small page (shadow-paged virtual machines) the idle capture's sixteen wake-ups a
/// second paid for them. The kernel may decline (huge pages off or none free): the buffer is
/// the same either way.
std::vector<float> reserveTake(std::size_t samples) {
    std::vector<float> buffer;
    buffer.reserve(samples);
    const std::size_t bytes = samples * sizeof(float);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + bytes) / page * page;
    if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    return buffer;
}

/// Puts every page of the `bytes` at `data` in place, writable. The kernel does it for the whole
/// pages (it zeroes them as a first write would, without a second pass over them here); the
/// bytes around them, and all of them on a kernel without that request, are written once, in
/// one pass (an element-by-element fill costs an unoptimised or sanitized build tens of
/// milliseconds a coordinator).
void touchPages(void* data, std::size_t bytes) {
    auto* const begin = static_cast<unsigned char*>(data);
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end > first && ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0) {
        std::memset(begin, 0, first - start);
        std::memset(reinterpret_cast<void*>(end), 0, start + bytes - end);
        return;
    }
#endif
    std::memset(begin, 0, bytes);
}

}  // namespace

TakeBufferPool::TakeBufferPool(std::size_t samples) : samples(samples) {
    kept.reserve(kKept);
    std::vector<float> first = reserveTake(samples);
    // Putting 7.7 MB in place (huge pages the kernel may first have to gather) is done beside
    // the caller, which is the application's start: the first take, seconds later, waits for
    // it in `take` only if it has not ended yet. The buffer moves into `kept` without moving its
    // memory, and nobody else sees it before `take`.
    touching = std::thread([data = first.data(), bytes = samples * sizeof(float)] { touchPages(data, bytes); });
    kept.push_back(std::move(first));
}

TakeBufferPool::~TakeBufferPool() {
    if (touching.joinable()) touching.join();
}

std::size_t TakeBufferPool::keptCount() const {
    std::lock_guard guard(lock);
    return kept.size();
}

std::vector<float> TakeBufferPool::take() {
    {
        std::lock_guard guard(lock);
        if (touching.joinable()) touching.join();  // the first buffer is handed out in place
        if (!kept.empty()) {
            std::vector<float> buffer = std::move(kept.back());
            kept.pop_back();
            return buffer;
        }
    }
    return reserveTake(samples);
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
