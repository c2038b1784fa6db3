/*
 * Decodes linear-PCM buffers of several sample layouts into mono floats. `decodeFor` reduces a
 * stream description to a sample kind and byte order, and `mixerFor` or `accumulatorFor` turns
 * that into a pointer to a loop compiled for the layout, so the choice is made once and not per
 * sample. A mixer overwrites the output with the finished channel average of one buffer; an
 * accumulator adds raw channel sums to it, leaving scaling and the removal of non-finite values to
 * the caller.
 */
#include "audio/pcm_mixdown.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qor {

using namespace platform;

namespace {

// Copies the bytes because a sample may sit at any alignment, where a direct typed read would be
// undefined. Only big-endian data is swapped, so the host is taken to be little-endian.
template <typename T, bool BigEndian>
inline T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    if constexpr (BigEndian) {
        if constexpr (sizeof(T) == 2) v = std::bit_cast<T>(__builtin_bswap16(std::bit_cast<std::uint16_t>(v)));
        else if constexpr (sizeof(T) == 4) v = std::bit_cast<T>(__builtin_bswap32(std::bit_cast<std::uint32_t>(v)));
        else v = std::bit_cast<T>(__builtin_bswap64(std::bit_cast<std::uint64_t>(v)));
    }
    return v;
}

/// Whether a kind's samples are whole numbers that a float holds exactly once scaled.
constexpr bool isNarrowInteger(DecodeKind k) { return k == DecodeKind::int16 || k == DecodeKind::int24; }

/// The full-scale step of a narrow integer kind: 2^-15 or 2^-23.
template <DecodeKind K>
constexpr float integerStep() {
    return K == DecodeKind::int16 ? 0x1p-15f : 0x1p-23f;
}

/// A 16- or 24-bit sample as a signed integer. `Wide` reads a 24-bit sample with one 4-byte
/// load, so it may only be used where one more byte follows in the buffer.
template <DecodeKind K, bool BigEndian, bool Wide>
inline std::int32_t integerSample(const std::uint8_t* p) {
    if constexpr (K == DecodeKind::int16) return load<std::int16_t, BigEndian>(p);
    if constexpr (Wide) {
        // The sample's top byte lands in bits 24–31, so the arithmetic shift back sign-extends it.
        const std::uint32_t word = load<std::uint32_t, BigEndian>(p);
        // The extra byte is dropped in both orders: big-endian has it in the low bits, where the
        // right shift discards it, and little-endian in the high bits, where the left shift pushes
        // it out. Little-endian bytes 00 00 80 become 0x80000000 and then -8388608, which scales
        // to -1.0.
        return BigEndian ? static_cast<std::int32_t>(word) >> 8 : static_cast<std::int32_t>(word << 8) >> 8;
    }
    // Builds the same top-aligned word from exactly three bytes, for a sample that may end the
    // buffer.
    const std::uint32_t high = BigEndian ? p[0] : p[2];
    const std::uint32_t low = BigEndian ? p[2] : p[0];
    return static_cast<std::int32_t>((high << 24) | (static_cast<std::uint32_t>(p[1]) << 16) | (low << 8)) >> 8;
}

// Scales integers so that the most negative value becomes -1.0 and the largest stays at or just
// below 1.0 after rounding. An int32 is scaled exactly in double, so the only rounding is the
// final step to float. `Wide` matters to 24-bit samples alone.
template <DecodeKind K, bool BigEndian, bool Wide = false>
inline float decode(const std::uint8_t* p) {
    if constexpr (K == DecodeKind::float32) return load<float, BigEndian>(p);
    if constexpr (K == DecodeKind::float64) return static_cast<float>(load<double, BigEndian>(p));
    if constexpr (isNarrowInteger(K)) return static_cast<float>(integerSample<K, BigEndian, Wide>(p)) * integerStep<K>();
    if constexpr (K == DecodeKind::int32)
        return static_cast<float>(static_cast<double>(load<std::int32_t, BigEndian>(p)) * 0x1p-31);
    return 0;
}

