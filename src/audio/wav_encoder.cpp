/*
 * Builds a WAV image in one string: a 44-byte header, then the samples. Bytes are split off with
 * shifts, so the output is little-endian on any host.
 */
#include "audio/wav_encoder.h"

#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace qor::WavEncoder {

namespace {

// The RIFF size field (36 + 2n) must fit an unsigned 32-bit value and the data a signed one.
constexpr std::uint64_t kMaxSamples = 2'147'483'629;

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The test is negated because NaN fails every comparison; written this way NaN leaves here and
// does not reach the integer cast. 0.5 scales to 16383.5 and gives 16383; −2 is clamped to −1 and
// gives −32767.
std::int16_t pcm16(float x) {
    if (!(x < 1.0f)) return 32767;  // also NaN and +inf
    return static_cast<std::int16_t>(std::max(x, -1.0f) * 32767.0f);
}

}  // namespace

std::string encode(std::span<const float> samples, int sampleRate) {
    if (samples.size() > kMaxSamples || sampleRate <= 0) {
        logLine(fmt::format("WAV 인코딩 거부: 샘플 {}개, {}Hz", samples.size(), sampleRate));
        return {};
    }
    // At the sample limit 36 + 2n is 4,294,967,294, one below the 32-bit maximum, so neither this
    // cast nor the RIFF size wraps.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + static_cast<std::size_t>(dataBytes));
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: one channel of two bytes, so 16,000 Hz gives 32,000.
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2u);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (const float x : samples) put16(out, static_cast<std::uint16_t>(pcm16(x)));
    return out;
}

}  // namespace qor::WavEncoder
