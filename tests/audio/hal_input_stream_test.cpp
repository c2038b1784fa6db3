/*
 * Opens HALInputStream on simulated devices and checks what reaches its three callbacks: mono
 * samples, descriptions of format changes, and the loss of the device. Raw bytes go in through
 * hal.deliver() or hal.deliverFrames(), and the results arrive on a queue, so a test has to call
 * pump() before it looks at the fixture's vectors. Around that main path, the tests cover formats
 * and rates that are refused, failures while opening, buffers that no longer fit the opened
 * layout, and a stop with work still queued. Several also check that no callback or listener stays
 * behind on the device.
 */
#include "audio/hal_input_stream.h"

#include "audio_test_support.h"
#include "platform/dispatch/dispatch_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qor {
namespace {

using namespace platform;
using testing::AudioTest;

// Takes ints so that values such as 0xFF can be listed without a cast; each is cut to its low
// byte.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Lays the values out as the host stores them and reverses each one for big endian, so the names
// fit a little-endian host. 16384 is 0x4000: the bytes are 00 40, or 40 00 when reversed.
template <typename T>
std::vector<std::uint8_t> raw(std::initializer_list<T> values, bool bigEndian = false) {
    std::vector<std::uint8_t> out;
    for (T v : values) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        if (bigEndian) std::reverse(b, b + sizeof(T));
        out.insert(out.end(), b, b + sizeof(T));
    }
    return out;
}

// Collects what the stream's callbacks report. The callbacks hold a pointer to the fixture, and
// each test owns its stream as a local, so the stream is gone before these vectors are.
class HALInputStreamTest : public AudioTest {
protected:
    std::shared_ptr<DispatchQueue> ioQueue = DispatchQueue::serial("com.velmora.qor.audio-io");
    std::shared_ptr<DispatchQueue> notifyQueue = DispatchQueue::serial("com.velmora.qor.audio-capture");
    std::vector<std::vector<float>> deliveries;
    std::vector<std::string> formatChanges;
    int gone = 0;

    AudioDeviceID addDevice(std::vector<AudioStreamBasicDescription> formats, double nominal = 16000) {
        SimulatedDeviceSpec spec;
        // The uid depends only on the number of streams, so two devices with one stream each would
        // share it. Tests that need another device remove the earlier one first.
        spec.uid = "dev-" + std::to_string(formats.size());
        spec.name = "Test Mic";
        for (const auto& f : formats) spec.inputStreams.push_back({f, true});
        spec.nominalRate = nominal;
        return hal.addDevice(spec);
    }

    std::unique_ptr<HALInputStream> open(AudioDeviceID device) {
        // The samples are copied because a span owns nothing, and the vectors are read long after
        // the callback has returned.
        auto stream = HALInputStream::open(
            device, AudioTargetFormat{}, ioQueue, notifyQueue,
            [this](std::span<const float> s) { deliveries.emplace_back(s.begin(), s.end()); },
            [this](const std::string& d) { formatChanges.push_back(d); }, [this] { ++gone; });
        // Lets work queued while opening run now, so that a test starts with nothing pending.
        pump();
        return stream;
    }
};