/// The channel sum of one frame, added in channel order from 0 (the order fixes the rounding).
/// `Channels` 0 means the count is only known at run time.
template <DecodeKind K, bool BigEndian, std::size_t Channels, bool Wide = false>
inline float frameSum(const std::uint8_t* frame, std::size_t channels) {
    constexpr std::size_t width = StreamDecode{K, false}.bytesPerSample();
    // The first sample may always be read wide, since the second one's bytes follow it inside the
    // frame; only the second depends on `Wide`.
    if constexpr (Channels == 2 && isNarrowInteger(K)) {
        // Two 16- or 24-bit samples and their sum (under 2^24) are exact in a float, so adding
        // the integers first gives the float sum bit for bit with one conversion instead of two.
        const std::int32_t sum = integerSample<K, BigEndian, true>(frame) + integerSample<K, BigEndian, Wide>(frame + width);
        // This is still a sum, not an average: int16 samples 16384 and 8192 give 24576, or 0.75,
        // and the caller divides by the channel count.
        return static_cast<float>(sum) * integerStep<K>();
    }
    const std::size_t n = Channels != 0 ? Channels : channels;
    float sum = 0;
    for (std::size_t c = 0; c < n; ++c) sum += decode<K, BigEndian, Wide>(frame + c * width);
    return sum;
}

// Adds to what `mono` already holds, so several buffers can be summed into one output; it has to
// be cleared before the first. Samples are read narrow throughout, which keeps the last one inside
// the buffer.
template <DecodeKind K, bool BigEndian>
void accumulate(const std::uint8_t* data, std::size_t frames, std::size_t channels, float* mono) {
    constexpr std::size_t width = StreamDecode{K, false}.bytesPerSample();
    for (std::size_t j = 0; j < frames; ++j) mono[j] += frameSum<K, BigEndian, 0>(data + j * channels * width, channels);
}

// `Channels` above 0 fixes the count at compile time and `runtimeChannels` is then ignored, so
// callers must pass the same count they selected the mixer with.
template <DecodeKind K, bool BigEndian, std::size_t Channels>
void mix(const std::uint8_t* data, std::size_t frames, std::size_t runtimeChannels, float* mono) {
    constexpr std::size_t width = StreamDecode{K, false}.bytesPerSample();
    constexpr bool mayBeNonFinite = StreamDecode{K, false}.isFloat();
    const std::size_t channels = Channels != 0 ? Channels : runtimeChannels;
    const std::size_t stride = channels * width;
    const float scale = 1.0f / static_cast<float>(channels);
    const auto store = [&](std::size_t j, float v) {
        // One channel skips the scaling and keeps its decoded value unchanged.
        if (channels > 1) v *= scale;
        if constexpr (mayBeNonFinite) {
            // Checked after the sum, so a NaN or infinity in one channel silences the whole mono
            // frame, as does a float sum that overflows. Integer kinds cannot produce either and
            // skip the test.
            if (!std::isfinite(v)) v = 0.0f;
        }
        mono[j] = v;
    };
    // Without this return, `frames - 1` below would wrap around to a huge index.
    if (frames == 0) return;
    // Every sample but the buffer's very last has a byte after it.
    for (std::size_t j = 0; j + 1 < frames; ++j) store(j, frameSum<K, BigEndian, Channels, true>(data + j * stride, channels));
    // In 100 stereo frames of 24-bit audio, 600 bytes, the last sample starts at byte 597; a
    // 4-byte read there would touch byte 600, one past the end.
    store(frames - 1, frameSum<K, BigEndian, Channels, false>(data + (frames - 1) * stride, channels));
}

// Mono and stereo get loops with a constant count; other counts share one that reads it at run
// time.
template <DecodeKind K, bool BigEndian>
PCMMixdown::Mixer mixerForChannels(std::size_t channels) {
    switch (channels) {
        case 1: return &mix<K, BigEndian, 1>;
        case 2: return &mix<K, BigEndian, 2>;
        default: return &mix<K, BigEndian, 0>;
    }
}

template <DecodeKind K>
PCMMixdown::Mixer mixerForOrder(bool bigEndian, std::size_t channels) {
    return bigEndian ? mixerForChannels<K, true>(channels) : mixerForChannels<K, false>(channels);
}

