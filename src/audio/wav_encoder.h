#pragma once

#include <span>
#include <string>

namespace qor {

/// Float samples to a complete 16-bit PCM mono WAV file image in memory.
/// Queue: any (stateless).
namespace WavEncoder {

/// The file image (44 + 2n bytes, little-endian). Samples are truncated toward zero after
/// scaling by 32767; values at or above 1, +inf and NaN give 32767, values at or below −1
/// give −32767. Empty, after one log line, when the sizes do not fit the 32-bit fields or
/// the rate is not positive.
std::string encode(std::span<const float> samples, int sampleRate);

}  // namespace WavEncoder

}  // namespace qor
