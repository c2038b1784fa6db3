#include "audio/sample_rate_converter.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace qor {
namespace {

std::vector<float> convertInChunks(double inRate, const std::vector<float>& input, const std::vector<std::size_t>& chunks) {
    SampleRateConverter converter(inRate, 16000);
    EXPECT_TRUE(converter.valid());
    std::vector<float> out;
    std::vector<float> scratch;
    std::size_t at = 0;
    for (std::size_t i = 0; at < input.size(); ++i) {
        const std::size_t n = std::min(chunks[i % chunks.size()], input.size() - at);
        scratch.assign(static_cast<std::size_t>(converter.ratio() * static_cast<double>(n)) + 64, 0.0f);
        const auto produced = converter.process(input.data() + at, n, scratch.data(), scratch.size());
        EXPECT_TRUE(produced.has_value());
        out.insert(out.end(), scratch.begin(), scratch.begin() + static_cast<long>(produced.value_or(0)));
        at += n;
    }
    return out;
}

TEST(SampleRateConverterTest, KeepsItsStateAcrossCallsSoChunkingChangesNothing) {
    struct Case { const char* name; double rate; std::vector<std::size_t> chunks; };
    const Case cases[] = {
        {"48 kHz in 10 ms buffers vs odd sizes", 48000, {1, 480, 7, 1000, 333}},
        {"44.1 kHz in 441-frame buffers vs odd sizes", 44100, {512, 3, 4410, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> input(static_cast<std::size_t>(c.rate));
        for (std::size_t n = 0; n < input.size(); ++n) input[n] = testing::sine(1000, c.rate, n);
        const std::vector<float> whole = convertInChunks(c.rate, input, {static_cast<std::size_t>(c.rate / 100)});
        const std::vector<float> odd = convertInChunks(c.rate, input, c.chunks);
        const std::size_t common = std::min(whole.size(), odd.size());
        ASSERT_GT(common, 15000u);
        for (std::size_t i = 0; i < common; ++i) ASSERT_NEAR(whole[i], odd[i], 1e-5) << i;
        const std::vector<float> steady(whole.begin() + 1024, whole.end());
        EXPECT_NEAR(testing::toneAmplitude(steady, 1000, 16000), 0.5, 0.005);
    }
}

TEST(SampleRateConverterTest, SameRatePassesSamplesThrough) {
    SampleRateConverter converter(16000, 16000);
    const std::vector<float> in = {0.1f, -0.2f, 0.3f};
    std::vector<float> out(64);
    ASSERT_EQ(converter.process(in.data(), in.size(), out.data(), out.size()), 3u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), in);
}

TEST(SampleRateConverterTest, AnImpossibleRateIsInvalid) {
    SampleRateConverter converter(0, 16000);
    EXPECT_FALSE(converter.valid());
    float x = 0;
    EXPECT_EQ(converter.process(&x, 1, &x, 1), std::nullopt);
}

}  // namespace
}  // namespace qor
