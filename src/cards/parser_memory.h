#pragma once

#include <cstddef>

struct cmark_mem;

namespace qor {

/// The memory of the cmark-gfm parser while a card renders, counted.
/// Queue: any (each thread has its own arena and count).
namespace ParserMemory {

/// The allocator for the calling thread's parser: an arena of its own, or under
/// AddressSanitizer the C library's (counted), so the sanitizer sees every block.
cmark_mem* allocator();
/// Bytes the parser asked of `allocator()` in the calling thread since the last `reset`.
std::size_t allocatedBytes();
/// Empties the calling thread's arena (keeping its memory, within a bound, for the next render)
/// and its count. Only once the parser and its document are freed: every block of the arena
/// goes with it.
void reset();

}  // namespace ParserMemory

}  // namespace qor
