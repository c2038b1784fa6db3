#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qor {

enum class DecodeKind { float32, float64, int16, int24, int32 };

/// How the samples of one device buffer are read.
struct StreamDecode {
    DecodeKind kind = DecodeKind::float32;
    bool bigEndian = false;

    constexpr std::size_t bytesPerSample() const {
        switch (kind) {
            case DecodeKind::float32: return 4;
            case DecodeKind::float64: return 8;
            case DecodeKind::int16: return 2;
            case DecodeKind::int24: return 3;
            case DecodeKind::int32: return 4;
        }
        return 4;
    }
    /// Integer samples always decode to finite values in [-1, 1); float ones may carry NaN,
    /// infinities or values far outside it.
    constexpr bool isFloat() const { return kind == DecodeKind::float32 || kind == DecodeKind::float64; }
};

/// Decoding of the linear-PCM layouts an input device delivers and mixing their channels to
/// mono. The routines are chosen once, when a stream opens, for its sample kind, byte order and
/// channel count, so the I/O callback runs a loop with nothing left to decide per sample.
/// Stateless; the mixing routines run on the capture's I/O queue and allocate nothing.
namespace PCMMixdown {

/// The decode for a stream's format; nullopt for anything but 16/24/32-bit integer or 32/64-bit
/// float linear PCM. Integer samples are read as signed whatever the signed flag says.
std::optional<StreamDecode> decodeFor(const platform::AudioStreamBasicDescription& format);

/// "float32", "int24", …: the names the open line logs.
const char* kindName(DecodeKind kind);

/// Adds the sum of the `channels` interleaved samples of every frame j < `frames` to `mono[j]`.
using Accumulator = void (*)(const std::uint8_t* data, std::size_t frames, std::size_t channels, float* mono);
Accumulator accumulatorFor(StreamDecode decode);

/// Writes the mean of the `channels` interleaved samples of every frame j < `frames` to
/// `mono[j]`: exactly what zeroing `mono`, accumulating and scaling by 1 / `channels` gives, in
/// one pass. Float samples whose mean is not finite become 0.
using Mixer = void (*)(const std::uint8_t* data, std::size_t frames, std::size_t channels, float* mono);
Mixer mixerFor(StreamDecode decode, std::size_t channels);

/// Replaces NaN and infinities (a damaged or misread buffer) with silence: one of them would
/// poison the resampler's filter state for the rest of the stream.
void silenceNonFinite(float* samples, std::size_t count);

}  // namespace PCMMixdown

}  // namespace qor