template <DecodeKind K>
PCMMixdown::Accumulator accumulatorForOrder(bool bigEndian) {
    return bigEndian ? &accumulate<K, true> : &accumulate<K, false>;
}

}  // namespace

namespace PCMMixdown {

std::optional<StreamDecode> decodeFor(const AudioStreamBasicDescription& f) {
    if (f.mFormatID != kAudioFormatLinearPCM) return std::nullopt;
    // A non-interleaved frame holds one channel's sample, an interleaved one holds all channels',
    // hence the division: 6 bytes over 2 channels gives 3. The minimum of 1 avoids dividing by
    // zero when no channels are declared.
    const std::uint32_t bytes = (f.mFormatFlags & kAudioFormatFlagIsNonInterleaved)
                                    ? f.mBytesPerFrame
                                    : f.mBytesPerFrame / std::max<std::uint32_t>(f.mChannelsPerFrame, 1);
    // The space a sample occupies wins over its declared bits, because the loops step by whole
    // containers: 24 declared bits in 4 bytes are read as int32. The declared bits count only when
    // the byte size comes out as 0.
    const std::uint32_t bits = bytes != 0 ? bytes * 8 : f.mBitsPerChannel;
    StreamDecode d;
    d.bigEndian = f.mFormatFlags & kAudioFormatFlagIsBigEndian;
    // Float samples of other widths, such as 16 bits, are refused, not read as integers.
    if (f.mFormatFlags & kAudioFormatFlagIsFloat) {
        if (bits == 32) d.kind = DecodeKind::float32;
        else if (bits == 64) d.kind = DecodeKind::float64;
        else return std::nullopt;
        return d;
    }
    switch (bits) {
        case 16: d.kind = DecodeKind::int16; return d;
        case 24: d.kind = DecodeKind::int24; return d;
        case 32: d.kind = DecodeKind::int32; return d;
        default: return std::nullopt;
    }
}

const char* kindName(DecodeKind kind) {
    switch (kind) {
        case DecodeKind::float32: return "float32";
        case DecodeKind::float64: return "float64";
        case DecodeKind::int16: return "int16";
        case DecodeKind::int24: return "int24";
        case DecodeKind::int32: return "int32";
    }
    return "?";
}

Accumulator accumulatorFor(StreamDecode d) {
    switch (d.kind) {
        case DecodeKind::float32: return accumulatorForOrder<DecodeKind::float32>(d.bigEndian);
        case DecodeKind::float64: return accumulatorForOrder<DecodeKind::float64>(d.bigEndian);
        case DecodeKind::int16: return accumulatorForOrder<DecodeKind::int16>(d.bigEndian);
        case DecodeKind::int24: return accumulatorForOrder<DecodeKind::int24>(d.bigEndian);
        case DecodeKind::int32: return accumulatorForOrder<DecodeKind::int32>(d.bigEndian);
    }
    // Reached only by a value outside the enumeration, so the caller still gets a callable
    // pointer.
    return accumulatorForOrder<DecodeKind::float32>(d.bigEndian);
}

// The count picks the loop here and must be passed again on each call of the returned mixer.
Mixer mixerFor(StreamDecode d, std::size_t channels) {
    switch (d.kind) {
        case DecodeKind::float32: return mixerForOrder<DecodeKind::float32>(d.bigEndian, channels);
        case DecodeKind::float64: return mixerForOrder<DecodeKind::float64>(d.bigEndian, channels);
        case DecodeKind::int16: return mixerForOrder<DecodeKind::int16>(d.bigEndian, channels);
        case DecodeKind::int24: return mixerForOrder<DecodeKind::int24>(d.bigEndian, channels);
        case DecodeKind::int32: return mixerForOrder<DecodeKind::int32>(d.bigEndian, channels);
    }
    return mixerForOrder<DecodeKind::float32>(d.bigEndian, channels);
}

// Works in place and suits accumulated output, which can hold NaN or infinity from float streams;
// the mixers already do this for themselves.
void silenceNonFinite(float* samples, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        if (!std::isfinite(samples[j])) samples[j] = 0.0f;
    }
}

}  // namespace PCMMixdown

}  // namespace qor