TEST_F(HALInputStreamTest, DecodesEveryLayoutToTheMeanOfAllChannels) {
    struct Case {
        const char* name;
        std::vector<AudioStreamBasicDescription> formats;
        std::vector<SimulatedBuffer> buffers;
        std::vector<float> expected;
    };
    // The weight of the lowest bit of a 24-bit sample, about 1.19e-7. FF FF FF is -1 as an integer
    // and so decodes to -q.
    const float q = 0x1p-23f;
    // The mean counts channels, not streams: 0.3 beside a stereo 0.6 and 0.9 gives 1.8 / 3 = 0.6,
    // while averaging the two streams' means would give 0.525. In the 24-bit cases 0x400000 is
    // 0.5, 0x200000 is 0.25 and 0x800000 is -1, so the first stereo frame gives 0.375 and the
    // first frame of three channels gives -0.25 / 3. The devices run at 16 kHz, where one input
    // frame gives one output sample.
    const Case cases[] = {
        {"interleaved stereo float32 is the mean of left and right",
         {makePCMFormat(16000, 2, 32, true)},
         {{2, raw<float>({0.5f, 0.25f, -1.0f, 0.0f})}},
         {0.375f, -0.5f}},
        {"two streams of 1 and 2 channels: the sum of three divided by 3",
         {makePCMFormat(16000, 1, 32, true), makePCMFormat(16000, 2, 32, true)},
         {{1, raw<float>({0.3f})}, {2, raw<float>({0.6f, 0.9f})}},
         {0.6f}},
        {"non-interleaved stereo: bytes per frame are one channel's",
         {makePCMFormat(16000, 2, 32, true, false, true)},
         {{1, raw<float>({0.2f, 0.4f})}, {1, raw<float>({0.6f, 0.0f})}},
         {0.4f, 0.2f}},
        {"packed 24-bit little endian: FF FF FF is -2^-23, FF FF 7F just under 1",
         {makePCMFormat(16000, 1, 24, false)},
         {{1, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80})}},
         {-q, 1.0f - q, -1.0f}},
        {"packed 24-bit big endian reads the first byte as most significant",
         {makePCMFormat(16000, 1, 24, false, true)},
         {{1, bytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x40, 0x00, 0x00})}},
         {-q, 1.0f - q, 0.5f}},
        {"interleaved stereo 24-bit big endian: the mean of each frame, the buffer's last one too",
         {makePCMFormat(16000, 2, 24, false, true)},
         {{2, bytes({0x40, 0x00, 0x00, 0x20, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0x7F,
                     0xFF, 0xFF})}},
         {0.375f, (-1.0f - q) / 2, 1.0f - q}},
        {"interleaved stereo 24-bit little endian",
         {makePCMFormat(16000, 2, 24, false)},
         {{2, bytes({0x00, 0x00, 0x40, 0x00, 0x00, 0x20, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xFF,
                     0xFF, 0x7F})}},
         {0.375f, (-1.0f - q) / 2, 1.0f - q}},
        {"three interleaved 24-bit channels: the sum divided by 3",
         {makePCMFormat(16000, 3, 24, false)},
         {{3, bytes({0x00, 0x00, 0x40, 0x00, 0x00, 0x20, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01,
                     0x00, 0x00})}},
         {-0.25f / 3, 0.0f}},
        {"interleaved stereo 16-bit big endian",
         {makePCMFormat(16000, 2, 16, false, true)},
         {{2, raw<std::int16_t>({16384, -32768, -1, 1}, true)}},
         {-0.25f, 0.0f}},
        {"16-bit little endian", {makePCMFormat(16000, 1, 16, false)}, {{1, raw<std::int16_t>({16384, -32768})}}, {0.5f, -1.0f}},
        {"16-bit big endian decodes like its little-endian twin",
         {makePCMFormat(16000, 1, 16, false, true)},
         {{1, raw<std::int16_t>({16384, -32768}, true)}},
         {0.5f, -1.0f}},
        {"32-bit integer", {makePCMFormat(16000, 1, 32, false)}, {{1, raw<std::int32_t>({1 << 30, -(1 << 30)})}}, {0.5f, -0.5f}},
        {"float64 big endian narrows to float",
         {makePCMFormat(16000, 1, 64, true, true)},
         {{1, raw<double>({0.125, -0.75}, true)}},
         {0.125f, -0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deliveries.clear();
        const AudioDeviceID device = addDevice(c.formats);
        auto stream = open(device);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(hal.deliver(device, c.buffers), 1u);
        pump();
        ASSERT_EQ(deliveries.size(), 1u);
        ASSERT_EQ(deliveries[0].size(), c.expected.size());
        // The tolerance is smaller than q, so a mono 24-bit sample that is off by one step fails.
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(deliveries[0][i], c.expected[i], 1e-7) << i;
        // Stopping first means the removal that follows is not a lost device for this stream.
        stream->stop();
        hal.removeDevice(device);
        pump();
    }
}

