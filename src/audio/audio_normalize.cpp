#include "audio/audio_normalize.h"

#include <algorithm>
#include <cmath>

namespace qor::AudioNormalize {

namespace {
constexpr std::size_t kFrame = 1024;
constexpr float kTargetLevel = 0.15f;
constexpr float kMaxGain = 40.0f;
constexpr float kPeakLimit = 0.95f;
}  // namespace

Stats stats(const std::vector<float>& samples) {
    const std::size_t n = samples.size();
    if (n == 0) return {};
    if (n < kFrame) {
        float sum = 0, peak = 0;
        for (float x : samples) {
            sum += x * x;
            peak = std::max(peak, std::fabs(x));
        }
        const float rms = std::sqrt(sum / static_cast<float>(n));
        return {rms, rms, peak};
    }
    const std::size_t m = n / kFrame;
    std::vector<float> rms(m), peaks(m);
    for (std::size_t k = 0; k < m; ++k) {
        float sum = 0, peak = 0;
        for (std::size_t i = k * kFrame; i < (k + 1) * kFrame; ++i) {
            sum += samples[i] * samples[i];
            peak = std::max(peak, std::fabs(samples[i]));
        }
        rms[k] = std::sqrt(sum * (1.0f / static_cast<float>(kFrame)));
        peaks[k] = peak;
    }
    std::sort(rms.begin(), rms.end());
    std::sort(peaks.begin(), peaks.end());
    const auto index = [&](float fraction) { return static_cast<std::size_t>(std::floor(static_cast<float>(m) * fraction)); };
    Stats s;
    s.level = rms[std::min(m - 1, index(0.85f))];
    s.floor = rms[std::min(m - 1, index(0.15f))];
    s.peak = m >= 2 ? peaks[std::min(m - 2, index(0.95f))] : peaks[0];
    return s;
}

std::vector<float> normalized(const std::vector<float>& samples) {
    const Stats s = stats(samples);
    if (!(s.level > 0.00001f) || s.level / std::max(s.floor, 0.000001f) < 1.5f) return samples;
    float g = kTargetLevel / s.level;
    if (g < 1.0f) return samples;
    g = std::min(g, kMaxGain);
    if (s.peak > 0) g = std::min(g, kPeakLimit / s.peak);
    if (g <= 1.0f) return samples;
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) out[i] = std::clamp(samples[i] * g, -1.0f, 1.0f);
    return out;
}

}  // namespace qor::AudioNormalize
