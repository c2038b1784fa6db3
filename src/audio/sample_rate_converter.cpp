#include "audio/sample_rate_converter.h"

#include <soxr.h>

namespace qor {

SampleRateConverter::SampleRateConverter(double inputRate, double outputRate)
    : inputRate(inputRate), outputRate(outputRate) {
    const auto supported = [](double rate) { return rate >= kMinRateHz && rate <= kMaxRateHz; };
    if (!supported(inputRate) || !supported(outputRate)) return;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    // High quality keeps a 1 kHz tone's level within a fraction of a decibel; the default
    // phase response is linear, so speech onsets are not smeared ahead of time.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    handle = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error) {
        if (handle) soxr_delete(handle);
        handle = nullptr;
    }
}

SampleRateConverter::~SampleRateConverter() {
    if (handle) soxr_delete(handle);
}

std::optional<std::size_t> SampleRateConverter::process(const float* in, std::size_t frames, float* out,
                                                        std::size_t capacity) {
    if (!handle) return std::nullopt;
    // The resampler buffers what it cannot emit yet; call again only while it leaves input
    // unread and there is still room, so nothing of the device's audio is dropped.
    std::size_t produced = 0;
    std::size_t used = 0;
    while (used < frames && produced < capacity) {
        std::size_t consumed = 0;
        std::size_t written = 0;
        const soxr_error_t error = soxr_process(handle, in + used, frames - used, &consumed, out + produced,
                                                capacity - produced, &written);
        if (error) return std::nullopt;
        used += consumed;
        produced += written;
        if (consumed == 0 && written == 0) break;
    }
    return produced;
}

}  // namespace qor
