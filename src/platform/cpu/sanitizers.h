#pragma once
// Which sanitizer this translation unit is built with, the same on GCC (which defines
// __SANITIZE_*__) and clang (which answers __has_feature): code that swaps its allocator or
// scales its work under a sanitizer asks these, never the compiler's own macros.

#if defined(__SANITIZE_ADDRESS__)
#define QOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define QOR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QOR_THREAD_SANITIZER 1
#endif
#endif
