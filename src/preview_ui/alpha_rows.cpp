/*
 * Works on rows of pixels for text masks: it takes the alpha out of colour pixels scaled by an
 * opacity, lays one alpha row over another, turns an alpha row into pixels of one fill, and finds
 * where the ink of a row begins and ends. The vector loops take whole blocks and leave their
 * position in x, so the scalar loop after them finishes the row. Both paths round alike, so a
 * pixel's value does not depend on which loop reached it. No state is kept between calls.
 */
#include "preview_ui/alpha_rows.h"

#include "platform/cpu/cpu_features.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QOR_ALPHA_ROWS_AVX2 1
#endif

namespace qor {

namespace {

// Rounded x × a / 255 without a division, for factors of 0 to 255. With 200 and 128, t is 25600,
// and (25600 + 100 + 128) >> 8 gives 100.
std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    const std::uint32_t t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

/// x × a / 255 on each of the four channels at once (two channels per multiplication).
QRgb scaledBy(QRgb x, std::uint32_t a) {
    // The mask leaves 16 bits of room per channel. A lane's sum peaks at 65025 + 254 + 128 =
    // 65407, so nothing carries into its neighbour.
    std::uint32_t redBlue = (x & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t alphaGreen = ((x >> 8) & 0xff00ff) * a;
    // Alpha and green were moved down by 8 to multiply, so their results already sit in the high
    // bytes and need no final shift.
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

bool clear8(const std::uint8_t* at) {
    std::uint64_t eight;
    // Copying allows any alignment; the caller must have eight readable bytes at this place.
    std::memcpy(&eight, at, sizeof eight);
    return eight == 0;
}

#if defined(__SSE2__)
/// byteMul on eight 16-bit lanes.
__m128i byteMul(__m128i x, __m128i a) {
    __m128i t = _mm_mullo_epi16(x, a);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    t = _mm_add_epi16(t, _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}
#endif

}  // namespace

void AlphaRows::alphaOf(const QRgb* from, std::uint8_t* to, int count, std::uint32_t opacity) {
    int x = 0;
#if defined(__SSE2__)
    // The lanes hold 16 bits, so the opacity must stay within 0 to 255 for the vector and scalar
    // results to agree.
    const __m128i a = _mm_set1_epi16(static_cast<short>(opacity));
    for (; x + 16 <= count; x += 16) {
        const auto* in = reinterpret_cast<const __m128i*>(from + x);
        const __m128i low = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(in), 24),
                                            _mm_srli_epi32(_mm_loadu_si128(in + 1), 24));
        const __m128i high = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(in + 2), 24),
                                             _mm_srli_epi32(_mm_loadu_si128(in + 3), 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(byteMul(low, a), byteMul(high, a)));
    }
#endif
    for (; x < count; ++x) to[x] = static_cast<std::uint8_t>(byteMul(from[x] >> 24, opacity));
}

#if defined(QOR_ALPHA_ROWS_AVX2)
namespace {

[[gnu::target("avx2")]] __m256i byteMul(__m256i x, __m256i a) {
    __m256i t = _mm256_mullo_epi16(x, a);
    t = _mm256_add_epi16(t, _mm256_srli_epi16(t, 8));
    t = _mm256_add_epi16(t, _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(t, 8);
}

/// blendOver on 32 alphas a step, where the processor has it: the mask's nine copies of the
/// text are most of its cost.
[[gnu::target("avx2")]] int blendOverWide(std::uint8_t* to, const std::uint8_t* from, int count) {
    // Callers must have checked for AVX2 first, since the target attribute compiles these
    // instructions even when the rest of the build does not use them.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(s, zero))) == 0xffffffffu) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + x));
        // Unpacking works within each 128-bit half and packing undoes it the same way.
        const __m256i sLow = _mm256_unpacklo_epi8(s, zero);
        const __m256i sHigh = _mm256_unpackhi_epi8(s, zero);
        const __m256i low =
            _mm256_add_epi16(sLow, byteMul(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(opaque, sLow)));
        const __m256i high =
            _mm256_add_epi16(sHigh, byteMul(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(opaque, sHigh)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_packus_epi16(low, high));
    }
    // The count rounded down to a multiple of 32, skipped clear blocks included. For 60 alphas
    // this is 32; the 16-wide loop then reaches 48 and the scalar loop does the last 12.
    return x;
}

}  // namespace
#endif

void AlphaRows::blendOver(std::uint8_t* to, const std::uint8_t* from, int count) {
    int x = 0;
#if defined(QOR_ALPHA_ROWS_AVX2)
    if (platform::CpuFeatures::hasAvx2()) x = blendOverWide(to, from, count);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi16(255);
    for (; x + 16 <= count; x += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        // A clear source leaves the row as it is: between glyphs and words.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xffff) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const __m128i sLow = _mm_unpacklo_epi8(s, zero);
        const __m128i sHigh = _mm_unpackhi_epi8(s, zero);
        const __m128i low = _mm_add_epi16(sLow, byteMul(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(opaque, sLow)));
        const __m128i high = _mm_add_epi16(sHigh, byteMul(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(opaque, sHigh)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(low, high));
    }
#endif
    // Source-over for alphas: 100 over 200 gives 100 + 122 = 222. The second term never exceeds
    // 255 - from[x], so the sum fits a byte.
    for (; x < count; ++x) to[x] = static_cast<std::uint8_t>(from[x] + byteMul(to[x], 255u - from[x]));
}

void AlphaRows::tint(const std::uint8_t* from, QRgb* to, int count, QRgb fill) {
    int x = 0;
#if defined(__SSE2__)
    // Black is the alpha alone, white the alpha in every channel: the overlay's two fills.
    if (fill == 0xff000000u || fill == 0xffffffffu) {
        const bool black = fill == 0xff000000u;
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= count; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            // Two rounds of interleaving widen an alpha to a pixel: 0x80 becomes 0x80000000 for
            // black and 0x80808080 for white, just what scaledBy gives for these fills.
            const __m128i low = black ? _mm_unpacklo_epi8(zero, a) : _mm_unpacklo_epi8(a, a);
            const __m128i high = black ? _mm_unpackhi_epi8(zero, a) : _mm_unpackhi_epi8(a, a);
            auto* out = reinterpret_cast<__m128i*>(to + x);
            _mm_storeu_si128(out, black ? _mm_unpacklo_epi16(zero, low) : _mm_unpacklo_epi16(low, low));
            _mm_storeu_si128(out + 1, black ? _mm_unpackhi_epi16(zero, low) : _mm_unpackhi_epi16(low, low));
            _mm_storeu_si128(out + 2, black ? _mm_unpacklo_epi16(zero, high) : _mm_unpacklo_epi16(high, high));
            _mm_storeu_si128(out + 3, black ? _mm_unpackhi_epi16(zero, high) : _mm_unpackhi_epi16(high, high));
        }
    }
#endif
    // Alpha is scaled along with the colours, so a premultiplied fill yields premultiplied pixels.
    // The target is overwritten, not blended.
    for (; x < count; ++x) to[x] = scaledBy(fill, from[x]);
}

int AlphaRows::firstInked(const std::uint8_t* row, int count) {
    int first = 0;
    while (first + 8 <= count && clear8(row + first)) first += 8;
    while (first < count && row[first] == 0) ++first;
    // Equals count when the row has no ink.
    return first;
}

// One past the last inked alpha, or first when there is none from there on. With ink only at 13 in
// a row of 20, firstInked gives 13 and this gives 14.
int AlphaRows::inkedEnd(const std::uint8_t* row, int first, int count) {
    int end = count;
    while (end - 8 >= first && clear8(row + end - 8)) end -= 8;
    while (end > first && row[end - 1] == 0) --end;
    return end;
}

}  // namespace qor
