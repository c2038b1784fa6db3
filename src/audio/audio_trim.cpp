#include "audio/audio_trim.h"

#include "platform/cpu/cpu_features.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace qor::AudioTrim {

namespace {

constexpr double kRate = 16000;

std::size_t frameLength(double frameMs) {
    long frameLen = static_cast<long>(frameMs / 1000.0 * kRate);
    if (frameLen < 2) frameLen = 1;
    return static_cast<std::size_t>(frameLen);
}

/// The RMS of one frame. Four running sums keep the additions independent: a streaming pass
/// trims up to 18 s of audio, so this loop is most of the trim's own cost.
double frameRMS(const float* samples, std::size_t count) {
    double sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (std::size_t k = 0; k < 4; ++k) sums[k] += static_cast<double>(samples[i + k]) * samples[i + k];
    }
    double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    for (; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
/// `frameRMS` of four neighbouring frames of `count` samples at once: each frame's four sums
/// are the four lanes of one register, added in exactly the order `frameRMS` adds them, and
/// four frames side by side keep the adders busy where one frame's additions would wait on
/// each other.
[[gnu::target("avx")]] void frameRMS4(const float* samples, std::size_t count, double out[4]) {
    __m256d sums[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (std::size_t j = 0; j < 4; ++j) {
            const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(samples + j * count + i));
            sums[j] = _mm256_add_pd(sums[j], _mm256_mul_pd(v, v));
        }
    }
    for (std::size_t j = 0; j < 4; ++j) {
        double lanes[4];
        _mm256_storeu_pd(lanes, sums[j]);
        double sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
        for (std::size_t t = i; t < count; ++t) {
            sum += static_cast<double>(samples[j * count + t]) * samples[j * count + t];
        }
        out[j] = std::sqrt(sum / static_cast<double>(count));
    }
}
#endif

/// The kept length for `n` samples whose frames of `f` samples have these RMS values.
std::size_t keptLength(const std::vector<double>& rms, std::size_t n, std::size_t f, double marginSec,
                       float floorMultiplier, float minRMS) {
    std::vector<double> sorted = rms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t m = sorted.size();
    const double floor = sorted[std::min(m - 1, static_cast<std::size_t>(std::floor(static_cast<double>(m) * 0.1)))];
    const double threshold = std::max(static_cast<double>(floorMultiplier) * floor, static_cast<double>(minRMS));

    std::size_t last = m;
    for (std::size_t i = m; i-- > 0;) {
        if (rms[i] > threshold) {
            last = i;
            break;
        }
    }
    if (last == m) return n;
    const std::size_t cut = std::min((last + 1) * f, n);
    const std::size_t end = cut + static_cast<std::size_t>(marginSec * kRate);
    return end >= n ? n : end;
}

}  // namespace

std::size_t trimmedLength(std::span<const float> samples, double frameMs, double marginSec, float floorMultiplier,
                          float minRMS) {
    const std::size_t n = samples.size();
    const std::size_t f = frameLength(frameMs);
    if (n <= 2 * f) return n;
    return keptLength(frameLevels(samples, frameMs), n, f, marginSec, floorMultiplier, minRMS);
}

std::vector<double> frameLevels(std::span<const float> samples, double frameMs) {
    const std::size_t n = samples.size();
    const std::size_t f = frameLength(frameMs);
    std::vector<double> rms;
    rms.reserve(n / f + 1);
    for (std::size_t start = 0; start < n; start += f) rms.push_back(frameRMS(samples.data() + start, std::min(f, n - start)));
    return rms;
}

std::vector<float> trimTrailingSilence(const std::vector<float>& samples, double frameMs, double marginSec,
                                       float floorMultiplier, float minRMS) {
    const std::size_t keep = trimmedLength(samples, frameMs, marginSec, floorMultiplier, minRMS);
    return std::vector<float>(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(keep));
}

MeasuredCopy::MeasuredCopy(std::span<const float> samples, std::size_t capacity, double frameMs)
    : frame(frameLength(frameMs)) {
    const std::size_t n = samples.size();
    // Appended, not resized and overwritten: zeroing the buffer first would be one more walk
    // over it.
    audio.reserve(std::max(capacity, n));
    rms.reserve(n / frame + 1);
    // Frame by frame: each frame is measured while it is still in the cache it was copied into,
    // so the window is read from memory once.
    std::size_t start = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (platform::CpuFeatures::hasAvx()) {
        for (; start + 4 * frame <= n; start += 4 * frame) {
            audio.insert(audio.end(), samples.data() + start, samples.data() + start + 4 * frame);
            double four[4];
            frameRMS4(audio.data() + start, frame, four);
            rms.insert(rms.end(), four, four + 4);
        }
    }
#endif
    for (; start < n; start += frame) {
        const std::size_t count = std::min(frame, n - start);
        audio.insert(audio.end(), samples.data() + start, samples.data() + start + count);
        rms.push_back(frameRMS(audio.data() + start, count));
    }
}

std::size_t MeasuredCopy::trimmedLength(double marginSec, float floorMultiplier, float minRMS) const {
    const std::size_t n = audio.size();
    if (n <= 2 * frame) return n;
    return keptLength(rms, n, frame, marginSec, floorMultiplier, minRMS);
}

}  // namespace qor::AudioTrim
