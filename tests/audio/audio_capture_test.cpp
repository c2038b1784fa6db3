/*
 * Drives an AudioCapture against a simulated audio HAL and a clock that the tests move by hand,
 * then checks the blocks, warnings, ranks and log lines that come out. The fixture's callbacks
 * append what the capture reports to vectors, which the tests read back. Two calls carry the work:
 * pump() handles what a delivery or device change has queued, and advance() lets retries, delays
 * and warnings fall due. Devices are normally added and made the default input before start(),
 * because that opens a microphone at once. Many expectations match Korean log text word for word,
 * so rewording a log line breaks them.
 */
#include "audio/audio_capture.h"

#include "audio_test_support.h"
#include "platform/dispatch/dispatch_queue.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qor {
namespace {

using namespace platform;
using testing::AudioTest;

class AudioCaptureTest : public AudioTest {
protected:
    // The callbacks set in makeCapture() write into this fixture's vectors. Stopping here, before
    // those members are destroyed, keeps a late report from reaching them. The null check covers
    // tests that have already reset the capture.
    ~AudioCaptureTest() override {
        if (capture) capture->stop();
    }

    // Builds a capture and wires its callbacks without starting it. They must be in place before
    // start(), since the first open already reports a rank or a failure. onFallbackChanged is not
    // wired here; a test that needs it assigns it after start().
    void makeCapture(std::optional<std::string> primary, float gain = 1.0f) {
        capture = AudioCapture::create(std::move(primary), gain, [this](std::span<const float> block) {
            blockSizes.push_back(block.size());
            samples.insert(samples.end(), block.begin(), block.end());
        });
        capture->onWarning = [this](MicWarning w, bool active) { warnings.emplace_back(w, active); };
        capture->onRankChanged = [this](std::optional<int> rank) { ranks.push_back(rank); };
        capture->onReady = [this] { ++readies; };
        capture->onInputRouteChanged = [this] { ++routeChanges; };
        capture->isUtteranceActive = [this] { return utteranceActive; };
    }

    // Pumps once after starting, so a successful first open is complete on return and tests can
    // check opened() straight away. A test that calls this in a loop must stop and reset the
    // previous capture first.
    void start(std::optional<std::string> primary = std::nullopt, float gain = 1.0f) {
        makeCapture(std::move(primary), gain);
        capture->start();
        pump();
    }

    /// Moves time forward in steps; before each step every device in `feeds` delivers one step
    /// of audio (`frames` frames at its rate) from `signal`.
    void run(double seconds, double step, const std::function<void()>& each) {
        // Rounds instead of truncating: 1.2 / 0.1 comes out just under 12 in double arithmetic,
        // and a plain cast would run 11 steps.
        const int steps = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < steps; ++i) {
            // Audio is delivered and handled before the clock moves, so it counts as arriving at
            // the start of its step. Passing a callback that does nothing lets time go by without
            // audio.
            each();
            pump();
            advance(step);
        }
    }

    std::string opened() const { return capture->openedDeviceUID().value_or("(none)"); }
    // Counts exact pairs, so the raising (true) and the clearing (false) of the same warning are
    // counted apart.
    int countWarnings(MicWarning w, bool active) const {
        return static_cast<int>(std::count(warnings.begin(), warnings.end(), std::pair{w, active}));
    }

    std::shared_ptr<AudioCapture> capture;
    std::vector<std::size_t> blockSizes;
    // All delivered blocks joined end to end; blockSizes keeps where they were cut.
    std::vector<float> samples;
    std::vector<std::pair<MicWarning, bool>> warnings;
    // Each rank report in order: a number for a ranked microphone, nullopt for an unranked one, -1
    // while the silence warning is up.
    std::vector<std::optional<int>> ranks;
    // Filled only by the test that assigns onFallbackChanged itself.
    std::vector<std::optional<std::string>> fallbacks;
    int readies = 0;
    int routeChanges = 0;
    bool utteranceActive = false;
    std::size_t phase = 0;
};