TEST_F(HALInputStreamTest, RefusesFormatsItCannotDecode) {
    AudioStreamBasicDescription compressed = makePCMFormat(16000, 1, 16, false);
    // Only the format id changes; the rest still describes ordinary 16-bit PCM, so the refusal
    // must come from the id.
    compressed.mFormatID = fourCC("aac ");
    struct Case { const char* name; std::vector<AudioStreamBasicDescription> formats; const char* line; };
    const Case cases[] = {
        {"a format that is not linear PCM", {compressed}, "입력 형식을 해석하지 못함(스트림 1개, 형식 1개)"},
        {"an 8-bit integer stream", {makePCMFormat(16000, 1, 8, false)}, "입력 형식을 해석하지 못함(스트림 1개, 형식 1개)"},
        {"one bad stream spoils the device",
         {makePCMFormat(16000, 1, 32, true), makePCMFormat(16000, 1, 8, false)},
         "입력 형식을 해석하지 못함(스트림 2개, 형식 2개)"},
        {"no streams at all", {}, "입력 형식을 해석하지 못함(스트림 0개, 형식 0개)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case, so a line logged by an earlier case can't satisfy this one.
        testing::LogCapture caseLog;
        const AudioDeviceID device = addDevice(c.formats);
        // Refusal has to come before anything is left on the device: neither a callback nor a
        // listener may remain.
        EXPECT_EQ(open(device), nullptr);
        EXPECT_TRUE(caseLog.contains(std::string("[HAL 캡처] Test Mic ") + c.line)) << caseLog.text();
        EXPECT_EQ(hal.liveProcs(device), 0u);
        EXPECT_EQ(hal.listenerCount(device), 0u);
        hal.removeDevice(device);
    }
}

TEST_F(HALInputStreamTest, FailedOpenLeavesNothingBehind) {
    const AudioDeviceID createFails = addDevice({makePCMFormat(48000, 1, 32, true)});
    hal.setIOFailures(createFails, -50, 0);
    EXPECT_EQ(open(createFails), nullptr);
    EXPECT_TRUE(log.contains("[HAL 캡처] Test Mic IOProc 생성 실패(status=-50)"));

    // Frees the uid, which the next device would otherwise share.
    hal.removeDevice(createFails);
    const AudioDeviceID startFails = addDevice({makePCMFormat(48000, 1, 32, true)});
    hal.setIOFailures(startFails, 0, 1852797029);
    EXPECT_EQ(open(startFails), nullptr);
    EXPECT_TRUE(log.contains("[HAL 캡처] Test Mic 시작 실패(status=1852797029)"));
    // Here the callback was created before the start failed, so opening has to undo that step as
    // well.
    EXPECT_EQ(hal.liveProcs(startFails), 0u);
    EXPECT_EQ(hal.totalListenerCount(), 0u);
}

TEST_F(HALInputStreamTest, LogsTheOpenedLayout) {
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 2, 24, false, true)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);
    // The label gives only the sample type and width: this stream is big endian and still appears
    // as int24.
    EXPECT_TRUE(log.contains("[HAL 캡처] Test Mic(id=" + std::to_string(device) + ") 열림 — 48000Hz 2ch, 스트림 1개 [\"int24\"]"))
        << log.text();
    EXPECT_EQ(stream->sampleRate(), 48000);
    EXPECT_EQ(stream->channels(), 2);
}

