#include "audio/audio_trim.h"

#include <algorithm>
#include <cmath>

namespace qor::AudioTrim {

namespace {
constexpr double kRate = 16000;
}

std::size_t trimmedLength(std::span<const float> samples, double frameMs, double marginSec, float floorMultiplier,
                          float minRMS) {
    const std::size_t n = samples.size();
    long frameLen = static_cast<long>(frameMs / 1000.0 * kRate);
    if (frameLen < 2) frameLen = 1;
    const auto f = static_cast<std::size_t>(frameLen);
    if (n <= 2 * f) return n;

    std::vector<double> rms;
    rms.reserve(n / f + 1);
    for (std::size_t start = 0; start < n; start += f) {
        const std::size_t end = std::min(start + f, n);
        // Four running sums keep the additions independent: a streaming pass trims up to 18 s
        // of audio, so this loop is most of its own cost.
        double sums[4] = {0, 0, 0, 0};
        std::size_t i = start;
        for (; i + 4 <= end; i += 4) {
            for (std::size_t k = 0; k < 4; ++k) sums[k] += static_cast<double>(samples[i + k]) * samples[i + k];
        }
        double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        for (; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        rms.push_back(std::sqrt(sum / static_cast<double>(end - start)));
    }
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

std::vector<float> trimTrailingSilence(const std::vector<float>& samples, double frameMs, double marginSec,
                                       float floorMultiplier, float minRMS) {
    const std::size_t keep = trimmedLength(samples, frameMs, marginSec, floorMultiplier, minRMS);
    return std::vector<float>(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(keep));
}

}  // namespace qor::AudioTrim