TEST_F(AudioCaptureTest, ConvertsDeviceFormatsToExactBlocksKeepingAToneIntact) {
    struct Case { const char* name; AudioStreamBasicDescription format; std::size_t chunk; };
    // After rate, channels and bits, the flags select float, big endian and non-interleaved, as
    // the case names show. The chunk sizes do not line up with the output blocks: 441 frames at
    // 44.1 kHz become 160 samples at 16 kHz, and 512 at 48 kHz become 170 and two thirds, so
    // fractions must carry over between deliveries.
    const Case cases[] = {
        {"48 kHz stereo int24 big endian", makePCMFormat(48000, 2, 24, false, true), 512},
        {"44.1 kHz float mono, odd buffer sizes", makePCMFormat(44100, 1, 32, true), 441},
        {"48 kHz non-interleaved float stereo", makePCMFormat(48000, 2, 32, true, false, true), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        samples.clear();
        blockSizes.clear();
        const AudioDeviceID mic = addMic("mic", "Studio Mic", c.format);
        hal.setDefaultInput(mic);
        start();
        ASSERT_EQ(opened(), "mic");
        const double rate = c.format.mSampleRate;
        std::size_t n = 0;
        for (; n < static_cast<std::size_t>(rate * 2); n += c.chunk) {
            // The sine index runs on across chunks (n + j). Restarting it at 0 for each delivery
            // would put a jump in the tone and spoil the amplitude checks below.
            hal.deliverFrames(mic, c.chunk, [&](std::size_t, std::size_t j) { return testing::sine(1000, rate, n + j); });
        }
        pump();
        ASSERT_FALSE(blockSizes.empty());
        EXPECT_TRUE(std::all_of(blockSizes.begin(), blockSizes.end(), [](std::size_t s) { return s == 1024; }));
        // 2 s at 16 kHz, less what the resampler still holds back and the last partial block.
        EXPECT_GE(samples.size(), 30000u);
        // Sizes are multiples of 1,024, so the two bounds admit just 30 blocks (30,720) or 31
        // (31,744). A 32nd block would need 32,768 samples, more than any case supplies.
        EXPECT_LE(samples.size(), 32000u);
        // Leaves out the first two blocks, 0.128 s, so the resampler's start-up does not disturb
        // the measured levels.
        const std::vector<float> steady(samples.begin() + 2048, samples.end());
        EXPECT_NEAR(testing::toneAmplitude(steady, 1000, 16000), 0.5, 0.01) << "level kept";
        EXPECT_LT(testing::toneAmplitude(steady, 1100, 16000), 0.02) << "frequency kept";
        // 3,000 Hz is the third harmonic of the tone, where clipping or misread samples would show
        // up.
        EXPECT_LT(testing::toneAmplitude(steady, 3000, 16000), 0.01);
        // The next case adds a microphone with the same UID. The capture is stopped first so that
        // removing the device does not set off a search for another one.
        capture->stop();
        capture.reset();
        hal.removeDevice(mic);
        pump();
    }
}

TEST_F(AudioCaptureTest, CutsDeliveriesIntoBlocksOf1024InArrivalOrder) {
    // The device already runs at 16 kHz mono float, so no resampler delay blurs the counts and
    // each frame delivered is one sample in the blocks.
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    std::size_t next = 0;
    auto deliver = [&](std::size_t frames) {
        // Each frame carries its own running number, scaled to stay far below 1.0, so a lost,
        // repeated or swapped sample shows up in the final loop.
        hal.deliverFrames(mic, frames, [&](std::size_t, std::size_t j) { return static_cast<float>(next + j) * 1e-5f; });
        next += frames;
        pump();
    };
    deliver(3000);
    EXPECT_EQ(blockSizes.size(), 2u) << "952 wait";
    deliver(100);
    EXPECT_EQ(blockSizes.size(), 3u) << "1,052 were pending: a third block at once, 28 left";
    // 28 + 995 = 1,023, one sample short of a block; the single frame that follows completes it.
    // That makes 4,096 frames in total, exactly four blocks with nothing left over.
    deliver(995);
    EXPECT_EQ(blockSizes.size(), 3u);
    deliver(1);
    ASSERT_EQ(blockSizes.size(), 4u);
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_FLOAT_EQ(samples[i], static_cast<float>(i) * 1e-5f) << i;
}

TEST_F(AudioCaptureTest, AppliesTheGainBeforeBlockingButNotToRawSamples) {
    struct Case { const char* name; float gain; std::vector<float> in; std::vector<float> blocked; };
    // With gain 2, 0.7 becomes 1.4 and is clamped to 1.0, while 0.25 becomes 0.5. With gain 1 the
    // 1.5 stays 1.5, so clamping belongs to the gain step and is skipped when there is nothing to
    // scale.
    const Case cases[] = {
        {"gain 2 clamps to the unit range", 2.0f, {0.7f, -0.7f, 0.25f}, {1.0f, -1.0f, 0.5f}},
        {"gain 1 passes samples bit for bit, even out of range", 1.0f, {0.7f, -0.7f, 1.5f}, {0.7f, -0.7f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        samples.clear();
        const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
        hal.setDefaultInput(mic);
        start(std::nullopt, c.gain);
        std::vector<float> raw;
        // Asks for 0.064 s, which is 1,024 samples at 16 kHz, so the one delivery below completes
        // both the block and the raw collection.
        capture->collectRawSamples(1024 / 16000.0, [&](std::vector<float> s) { raw = std::move(s); });
        hal.deliverFrames(mic, 1024, [&](std::size_t, std::size_t j) { return c.in[j % c.in.size()]; });
        pump();
        ASSERT_EQ(samples.size(), 1024u);
        ASSERT_EQ(raw.size(), 1024u);
        for (std::size_t j = 0; j < 1024; ++j) {
            // Compares exactly, not with a tolerance, because the gain 1 case promises unchanged
            // bits.
            ASSERT_EQ(samples[j], c.blocked[j % c.in.size()]) << j;
            ASSERT_EQ(raw[j], c.in[j % c.in.size()]) << j;
        }
        capture->stop();
        capture.reset();
        hal.removeDevice(mic);
        pump();
    }
}

TEST_F(AudioCaptureTest, GainChangesAtRunTimeTakeEffectWithTheNextDelivery) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start(std::nullopt, 1.0f);
    hal.deliverFrames(mic, 512, [](std::size_t, std::size_t) { return 0.1f; });
    // The first 512 frames are delivered but still waiting, as nothing has been pumped yet. They
    // are therefore scaled by 3 as well, which samples[0] checks; samples[1023] comes from the
    // second delivery.
    capture->setGainValue(3.0f);  // from another thread in the application (the calibration)
    EXPECT_FLOAT_EQ(capture->gainValue(), 3.0f);
    hal.deliverFrames(mic, 512, [](std::size_t, std::size_t) { return 0.1f; });
    pump();
    ASSERT_EQ(samples.size(), 1024u);
    EXPECT_FLOAT_EQ(samples[0], 0.1f * 3.0f) << "the gain is read when a delivery is handled";
    EXPECT_FLOAT_EQ(samples[1023], 0.1f * 3.0f);
}

TEST_F(AudioCaptureTest, OverlappingRawCollectionsEachGetTheirOwnSamples) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    std::vector<std::vector<float>> calibration, micTest;
    // The targets are 1,600 and 3,200 samples. Deliveries of 1,000 pass the first at 2,000 and the
    // second at 4,000, so the two collections end at different times while sharing the same audio.
    capture->collectRawSamples(0.1, [&](std::vector<float> s) { calibration.push_back(std::move(s)); });
    capture->collectRawSamples(0.2, [&](std::vector<float> s) { micTest.push_back(std::move(s)); });
    for (int i = 0; i < 4; ++i) {
        hal.deliverFrames(mic, 1000, [i](std::size_t, std::size_t) { return 0.01f * static_cast<float>(i + 1); });
        pump();
    }
    ASSERT_EQ(calibration.size(), 1u);
    ASSERT_EQ(micTest.size(), 1u);
    EXPECT_EQ(calibration[0].size(), 2000u) << "1,600 wanted; the last delivery is not cut";
    EXPECT_EQ(micTest[0].size(), 4000u) << "the later collection did not cut the earlier one short, nor vice versa";
    EXPECT_FLOAT_EQ(micTest[0].back(), 0.04f);

    advance(10);  // neither time-out completes a second time
    EXPECT_EQ(calibration.size(), 1u);
    EXPECT_EQ(micTest.size(), 1u);
}

TEST_F(AudioCaptureTest, ARawCollectionEndsAfterItsGraceTimeWithWhatArrived) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    std::vector<std::vector<float>> done;
    capture->collectRawSamples(2.0, [&](std::vector<float> s) { done.push_back(std::move(s)); });
    hal.deliverFrames(mic, 700, [](std::size_t, std::size_t) { return 0.2f; });
    // The 700 frames are far short of the 32,000 wanted, so only the time-out can end this
    // collection. It comes 5.0 s after the request, 3.0 s beyond the length asked for.
    advance(4.9);
    EXPECT_TRUE(done.empty());
    advance(0.1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].size(), 700u);
    // More than the original target, so a collection that was still registered would fill up and
    // complete a second time.
    hal.deliverFrames(mic, 40000, [](std::size_t, std::size_t) { return 0.2f; });
    pump();
    EXPECT_EQ(done.size(), 1u) << "exactly once";
}

