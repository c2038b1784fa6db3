/*
 * Turns a byte count into a short decimal size text: fixed decimals first, then the needless zeros
 * cut off.
 */
#include "tts/file_size_text.h"

#include <fmt/format.h>

#include <cmath>

namespace qor {

namespace {

std::string withoutTrailingZeros(std::string number) {
    if (number.find('.') == std::string::npos) return number;
    while (!number.empty() && number.back() == '0') number.pop_back();
    if (!number.empty() && number.back() == '.') number.pop_back();
    return number;
}

}  // namespace

std::string FileSizeText::megabytesOrGigabytes(std::int64_t bytes) {
    const double value = static_cast<double>(std::max<std::int64_t>(bytes, 0));
    // The unit is chosen before rounding, so 999,999,999 bytes reads "1000 MB". Negative counts
    // were raised to 0.
    if (value >= 1e9) return withoutTrailingZeros(fmt::format("{:.2f}", value / 1e9)) + " GB";
    return withoutTrailingZeros(fmt::format("{:.1f}", value / 1e6)) + " MB";
}

}  // namespace qor
