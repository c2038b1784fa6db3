#include "audio/wav_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qor {
namespace {

std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8) |
           (static_cast<std::uint8_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
}
std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
std::int16_t s16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }

TEST(WavEncoderTest, EmptyInputIsTheBareHeader) {
    const std::string wav = WavEncoder::encode({}, 16000);
    ASSERT_EQ(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(wav, 4), 36u);
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(wav.substr(12, 4), "fmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1);      // integer PCM
    EXPECT_EQ(u16(wav, 22), 1);      // mono
    EXPECT_EQ(u32(wav, 24), 16000u);
    EXPECT_EQ(u32(wav, 28), 32000u);  // byte rate
    EXPECT_EQ(u16(wav, 32), 2);
    EXPECT_EQ(u16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 0u);
}

TEST(WavEncoderTest, ConvertsSamplesByTruncationAndSaturation) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; float in; std::int16_t out; };
    const Case cases[] = {
        {"full scale", 1.0f, 32767},
        {"negative full scale is symmetric, never -32768", -1.0f, -32767},
        {"half truncates toward zero", 0.5f, 16383},
        {"negative half truncates toward zero", -0.5f, -16383},
        {"above one saturates", 2.0f, 32767},
        {"below minus one saturates", -2.0f, -32767},
        {"positive infinity", inf, 32767},
        {"negative infinity", -inf, -32767},
        {"NaN reads as full scale", std::nanf(""), 32767},
        {"zero", 0.0f, 0},
        {"negative zero", -0.0f, 0},
        {"tiny positive truncates to zero", 0.00003f, 0},
        {"just below one", 0.99999f, 32766},
    };
    std::vector<float> samples;
    for (const Case& c : cases) samples.push_back(c.in);
    const std::string wav = WavEncoder::encode(samples, 16000);
    ASSERT_EQ(wav.size(), 44 + 2 * samples.size());
    EXPECT_EQ(u32(wav, 4), 36 + 2 * samples.size());
    EXPECT_EQ(u32(wav, 40), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(s16(wav, 44 + 2 * i), cases[i].out);
    }
}

TEST(WavEncoderTest, WritesTheGivenRateAndRefusesARateThatIsNotPositive) {
    const std::string wav = WavEncoder::encode(std::vector<float>{0.25f}, 44100);
    EXPECT_EQ(u32(wav, 24), 44100u);
    EXPECT_EQ(u32(wav, 28), 88200u);
    EXPECT_TRUE(WavEncoder::encode(std::vector<float>{0.25f}, 0).empty());
}

}  // namespace
}  // namespace qor