TEST_F(AudioCaptureTest, AnOutlandishCollectionLengthCollectsWithoutReservingItAll) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    struct Case {
        const char* name;
        double seconds;
    };
    // A year at 16 kHz is about 5e11 samples, too much to reserve up front. 1e300 seconds is
    // finite but gives a count that no integer type can hold, so the target must be limited before
    // it is converted.
    const Case cases[] = {{"a year", 3.2e7}, {"beyond any sample count", 1e300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<float>> done;
        capture->collectRawSamples(c.seconds, [&](std::vector<float> s) { done.push_back(std::move(s)); });
        const std::size_t before = samples.size();
        hal.deliverFrames(mic, 2048, [](std::size_t, std::size_t) { return 0.3f; });
        pump();
        EXPECT_TRUE(done.empty()) << "far from its target";
        EXPECT_GE(samples.size(), before + 1024) << "blocks still flow";
    }
    EXPECT_EQ(log.count("원시 샘플 수집 요청 무시"), 0) << "a finite length is collected, not refused";
}

TEST_F(AudioCaptureTest, RaisesAudioFailureFromTheThirdFailedOpenAndClearsItOnSuccess) {
    const AudioDeviceID mic = addMic("mic", "Broken Mic", makePCMFormat(48000, 1, 32, true));
    hal.setDefaultInput(mic);
    // The -1 makes opens fail until the count is set back to 0. Attempts then fall at 0, 5, 10 and
    // 15 s: the third and fourth each raise the warning, and the one at 20 s succeeds and clears
    // it.
    hal.setIOFailures(mic, -1, 0);
    start();
    EXPECT_TRUE(log.contains("오디오 마이크 전환 실패: HAL 열기 실패(Broken Mic) (연속 1회)")) << log.text();
    advance(5.0);
    EXPECT_TRUE(log.contains("오디오 재시도 실패: HAL 열기 실패(Broken Mic) (연속 2회)"));
    EXPECT_EQ(countWarnings(MicWarning::audioFailure, true), 0);
    advance(4.9);
    EXPECT_EQ(countWarnings(MicWarning::audioFailure, true), 0) << "retries every 5.0 s";
    advance(0.1);
    EXPECT_EQ(countWarnings(MicWarning::audioFailure, true), 1);
    advance(5.0);
    EXPECT_EQ(countWarnings(MicWarning::audioFailure, true), 2) << "again at every further failure";

    hal.setIOFailures(mic, 0, 0);
    advance(5.0);
    EXPECT_EQ(opened(), "mic");
    EXPECT_EQ(countWarnings(MicWarning::audioFailure, false), 1);
    // The count must return to zero on success, or the next single failure would already count as
    // a long run of failures.
    EXPECT_EQ(capture->consecutiveOpenFailures(), 0);
}

