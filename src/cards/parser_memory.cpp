#include "cards/parser_memory.h"
#include "platform/clock/clock.h"
#include "platform/cpu/sanitizers.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qor::ParserMemory {

namespace {

/// Bytes the parser asked for in the calling thread since the last reset.
thread_local std::size_t parserAllocatedBytes = 0;

#if defined(QOR_ADDRESS_SANITIZER)
void* countedCalloc(std::size_t count, std::size_t size) {
    parserAllocatedBytes += count * size;
    void* block = std::calloc(count, size);
    if (!block) std::abort();  // as the parser's own allocator does
    return block;
}
void* countedRealloc(void* block, std::size_t size) {
    parserAllocatedBytes += size;
    void* grown = std::realloc(block, size);
    if (!grown) std::abort();
    return grown;
}
void countedFree(void* block) { std::free(block); }
#endif

/// A bump allocator for the parser, one per thread, emptied after each render: the parser
/// makes (and the writer's literal reads copy) a small block for nearly every node, and freeing
/// them one by one through the C library costs more than the writing. A freed small block goes
/// on a list of its size class and serves the next request of that class, so a large answer's
/// temporaries reuse memory as they would with the C library; blocks past `kSmallBlockLimit`
/// come from the C library. Under AddressSanitizer every render uses the C library, so the
/// sanitizer still sees each of the parser's blocks.
/// Emptying keeps the chunks (up to `kKeptBytes`), so the next render cuts its blocks from
/// memory already mapped instead of faulting fresh pages in; the first render after an idle
/// while (`kIdleSec`) gives back all but the first before it starts.
class RenderArena final {
public:
    static void* calloc(std::size_t count, std::size_t size) {
        if (size != 0 && count > (SIZE_MAX - kHeader) / size) std::abort();  // as the parser does on failure
        parserAllocatedBytes += count * size;
        void* block = current().allocate(count * size);
        std::memset(block, 0, count * size);
        return block;
    }
    static void* realloc(void* block, std::size_t size) {
        parserAllocatedBytes += size;
        if (!block) return current().allocate(size);
        const std::size_t old = sizeOf(block);
        if (size <= old) return block;
        if (old > kSmallBlockLimit) {
            // A large block grows in place where the C library can.
            auto* grown = static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(block) - kHeader, kHeader + size));
            if (!grown) std::abort();
            std::memcpy(grown, &size, sizeof size);
            return grown + kHeader;
        }
        void* grown = current().allocate(size);
        std::memcpy(grown, block, old);
        current().release(block);
        return grown;
    }
    static void free(void* block) {
        if (block) current().release(block);
    }

    /// Empties the calling thread's arena, keeping its chunks for the next render.
    static void reset() { current().clear(); }

private:
    static constexpr std::size_t kHeader = 16;  // the block's size, keeping blocks 16-byte aligned
    static constexpr std::size_t kChunkBytes = 256 * 1024;
    static constexpr std::size_t kSmallBlockLimit = 1024;
    // Enough for an answer of several megabytes; a larger one's chunks past it go back at once.
    static constexpr std::size_t kKeptBytes = 32 * 1024 * 1024;
    static constexpr double kIdleSec = 60;

    struct Chunk {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
    };

    static RenderArena& current() {
        thread_local RenderArena arena;
        return arena;
    }
    static std::size_t sizeOf(void* block) {
        std::size_t size = 0;
        std::memcpy(&size, static_cast<unsigned char*>(block) - kHeader, sizeof size);
        return size;
    }

    void* allocate(std::size_t size) {
        if (startingRender) {
            startingRender = false;
            giveBackIfIdle();
        }
        // At least one step: a free block holds the link to the next.
        const std::size_t need = std::max<std::size_t>(16, (size + 15) & ~std::size_t(15));
        if (need > kSmallBlockLimit) {
            auto* large = static_cast<unsigned char*>(std::malloc(kHeader + need));
            if (!large) std::abort();
            std::memcpy(large, &need, sizeof need);
            return large + kHeader;
        }
        void*& head = freeBlocks[need / 16];
        if (head) {
            void* block = head;
            std::memcpy(&head, block, sizeof head);
            return block;
        }
        if (chunks.empty() || used + kHeader + need > chunks[filling].size) {
            if (!chunks.empty() && filling + 1 < chunks.size()) {
                ++filling;  // a chunk kept from an earlier render
            } else {
                chunks.push_back({std::make_unique_for_overwrite<unsigned char[]>(kChunkBytes), kChunkBytes});
                filling = chunks.size() - 1;
            }
            used = 0;
        }
        unsigned char* at = chunks[filling].bytes.get() + used;
        used += kHeader + need;
        std::memcpy(at, &need, sizeof need);
        return at + kHeader;
    }
    void release(void* block) {
        const std::size_t size = sizeOf(block);
        if (size > kSmallBlockLimit) {
            std::free(static_cast<unsigned char*>(block) - kHeader);
            return;
        }
        void*& head = freeBlocks[size / 16];
        std::memcpy(block, &head, sizeof head);
        head = block;
    }
    void clear() {
        const std::size_t kept = std::max<std::size_t>(1, kKeptBytes / kChunkBytes);
        if (chunks.size() > kept) chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(kept), chunks.end());
        freeBlocks.fill(nullptr);
        used = 0;
        filling = 0;
        lastUsed = platform::uptime();
        startingRender = true;
    }
    /// Before the first block of a render: the chunks past the first go back to the system
    /// when the arena has stood idle for a while, so a burst of large answers does not hold
    /// their memory for the rest of the run.
    void giveBackIfIdle() {
        if (chunks.size() > 1 && platform::uptime() - lastUsed >= kIdleSec) chunks.erase(chunks.begin() + 1, chunks.end());
    }

    std::vector<Chunk> chunks;
    std::size_t filling = 0;  // the chunk blocks are cut from
    std::size_t used = 0;     // bytes of it
    double lastUsed = 0;      // uptime of the last reset
    bool startingRender = false;
    std::array<void*, kSmallBlockLimit / 16 + 1> freeBlocks{};  // by size in 16-byte steps
};

}  // namespace

cmark_mem* allocator() {
#if defined(QOR_ADDRESS_SANITIZER)
    static cmark_mem counted{countedCalloc, countedRealloc, countedFree};
    return &counted;
#else
    static cmark_mem arena{RenderArena::calloc, RenderArena::realloc, RenderArena::free};
    return &arena;
#endif
}

std::size_t allocatedBytes() { return parserAllocatedBytes; }

void reset() {
    parserAllocatedBytes = 0;
#if !defined(QOR_ADDRESS_SANITIZER)
    RenderArena::reset();
#endif
}

}  // namespace qor::ParserMemory