TEST_F(HALInputStreamTest, GrowsScratchForALargeCallbackAndSkipsAShortOne) {
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 1, 32, true)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);
    // The first number is input frames, the second output samples with 64 to spare. From 48 kHz,
    // 8,192 frames give 8192 / 3 = 2730 whole samples.
    EXPECT_EQ(stream->scratchCapacity(), (std::pair<std::size_t, std::size_t>{8192, 2730 + 64}));

    // Two bytes are half a float32 sample. Such a callback yields no delivery at all, unlike a
    // buffer with the wrong layout, which yields an empty one.
    hal.deliver(device, {{1, {0x01, 0x02}}});  // fewer bytes than one frame
    pump();
    EXPECT_TRUE(deliveries.empty());

    // 10,000 frames exceed the 8,192 prepared for, so both buffers grow, the output one to 3333 +
    // 64, and the callback still arrives as one delivery.
    hal.deliverFrames(device, 10000, [](std::size_t, std::size_t j) { return testing::sine(1000, 48000, j); });
    pump();
    EXPECT_EQ(stream->scratchCapacity(), (std::pair<std::size_t, std::size_t>{10000, 3333 + 64}));
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(HALInputStreamTest, ReportsFormatChangesOnlyWhenTheSignatureDiffers) {
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 1, 32, true)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);

    // A notification alone is not a change: the values are the same as when the stream was opened,
    // so nothing is reported.
    hal.notify(device, {HALProperty::nominalSampleRate});
    pump();
    EXPECT_TRUE(formatChanges.empty());

    hal.setStreamFormat(device, 0, makePCMFormat(44100, 2, 32, true));
    pump();
    ASSERT_EQ(formatChanges.size(), 1u);
    EXPECT_EQ(formatChanges[0], "가상 형식: 48000Hz 1ch → 44100Hz 2ch");

    // The report still starts from 48000Hz 1ch, because the comparison is with the opened format
    // and not with the last one reported. The words before the colon name the property that
    // changed.
    hal.setNominalRate(device, 44100);
    pump();
    ASSERT_EQ(formatChanges.size(), 2u);
    EXPECT_EQ(formatChanges[1], "샘플레이트: 48000Hz 1ch → 44100Hz 2ch");
}

TEST_F(HALInputStreamTest, DropsBuffersWhoseLayoutNoLongerMatchesTheOpenedOne) {
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 1, 16, false)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);
    const auto tone = [](std::size_t, std::size_t j) { return testing::sine(1000, 48000, j); };
    hal.deliverFrames(device, 4800, tone);  // enough to fill the resampler's delay
    pump();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].empty());

    // A buffer with more channels than the opened stream: nothing to decode it with.
    hal.deliver(device, {{2, raw<std::int16_t>({100, 200, 300, 400})}});
    pump();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_TRUE(deliveries[1].empty()) << "dropped, but the device still counts as delivering";

    // The device now sends float32: until the owner reopens, those bytes would read as int16.
    hal.setStreamFormat(device, 0, makePCMFormat(48000, 1, 32, true));
    pump();
    ASSERT_EQ(formatChanges.size(), 1u);
    deliveries.clear();
    // Repeated so that dropping is shown to last and not to cover just the first buffer after the
    // change. Each callback still gives one delivery, only without samples.
    for (int i = 0; i < 3; ++i) hal.deliverFrames(device, 4800, tone);
    pump();
    ASSERT_EQ(deliveries.size(), 3u);
    for (const auto& delivery : deliveries) EXPECT_TRUE(delivery.empty());
}

TEST_F(HALInputStreamTest, NeverLetsANonFiniteSampleOut) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 2, 32, true)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);
    std::vector<float> interleaved;
    for (int j = 0; j < 480; ++j) {
        // The tests run in order, so NaN wins where the divisors meet: j = 77 is NaN, j = 11 is
        // infinity and j = 13 is minus infinity.
        const float left = j % 7 == 0 ? nan : j % 11 == 0 ? inf : j % 13 == 0 ? -inf : 0.25f;
        const float right = j % 17 == 0 ? 3e38f : -0.25f;  // finite, but the sum overflows
        interleaved.push_back(left);
        interleaved.push_back(right);
    }
    std::vector<std::uint8_t> bytes(interleaved.size() * sizeof(float));
    std::memcpy(bytes.data(), interleaved.data(), bytes.size());
    for (int i = 0; i < 4; ++i) hal.deliver(device, {{2, bytes}});
    // An ordinary tone follows on the same stream, since a bad value kept in the converter's
    // history could spoil later output too.
    hal.deliverFrames(device, 4800, [](std::size_t, std::size_t j) { return testing::sine(440, 48000, j); });
    pump();
    ASSERT_EQ(deliveries.size(), 5u);
    for (const auto& delivery : deliveries) {
        for (float x : delivery) ASSERT_TRUE(std::isfinite(x));
    }
    // Zeros would pass the finite check as well, so the peak shows that the tone, of amplitude
    // 0.5, really came through.
    float peak = 0;
    for (float x : deliveries.back()) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.1f) << "the stream still carries audio after the bad buffers";
}