TEST_F(AudioCaptureTest, ASuccessAfterTwoFailuresSendsNoWarning) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(48000, 1, 32, true));
    hal.setDefaultInput(mic);
    hal.setIOFailures(mic, -1, 0);
    start();
    advance(5.0);
    hal.setIOFailures(mic, 0, 0);
    // The third attempt succeeds, so the warning was never raised. A clearing report would be
    // wrong too, which is why the whole list must be empty and not just free of raised ones.
    advance(5.0);
    EXPECT_EQ(opened(), "mic");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioCaptureTest, FormatChangesReopenWithBackoffThatRealSignalResets) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(48000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    ASSERT_EQ(hal.startCount(mic), 1u);
    bool alt = false;
    // Switches between 44.1 and 48 kHz, so each call is a real change from the current format and
    // asks for a new open.
    auto changeFormat = [&] {
        alt = !alt;
        hal.setStreamFormat(mic, 0, makePCMFormat(alt ? 44100 : 48000, 1, 32, true));
        pump();
    };
    // Pins the delay from both sides: no start up to 10 ms before it is due, then exactly one more
    // once it is reached. Time moves forward, so calls build on each other and their order
    // matters.
    auto reopensAfter = [&](double delay) {
        const std::size_t before = hal.startCount(mic);
        advance(delay - 0.01);
        if (hal.startCount(mic) != before) return false;
        advance(0.01);
        return hal.startCount(mic) == before + 1;
    };

    advance(0.05);  // real signal after the open
    hal.deliverFrames(mic, 4800, [](std::size_t, std::size_t j) { return testing::sine(1000, 48000, j); });  // past the resampler's delay
    pump();
    // Without sound in between, the delays grow 0.3, 1.0, 3.0 and then stay at 3.0 s. This keeps a
    // device whose format keeps changing from being reopened in a tight loop.
    changeFormat();
    EXPECT_TRUE(log.contains("입력 장치 형식 변경(가상 형식: 48000Hz 1ch → 44100Hz 1ch) — 0.3초 뒤 다시 열기(연속 0회)"))
        << log.text();
    EXPECT_TRUE(reopensAfter(0.3));
    changeFormat();
    EXPECT_TRUE(reopensAfter(1.0)) << "no real signal since the last open";
    changeFormat();
    EXPECT_TRUE(reopensAfter(3.0));
    changeFormat();
    EXPECT_TRUE(reopensAfter(3.0)) << "3.0 s each time after that";

    advance(0.05);
    hal.deliverFrames(mic, 4410, [](std::size_t, std::size_t j) { return testing::sine(1000, 44100, j); });
    pump();
    changeFormat();
    EXPECT_TRUE(reopensAfter(0.3)) << "one real sample brings it back to 0.3 s";
    // The test changes the format five times, and each change has to be reported at least once.
    EXPECT_GE(routeChanges, 5);
}

