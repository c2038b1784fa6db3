#pragma once

#include "platform/cpu/sanitizers.h"

#include <string_view>

namespace qor::testing {

#if defined(QOR_ADDRESS_SANITIZER) || defined(QOR_THREAD_SANITIZER)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

/// Whether `library` (a file name such as "libtsan.so.2") is there only because this is a
/// sanitizer build: the build links its runtime into every executable, and the runtime brings
/// the C++ library and its own helpers along. Those are the build's, not the program's.
inline bool isSanitizerRuntime(std::string_view library) {
    if (!kSanitizedBuild) return false;
    for (std::string_view runtime :
         {"libasan", "libubsan", "libtsan", "libstdc++", "libgcc_s", "libdl", "libpthread", "librt"}) {
        if (library.starts_with(runtime)) return true;
    }
    return false;
}

}  // namespace qor::testing
