/*
 * Detects AVX and AVX2 support once each, in function-local statics whose initialisation the
 * language makes thread-safe, so later calls only read the stored answer; other builds answer
 * false.
 */
#include "platform/cpu/cpu_features.h"

namespace qor::platform::CpuFeatures {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
bool hasAvx() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

bool hasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#else
bool hasAvx() { return false; }
bool hasAvx2() { return false; }
#endif

}  // namespace qor::platform::CpuFeatures