TEST_F(AudioCaptureTest, WarnsAboutExactZerosAfterTenSecondsAndClearsOnSignal) {
    const AudioDeviceID mic = addMic("mic", "Muted Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    auto zeros = [&] { hal.deliverFrames(mic, 1600, [](std::size_t, std::size_t) { return 0.0f; }); };
    // The limit is strict, so exactly 10.0 s of zeros must stay quiet. The further second gives
    // the check time to run, and the log line then states 11.0 s.
    run(10.0, 0.1, zeros);
    EXPECT_EQ(countWarnings(MicWarning::silence, true), 0) << "10.0 s is not more than 10.0 s";
    run(1.0, 0.1, zeros);
    EXPECT_EQ(countWarnings(MicWarning::silence, true), 1);
    EXPECT_TRUE(log.contains("마이크 무음(정확히 0) 11.0초 — 입력 장치 확인 경고")) << log.text();
    EXPECT_FALSE(samples.empty()) << "zeros still reach the blocks";
    EXPECT_EQ(opened(), "mic") << "the system default stays when nothing ranked can take over";

    // Negative zero has a different bit pattern but compares equal to 0.0f, so a test on the bits
    // would wrongly take it for signal.
    hal.deliverFrames(mic, 1600, [](std::size_t, std::size_t) { return -0.0f; });
    run(2.0, 0.1, zeros);
    EXPECT_EQ(countWarnings(MicWarning::silence, false), 0) << "-0 is silence too";
    // One small non-zero sample among 1,600 is enough to end the silence; there is no loudness
    // threshold for this warning.
    hal.deliverFrames(mic, 1600, [](std::size_t, std::size_t j) { return j == 7 ? 0.001f : 0.0f; });
    run(1.0, 0.1, zeros);
    EXPECT_EQ(countWarnings(MicWarning::silence, false), 1);
    EXPECT_TRUE(log.contains("마이크 입력 신호 복귀 — 무음 경고 해제"));
}

TEST_F(AudioCaptureTest, ADeadRankedMicrophoneFallsBackToTheDefaultWithOneWarning) {
    const AudioDeviceID ranked = addMic("usb-A", "Desk Mic", makePCMFormat(16000, 1, 32, true));
    const AudioDeviceID builtIn = addMic("builtin", "Built-in Mic", makePCMFormat(16000, 1, 32, true), HALTransport::builtIn);
    // The ranked microphone is also the system default. Falling back to the default as such would
    // reopen the dead device, so another input has to be picked.
    hal.setDefaultInput(ranked);
    start("usb-A");
    ASSERT_EQ(opened(), "usb-A");
    ASSERT_FALSE(ranks.empty());
    EXPECT_EQ(ranks.back(), 1);

    run(4.5, 0.1, [&] {
        hal.deliverFrames(ranked, 1600, [](std::size_t, std::size_t) { return 0.0f; });
        // The built-in microphone is fed throughout, so it carries sound from the moment it is
        // opened and is not judged dead in turn.
        hal.deliverFrames(builtIn, 1600, [](std::size_t, std::size_t j) { return testing::sine(300, 16000, j); });
    });
    EXPECT_TRUE(log.contains("마이크 판단: usb-A → 시스템 기본 (usb-A 소리 없음/끊김)")) << log.text();
    EXPECT_TRUE(log.contains("순위 마이크를 모두 쓸 수 없음 — 시스템 기본으로 열고 경고 1회"));
    EXPECT_EQ(opened(), "builtin") << "the default is ranked, so the first unranked input opens";
    EXPECT_EQ(countWarnings(MicWarning::pinnedFallback, true), 1);
    EXPECT_TRUE(log.contains("1순위 대신 Built-in Mic 사용 중"));
    EXPECT_EQ(ranks.back(), std::nullopt) << "an unranked device has no rank";
}

TEST_F(AudioCaptureTest, TheRankIsMinusOneWhileTheSilenceWarningIsRaised) {
    // The only input is the ranked one: once dead it is opened again as the system default.
    const AudioDeviceID mic = addMic("usb-A", "Desk Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start("usb-A");
    ASSERT_EQ(ranks, (std::vector<std::optional<int>>{1}));
    auto zeros = [&] { hal.deliverFrames(mic, 1600, [](std::size_t, std::size_t) { return 0.0f; }); };
    // Long enough for the microphone to be judged dead and reopened as the default, but too short
    // for the silence warning. The same device is open before and after, so no second rank report
    // may appear.
    run(6.0, 0.1, zeros);
    EXPECT_EQ(opened(), "usb-A");
    EXPECT_EQ(capture->wantedChoice(), MicChoice::systemDefault());
    EXPECT_EQ(ranks, (std::vector<std::optional<int>>{1})) << "a dead microphone reopened is still rank 1";
    run(10.0, 0.1, zeros);
    EXPECT_EQ(countWarnings(MicWarning::silence, true), 1);
    EXPECT_EQ(ranks.back(), -1);
    hal.deliverFrames(mic, 1600, [](std::size_t, std::size_t) { return 0.25f; });
    // No more audio arrives during this second. It only gives the warning time to clear after the
    // single loud delivery, and the rank then returns from -1 to 1.
    run(1.0, 0.1, [] {});
    EXPECT_EQ(countWarnings(MicWarning::silence, false), 1);
    EXPECT_EQ(ranks.back(), 1);
}

TEST_F(AudioCaptureTest, ALostMicrophoneFallsBackAndTakesOverAgainOnceItCarriesSound) {
    const AudioDeviceID builtIn = addMic("builtin", "Built-in Mic", makePCMFormat(16000, 1, 32, true), HALTransport::builtIn);
    AudioDeviceID ranked = addMic("usb-A", "Desk Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(builtIn);
    start("usb-A");
    ASSERT_EQ(opened(), "usb-A");
    auto speak = [&](AudioDeviceID d) {
        // Copies the device ID into the returned function. A reference would point at this
        // lambda's parameter, which is gone once the call returns.
        return [&, d] { hal.deliverFrames(d, 1600, [](std::size_t, std::size_t j) { return testing::sine(300, 16000, j); }); };
    };
    run(1.0, 0.1, speak(ranked));

    hal.removeDevice(ranked);
    pump();
    EXPECT_TRUE(log.contains("입력 장치 사라짐(id=" + std::to_string(ranked) + ") — 닫고 다시 판단")) << log.text();
    utteranceActive = true;  // a vanished microphone is left even in the middle of an utterance
    advance(0.2);
    EXPECT_TRUE(log.contains("마이크 판단: usb-A → 시스템 기본 (usb-A 빠짐)"));
    EXPECT_EQ(opened(), "builtin");
    utteranceActive = false;

    // The microphone returns with the same UID but as a newly added device, so its ID must be
    // taken again. The capture has to recognise it by UID.
    ranked = addMic("usb-A", "Desk Mic", makePCMFormat(16000, 1, 32, true));
    pump();
    advance(0.2);
    EXPECT_TRUE(capture->isMonitoring("usb-A")) << "a returning ranked microphone is watched while not open";
    // Both microphones are fed, so the built-in one cannot be given up as silent and the switch
    // has to come from the ranked one's sound. 1.2 s is below the 1.5 s needed; the next second
    // brings it to 2.2 s.
    run(1.2, 0.1, [&] { speak(ranked)(); speak(builtIn)(); });
    EXPECT_EQ(opened(), "builtin") << "sound for less than 1.5 s does not take over";
    run(1.0, 0.1, [&] { speak(ranked)(); speak(builtIn)(); });
    EXPECT_EQ(opened(), "usb-A");
    EXPECT_FALSE(capture->isMonitoring("usb-A")) << "never monitored while open";
    EXPECT_TRUE(log.contains("마이크 판단: 시스템 기본 → usb-A (더 높은 순위 소리)"));
}

TEST_F(AudioCaptureTest, BluetoothMicrophonesAreNotMonitored) {
    const AudioDeviceID builtIn = addMic("builtin", "Built-in Mic", makePCMFormat(16000, 1, 32, true), HALTransport::builtIn);
    hal.setDefaultInput(builtIn);
    start("bt-A");
    addMic("bt-A", "Headset", makePCMFormat(16000, 1, 32, true), HALTransport::bluetooth);
    pump();
    advance(0.5);
    EXPECT_FALSE(capture->isMonitoring("bt-A"));
    EXPECT_EQ(opened(), "builtin") << "listed less than 1.0 s: young";
    // Brings the time since listing to 2.0 s, past the 1.0 s limit. No audio is delivered in this
    // test, so the switch cannot rest on a measured level.
    advance(1.5);
    EXPECT_EQ(opened(), "bt-A") << "its level is unknowable, so it takes over once no longer young";
}

TEST_F(AudioCaptureTest, FollowsTheSystemDefaultOnlyWhenNoMicrophoneIsPinned) {
    const AudioDeviceID first = addMic("mic-1", "First", makePCMFormat(16000, 1, 32, true));
    const AudioDeviceID second = addMic("mic-2", "Second", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(first);
    start();
    ASSERT_EQ(opened(), "mic-1");

    // Setting the same device again must not count as a change, or the open microphone would be
    // closed and reopened for nothing.
    hal.setDefaultInput(first);  // already on it
    pump();
    EXPECT_FALSE(log.contains("기본 입력 장치 변경 감지"));

    hal.setDefaultInput(second);
    pump();
    EXPECT_TRUE(log.contains("기본 입력 장치 변경 감지 → Second — 시스템 기본 모드라 따라감"));
    // The switch waits 0.3 s after the change; until then the old microphone stays open.
    advance(0.29);
    EXPECT_EQ(opened(), "mic-1");
    advance(0.01);
    EXPECT_EQ(opened(), "mic-2");
}

TEST_F(AudioCaptureTest, IgnoresDefaultInputChangesWhileARankedMicrophoneIsPinned) {
    addMic("usb-A", "Desk Mic", makePCMFormat(16000, 1, 32, true));
    const AudioDeviceID other = addMic("other", "Other", makePCMFormat(16000, 1, 32, true));
    start("usb-A");
    ASSERT_EQ(opened(), "usb-A");
    hal.setDefaultInput(other);
    pump();
    EXPECT_TRUE(log.contains("기본 입력 장치 변경 감지 → Other — 순위 지정 중이라 따라가지 않음"));
    // The change may be logged, but it must not schedule a reopen, which would interrupt the
    // pinned microphone.
    EXPECT_FALSE(capture->hasPendingReconfigure());
    advance(1.0);
    EXPECT_EQ(opened(), "usb-A");
}

TEST_F(AudioCaptureTest, StopClosesEverythingAndDeliversNothingMore) {
    const AudioDeviceID mic = addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    hal.setDefaultInput(mic);
    start();
    // More than one block is delivered, and stop() is called before it has been handled. The
    // pending audio must be dropped and not arrive as a late block.
    hal.deliverFrames(mic, 1500, [](std::size_t, std::size_t) { return 0.5f; });
    capture->stop();
    pump();
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(hal.totalListenerCount(), 0u);
    EXPECT_EQ(hal.liveProcs(mic), 0u);
    EXPECT_TRUE(log.contains("오디오 캡처 정지"));
    // A default change followed by 10 s, twice the retry interval, would wake a listener or timer
    // that had survived stop().
    hal.setDefaultInput(kAudioObjectUnknown);
    advance(10);
    EXPECT_EQ(hal.liveProcs(mic), 0u) << "no device is opened after stop";
}

TEST_F(AudioCaptureTest, AFailedRankedOpenCoolsDownAndTriesTheNextChoice) {
    const AudioDeviceID ranked = addMic("usb-A", "Desk Mic", makePCMFormat(16000, 1, 32, true));
    const AudioDeviceID builtIn = addMic("builtin", "Built-in Mic", makePCMFormat(16000, 1, 32, true), HALTransport::builtIn);
    hal.setDefaultInput(builtIn);
    hal.setIOFailures(ranked, -1, 0);
    start("usb-A");
    EXPECT_TRUE(log.contains("오디오 마이크 전환 실패: HAL 열기 실패(Desk Mic) (연속 1회)")) << log.text();
    advance(0.1);
    EXPECT_EQ(opened(), "builtin") << "usb-A is cooling down";
    // Its level monitor failed to start as well, so it counts as not monitorable: 15 s, not 5.
    EXPECT_TRUE(log.contains("[감시] 장치 " + std::to_string(ranked) + " IOProc 생성 실패"));
    // The 15 s started with the failed open, and 0.1 s has passed since, which leaves 14.9.
    EXPECT_NEAR(capture->routerState().cooldownUntil.at("usb-A") - platform::uptime(), 14.9, 1e-6);
}

TEST_F(AudioCaptureTest, SetFallbackDeviceWithTheSameUIDDoesNothing) {
    addMic("mic", "Mic", makePCMFormat(16000, 1, 32, true));
    start();
    capture->setFallbackDevice(std::nullopt);
    pump();
    EXPECT_FALSE(log.contains("2순위 마이크 지정"));
    capture->setFallbackDevice("B");
    pump();
    EXPECT_TRUE(log.contains("2순위 마이크 지정: B"));
    // The primary was the system default already, yet the log line is expected. Setting the same
    // fallback, in contrast, leaves no trace in the log.
    capture->setDevice(std::nullopt);
    pump();
    EXPECT_TRUE(log.contains("1순위 마이크 지정: 시스템 기본"));
}

TEST_F(AudioCaptureTest, AnEmptySavedUIDMeansTheSystemDefault) {
    // Settings keep "" for "system default"; it must not rank a device nobody can have.
    struct Case {
        const char* name;
        std::optional<std::string> atCreate;
        std::optional<std::string> setPrimary;   // applied after start when set
        std::optional<std::string> setFallback;  // applied after start when set
        const char* expectedLog;
    };
    // std::string() is a present but empty UID, while nullopt in the last two optional fields
    // means that the setter is not called. A null expectedLog skips the log check.
    const Case cases[] = {
        {"created with an empty UID", std::string(), std::nullopt, std::nullopt, nullptr},
        {"set to an empty UID", std::nullopt, std::string(), std::nullopt, "1순위 마이크 지정: 시스템 기본"},
        {"empty fallback", std::nullopt, std::nullopt, std::string(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, so a line written by an earlier case cannot satisfy or break
        // the checks of this one.
        testing::LogCapture caseLog;
        hal.setDefaultInput(kAudioObjectUnknown);
        const AudioDeviceID mic = addMic("mic-" + std::string(c.name), "Mic");
        hal.setDefaultInput(mic);
        fallbacks.clear();
        start(c.atCreate);
        // start() builds a new capture each time, so this must be assigned afterwards. Only
        // changes caused by the setters below are recorded.
        capture->onFallbackChanged = [this](std::optional<std::string> name) { fallbacks.push_back(name); };
        if (c.setPrimary) capture->setDevice(*c.setPrimary);
        if (c.setFallback) capture->setFallbackDevice(*c.setFallback);
        pump();
        advance(1.0);

        EXPECT_TRUE(capture->routerState().ranks().empty());
        EXPECT_FALSE(capture->routerState().primary.has_value());
        EXPECT_FALSE(capture->routerState().secondary.has_value());
        EXPECT_EQ(opened(), "mic-" + std::string(c.name));
        EXPECT_FALSE(caseLog.contains("1순위 대신")) << caseLog.text();
        EXPECT_FALSE(caseLog.contains("2순위 마이크 지정")) << "an empty fallback equals none";
        // Passes when nothing was reported; if there are reports, none may name a fallback device.
        for (const auto& f : fallbacks) {
            EXPECT_EQ(f, std::nullopt);
        }
        if (c.expectedLog) {
            EXPECT_TRUE(caseLog.contains(c.expectedLog)) << caseLog.text();
        }
        EXPECT_EQ(ranks.back(), std::nullopt);
        capture->stop();
        capture.reset();
        pump();
        hal.removeDevice(mic);
        pump();
    }
}

}  // namespace
}  // namespace qor
