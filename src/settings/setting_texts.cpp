#include "settings/setting_texts.h"

#include <charconv>
#include <cmath>

namespace qor {

std::string formatEnterNum(double seconds) {
    if (std::isnan(seconds)) return "nan";
    if (std::isinf(seconds)) return seconds > 0 ? "inf" : "-inf";
    // Whole values within the 64-bit range print as integers; beyond it the shortest form does.
    constexpr double kLimit = 9.2e18;
    if (std::round(seconds) == seconds && std::fabs(seconds) < kLimit) {
        const auto whole = static_cast<long long>(seconds);
        return std::to_string(whole == 0 ? 0 : whole);  // -0.0 reads "0"
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

}  // namespace qor