// The scratch grows as the device rate falls: at 1 Hz, 8,192 frames would become 8192 × 16000 =
// 131,072,000 floats, about 524 MB. The upper and lower limits themselves are accepted, as the
// second loop shows.
TEST_F(HALInputStreamTest, RefusesDeviceRatesOutsideWhatAConverterIsMadeFor) {
    struct Case { const char* name; double rate; const char* shown; };
    const Case cases[] = {
        {"an infinite rate", std::numeric_limits<double>::infinity(), "inf"},
        {"10^14 Hz", 1e14, "100000000000000.0"},
        {"1 Hz would need half a gigabyte of scratch", 1, "1.0"},
        {"just below 1,000 Hz", 999.5, "999.5"},
        {"just above 768,000 Hz", 768'001, "768001.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture caseLog;
        // The device's nominal rate stays at an ordinary 48 kHz, so the refusal comes from the
        // rate in the stream's format.
        const AudioDeviceID device = addDevice({makePCMFormat(c.rate, 1, 32, true)}, 48000);
        EXPECT_EQ(open(device), nullptr);
        EXPECT_EQ(caseLog.count(std::string("[HAL 캡처] Test Mic 변환기 생성 실패(") + c.shown + "Hz)"), 1)
            << caseLog.text();
        EXPECT_EQ(hal.liveProcs(device), 0u);
        hal.removeDevice(device);
        pump();
    }
    for (const double rate : {1'000.0, 768'000.0}) {
        SCOPED_TRACE(rate);
        const AudioDeviceID device = addDevice({makePCMFormat(rate, 1, 32, true)}, rate);
        auto stream = open(device);
        EXPECT_NE(stream, nullptr);
        // EXPECT_NE doesn't end the test, so a null stream can still get here.
        if (stream) stream->stop();
        hal.removeDevice(device);
        pump();
    }
}

TEST_F(HALInputStreamTest, ReportsADeviceThatIsNoLongerAlive) {
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 1, 32, true)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);
    hal.removeDevice(device);
    // The loss is reported through a queue, so it is seen only after this.
    pump();
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(HALInputStream::isAlive(device));
}

TEST_F(HALInputStreamTest, StopRemovesEverythingAndDropsQueuedDeliveries) {
    const AudioDeviceID device = addDevice({makePCMFormat(48000, 1, 32, true)}, 48000);
    auto stream = open(device);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(hal.listenerCount(device), 4u);  // rate, configuration, stream list, alive
    hal.deliverFrames(device, 480, [](std::size_t, std::size_t) { return 0.5f; });  // queued, not yet run
    // Stops while a delivery is still waiting in the queue. That delivery must find the stream
    // stopped when pump() runs it.
    stream->stop();
    pump();
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(hal.totalListenerCount(), 0u);
    EXPECT_EQ(hal.liveProcs(device), 0u);
    EXPECT_EQ(log.count("[HAL 캡처] 장치 " + std::to_string(device) + " 닫음"), 1);

    // Starts after the first stop, so it holds only what the second stop, the destructor and the
    // later format change would log, which must be nothing.
    testing::LogCapture afterStop;
    stream->stop();
    stream.reset();
    hal.setStreamFormat(device, 0, makePCMFormat(44100, 1, 32, true));
    pump();
    EXPECT_EQ(afterStop.text(), "");
    EXPECT_TRUE(formatChanges.empty());
}

}  // namespace
}  // namespace qor
