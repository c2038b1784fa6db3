#pragma once

#include <cstddef>
#include <optional>

struct soxr;

namespace qor {

/// Streaming mono float32 sample-rate conversion (libsoxr). The resampler's state carries from
/// one call to the next, so consecutive device buffers join without clicks; it is never reset.
/// Queue: the owner's (in capture, "com.velmora.qor.audio-io"); not thread-safe.
class SampleRateConverter final {
public:
    /// The rates a converter is made for. Outside them the resampler may spend unbounded time
    /// building its filter (an infinite or absurd rate) or the owner's scratch buffers grow
    /// huge (1 Hz to 16 kHz is a ratio of 16,000); no audio device runs there.
    static constexpr double kMinRateHz = 1'000;
    static constexpr double kMaxRateHz = 768'000;

    /// A converter that cannot be made (a rate outside [`kMinRateHz`, `kMaxRateHz`], a
    /// resampler error) is not `valid()`; it logs nothing, since the owner logs with the
    /// device's name.
    SampleRateConverter(double inputRate, double outputRate);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter&) = delete;
    SampleRateConverter& operator=(const SampleRateConverter&) = delete;

    bool valid() const { return handle != nullptr; }
    double ratio() const { return outputRate / inputRate; }

    /// Converts `frames` input samples, writing at most `capacity` samples to `out`; returns
    /// how many it wrote, or nullopt on a conversion error. Allocates nothing.
    std::optional<std::size_t> process(const float* in, std::size_t frames, float* out, std::size_t capacity);

private:
    soxr* handle = nullptr;
    double inputRate;
    double outputRate;
};

}  // namespace qor
