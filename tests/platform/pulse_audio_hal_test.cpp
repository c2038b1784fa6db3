#include "platform/audio_hal/pulse_audio_hal.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/sound/pulse_sound_system.h"
#include "platform/log/log_sink.h"
#include "support/real_servers.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace qor::platform {
namespace {

using testing::PlatformTest;
using testing::pumpUntil;

std::mutex platformLogLock;
std::string platformLog;  // guarded by platformLogLock

void keepPlatformLine(std::string_view line) {
    std::lock_guard guard(platformLogLock);
    platformLog += std::string(line) + "\n";
}

/// The platform layer's lines while it lives (this binary has no process log).
struct PlatformLogCapture {
    PlatformLogCapture() {
        (void)setLogSink(&keepPlatformLine);
        std::lock_guard guard(platformLogLock);
        platformLog.clear();
    }
    ~PlatformLogCapture() { (void)setLogSink(nullptr); }
    std::string text() const {
        std::lock_guard guard(platformLogLock);
        return platformLog;
    }
    int count(std::string_view fragment) const {
        const std::string all = text();
        int n = 0;
        for (std::size_t at = all.find(fragment); at != std::string::npos; at = all.find(fragment, at + 1)) ++n;
        return n;
    }
};

/// A private PulseAudio server and the HAL connected to it.
class PulseAudioHALTest : public PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(server);
        hal = PulseAudioHAL::connect();
        ASSERT_NE(hal, nullptr);
    }

    std::optional<AudioDeviceID> deviceNamed(const std::string& uid) {
        std::vector<AudioObjectID> ids;
        if (hal->objectList(kAudioObjectSystemObject, {HALProperty::hardwareDevices}, ids) != HALStatus::noError) return {};
        for (const AudioObjectID id : ids) {
            std::optional<std::string> value;
            if (hal->stringProperty(id, {HALProperty::deviceUID}, value) == HALStatus::noError && value == uid) return id;
        }
        return std::nullopt;
    }

    std::uint32_t channelsIn(AudioDeviceID id, std::uint32_t scope) {
        std::vector<std::uint32_t> channels;
        EXPECT_EQ(hal->streamConfiguration(id, scope, channels), HALStatus::noError);
        std::uint32_t total = 0;
        for (const std::uint32_t n : channels) total += n;
        return total;
    }

    testing::PrivatePulseServer server;
    std::unique_ptr<PulseAudioHAL> hal;
};

TEST_F(PulseAudioHALTest, SourcesAreInputsSinksAreOutputsAndMonitorsAreNeither) {
    const auto mic = deviceNamed("qor_mic");
    const auto speakers = deviceNamed("qor_speakers");
    ASSERT_TRUE(mic && speakers);
    EXPECT_FALSE(deviceNamed("qor_feed.monitor"));  // what the speakers play is no microphone

    struct Case {
        const char* name;
        AudioDeviceID id;
        const char* description;
        std::uint32_t inputChannels, outputChannels;
    };
    const Case cases[] = {{"the remapped source", *mic, "QorMic", 2, 0},
                          {"a null sink", *speakers, "QorSpeakers", 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> name;
        EXPECT_EQ(hal->stringProperty(c.id, {HALProperty::objectName}, name), HALStatus::noError);
        EXPECT_EQ(name, c.description);
        EXPECT_EQ(channelsIn(c.id, HALScope::input), c.inputChannels);
        EXPECT_EQ(channelsIn(c.id, HALScope::output), c.outputChannels);
        std::uint32_t transport = 0, alive = 0;
        EXPECT_EQ(hal->uint32Property(c.id, {HALProperty::transportType}, transport), HALStatus::noError);
        EXPECT_EQ(transport, HALTransport::virtualDevice);
        EXPECT_EQ(hal->uint32Property(c.id, {HALProperty::deviceIsAlive}, alive), HALStatus::noError);
        EXPECT_EQ(alive, 1u);
        double rate = 0;
        EXPECT_EQ(hal->float64Property(c.id, {HALProperty::nominalSampleRate}, rate), HALStatus::noError);
        EXPECT_GT(rate, 0);
    }

    std::vector<AudioObjectID> streams;
    ASSERT_EQ(hal->objectList(*mic, {HALProperty::deviceStreams, HALScope::input}, streams), HALStatus::noError);
    ASSERT_EQ(streams.size(), 1u);
    AudioStreamBasicDescription format;
    ASSERT_EQ(hal->streamFormat(streams[0], {HALProperty::streamVirtualFormat}, format), HALStatus::noError);
    EXPECT_EQ(format.mFormatFlags & kAudioFormatFlagIsFloat, kAudioFormatFlagIsFloat);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mBytesPerFrame, 8u);

    std::uint32_t defaultIn = 0, defaultOut = 0;
    EXPECT_EQ(hal->uint32Property(kAudioObjectSystemObject, {HALProperty::defaultInputDevice}, defaultIn), HALStatus::noError);
    EXPECT_EQ(hal->uint32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, defaultOut), HALStatus::noError);
    EXPECT_EQ(defaultIn, *mic);
    EXPECT_EQ(defaultOut, *speakers);
}

TEST_F(PulseAudioHALTest, DevicesAddedAndRemovedOnTheServerFireTheListeners) {
    auto queue = DispatchQueue::serial("com.velmora.qor.test-listeners");
    std::vector<std::uint32_t> fired;
    auto listListener = std::make_shared<const PropertyListenerBlock>(
        [&](std::span<const AudioObjectPropertyAddress> a) { fired.push_back(a[0].selector); });
    ASSERT_EQ(hal->addPropertyListener(kAudioObjectSystemObject, {HALProperty::hardwareDevices}, queue, listListener),
              HALStatus::noError);

    const auto module = server.pactl({"load-module", "module-null-sink", "sink_name=qor_usb_headset",
                                      "sink_properties='device.bus=usb device.description=Headset'"});
    ASSERT_TRUE(module);
    ASSERT_TRUE(pumpUntil([&] { return deviceNamed("qor_usb_headset").has_value() && !fired.empty(); }));
    const AudioDeviceID headset = *deviceNamed("qor_usb_headset");
    std::uint32_t transport = 0;
    EXPECT_EQ(hal->uint32Property(headset, {HALProperty::transportType}, transport), HALStatus::noError);
    EXPECT_EQ(transport, HALTransport::usb);

    bool died = false;
    auto aliveListener = std::make_shared<const PropertyListenerBlock>([&](auto) { died = true; });
    ASSERT_EQ(hal->addPropertyListener(headset, {HALProperty::deviceIsAlive}, queue, aliveListener), HALStatus::noError);
    fired.clear();
    ASSERT_TRUE(server.pactl({"unload-module", module->substr(0, module->find('\n'))}));
    ASSERT_TRUE(pumpUntil([&] { return died && !fired.empty(); }));
    EXPECT_FALSE(deviceNamed("qor_usb_headset"));
    std::uint32_t alive = 1;
    EXPECT_EQ(hal->uint32Property(headset, {HALProperty::deviceIsAlive}, alive), HALStatus::noError);
    EXPECT_EQ(alive, 0u);
    EXPECT_EQ(hal->removePropertyListener(kAudioObjectSystemObject, {HALProperty::hardwareDevices}, queue, listListener),
              HALStatus::noError);
}

TEST_F(PulseAudioHALTest, SettingTheDefaultOutputReachesTheServer) {
    ASSERT_TRUE(server.pactl({"load-module", "module-null-sink", "sink_name=qor_other"}));
    ASSERT_TRUE(pumpUntil([&] { return deviceNamed("qor_other").has_value(); }));
    const AudioDeviceID other = *deviceNamed("qor_other");
    EXPECT_EQ(hal->setUInt32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, other),
              HALStatus::noError);
    EXPECT_EQ(server.pactl({"get-default-sink"}), "qor_other\n");
    std::uint32_t now = 0;
    EXPECT_EQ(hal->uint32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, now), HALStatus::noError);
    EXPECT_EQ(now, other);
    // A source cannot be the default output.
    EXPECT_EQ(hal->setUInt32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, *deviceNamed("qor_mic")),
              HALStatus::illegalOperation);
}

TEST_F(PulseAudioHALTest, RecordsFloatsAtTheSourceRateAndStopsCleanly) {
    const AudioDeviceID mic = *deviceNamed("qor_mic");
    auto io = DispatchQueue::serial("com.velmora.qor.audio-io");
    std::size_t bytes = 0;
    float peak = 0;
    IOProcID proc = 0;
    ASSERT_EQ(hal->createIOProc(mic, io, [&](std::span<const AudioBuffer> input) {
        for (const AudioBuffer& b : input) {
            EXPECT_EQ(b.mNumberChannels, 2u);
            bytes += b.mDataByteSize;
            const auto* f = static_cast<const float*>(b.mData);
            for (std::size_t i = 0; i < b.mDataByteSize / 4; ++i) peak = std::max(peak, std::fabs(f[i]));
        }
    }, proc), HALStatus::noError);
    ASSERT_EQ(hal->deviceStart(mic, proc), HALStatus::noError);

    // A 0.5 s tone at half scale played into the sink the source listens to.
    std::vector<float> tone(24000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(i * 2 * M_PI * 440 / 48000));
    std::atomic<bool> played{false};
    ASSERT_NE(hal->play(*deviceNamed("qor_feed"), tone, 48000, 1, [&] { played = true; }), 0u);
    ASSERT_TRUE(pumpUntil([&] { return played.load(); }));
    ASSERT_TRUE(pumpUntil([&] { return peak > 0.4f; }));
    EXPECT_LT(peak, 0.6f);

    EXPECT_EQ(hal->deviceStop(mic, proc), HALStatus::noError);
    EXPECT_EQ(hal->destroyIOProc(mic, proc), HALStatus::noError);
    pump();
    const std::size_t after = bytes;
    pump();
    EXPECT_EQ(bytes, after);
}

// A proc may ask for another layout: the server converts, and a layout it cannot be asked for
// is refused before the stream opens, leaving the source's own.
TEST_F(PulseAudioHALTest, ARequestedFormatIsRecordedConvertedByTheServerAndBadOnesAreRefused) {
    const AudioDeviceID mic = *deviceNamed("qor_mic");
    auto io = DispatchQueue::serial("com.velmora.qor.audio-io");
    std::mutex lock;
    std::vector<float> heard;      // guarded by lock
    std::uint32_t channels = 0;    // guarded by lock
    IOProcID proc = 0;
    ASSERT_EQ(hal->createIOProc(mic, io, [&](std::span<const AudioBuffer> input) {
        std::lock_guard guard(lock);
        for (const AudioBuffer& b : input) {
            channels = b.mNumberChannels;
            const auto* f = static_cast<const float*>(b.mData);
            heard.insert(heard.end(), f, f + b.mDataByteSize / 4);
        }
    }, proc), HALStatus::noError);

    const auto mono = [](double rate) {
        AudioStreamBasicDescription f;
        f.mSampleRate = rate;
        f.mFormatID = kAudioFormatLinearPCM;
        f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
        f.mBytesPerPacket = f.mBytesPerFrame = 4;
        f.mFramesPerPacket = f.mChannelsPerFrame = 1;
        f.mBitsPerChannel = 32;
        return f;
    };
    struct Case {
        const char* name;
        AudioStreamBasicDescription format;
    };
    Case refused[] = {{"16-bit integers", mono(16000)}, {"non-interleaved", mono(16000)}, {"no channels", mono(16000)},
                      {"a fractional rate", mono(16000.5)}, {"no rate", mono(0)}, {"another format", mono(16000)}};
    refused[0].format.mFormatFlags = kAudioFormatFlagIsSignedInteger;
    refused[0].format.mBitsPerChannel = 16;
    refused[0].format.mBytesPerFrame = 2;
    refused[1].format.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    refused[2].format.mChannelsPerFrame = 0;
    refused[5].format.mFormatID = fourCC("aac ");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hal->requestIOProcFormat(mic, proc, c.format), HALStatus::illegalOperation);
    }
    EXPECT_EQ(hal->requestIOProcFormat(mic, proc + 100, mono(16000)), HALStatus::badDevice);
    ASSERT_EQ(hal->requestIOProcFormat(mic, proc, mono(16000)), HALStatus::noError);
    ASSERT_EQ(hal->deviceStart(mic, proc), HALStatus::noError);

    // 0.5 s of a 1 kHz tone at half scale, played in stereo at 48 kHz.
    std::vector<float> tone(48000);
    for (std::size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = 0.5f * static_cast<float>(std::sin(i * 2 * M_PI * 1000 / 48000));
    std::atomic<bool> played{false};
    ASSERT_NE(hal->play(*deviceNamed("qor_feed"), tone, 48000, 2, [&] { played = true; }), 0u);
    ASSERT_TRUE(pumpUntil([&] { return played.load(); }));
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard guard(lock);
        return std::count_if(heard.begin(), heard.end(), [](float x) { return std::fabs(x) > 0.4f; }) > 1000;
    }));
    EXPECT_EQ(hal->deviceStop(mic, proc), HALStatus::noError);
    EXPECT_EQ(hal->destroyIOProc(mic, proc), HALStatus::noError);
    pump();

    std::lock_guard guard(lock);
    EXPECT_EQ(channels, 1u);
    // At 16 kHz a 1 kHz tone crosses zero upwards every 16 samples.
    std::size_t loud = 0, previous = 0, crossings = 0;
    std::vector<double> periods;  // samples between one upward crossing and the next
    float peak = 0;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        peak = std::max(peak, std::fabs(heard[i]));
        if (std::fabs(heard[i]) > 0.3f) ++loud;
        if (!(heard[i - 1] < 0 && heard[i] >= 0 && std::fabs(heard[i - 1]) + std::fabs(heard[i]) > 0.01f)) continue;
        if (crossings++ > 0) periods.push_back(static_cast<double>(i - previous));
        previous = i;
    }
    EXPECT_LT(peak, 0.55f);
    EXPECT_GT(peak, 0.45f);
    ASSERT_GT(crossings, 100u);
    // The tone's period, from the periods near their median: a machine too busy to keep up
    // with the server loses a stretch of the recording now and then, which makes one long
    // period there, not a slower tone.
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double sum = 0;
    std::size_t kept = 0;
    for (const double period : periods) {
        if (period < median / 2 || period > median * 2) continue;
        sum += period;
        ++kept;
    }
    ASSERT_GT(kept, 100u);
    EXPECT_NEAR(16000.0 * static_cast<double>(kept) / sum, 1000.0, 20.0);
    // Half a second of tone is 8,000 samples at 16 kHz, not 24,000 at 48 kHz.
    EXPECT_GT(loud, 3000u);
    EXPECT_LT(loud, 8000u);
}

// The capture cuts 64 ms blocks; shorter fragments would only wake the process more often. A
// stream opens with short fragments (sound starting in a new stream's first fragment is partly
// lost on a monitored sink) and carries 64 ms ones from its first half second on.
TEST_F(PulseAudioHALTest, RecordFragmentsSettleAtAboutOneCaptureBlockOfAudio) {
    const AudioDeviceID mic = *deviceNamed("qor_mic");
    double rate = 0;
    ASSERT_EQ(hal->float64Property(mic, {HALProperty::nominalSampleRate}, rate), HALStatus::noError);
    ASSERT_GT(rate, 0);
    auto io = DispatchQueue::serial("com.velmora.qor.audio-io");
    std::mutex lock;
    std::vector<double> fragmentSec;  // guarded by lock
    double carriedSec = 0;            // guarded by lock
    IOProcID proc = 0;
    ASSERT_EQ(hal->createIOProc(mic, io, [&](std::span<const AudioBuffer> input) {
        for (const AudioBuffer& b : input) {
            const double sec = static_cast<double>(b.mDataByteSize) / (4.0 * b.mNumberChannels * rate);
            std::lock_guard guard(lock);
            // Past the opening and the server's change of fragment size.
            if (carriedSec >= 1.0) fragmentSec.push_back(sec);
            carriedSec += sec;
        }
    }, proc), HALStatus::noError);
    ASSERT_EQ(hal->deviceStart(mic, proc), HALStatus::noError);
    // The source carries silence without anything playing.
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard guard(lock);
        return fragmentSec.size() >= 9;
    }));
    EXPECT_EQ(hal->deviceStop(mic, proc), HALStatus::noError);
    EXPECT_EQ(hal->destroyIOProc(mic, proc), HALStatus::noError);
    pump();

    std::lock_guard guard(lock);
    std::sort(fragmentSec.begin(), fragmentSec.end());
    const double median = fragmentSec[fragmentSec.size() / 2];
    EXPECT_GE(median, 0.055);
    EXPECT_LE(median, 0.075);
}

// As the application runs it: queues drained by their own threads. A fragment wakes the
// server's loop thread and no other: the block runs there, as an item of the I/O queue, unless
// that queue is busy; it never overlaps the queue's own items, and the server's thread runs none
// after the stop.
TEST_F(PulseAudioHALTest, FragmentsRunOnTheServersThreadAsItemsOfTheIdleIOQueue) {
    const AudioDeviceID mic = *deviceNamed("qor_mic");
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    auto io = DispatchQueue::serial("com.velmora.qor.audio-io");
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> offQueue{false};
    std::atomic<int> blocks{0};
    // Whether the queue has been left idle (nothing posted any more), and the fragments the
    // server's thread ran since. How many land on the queue's thread while it is busy depends on
    // the machine's load; with the queue idle, none need it.
    std::atomic<bool> queueIdle{false};
    std::atomic<int> onLoopThreadWhileIdle{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> afterStop{0};
    const auto enter = [&] {
        if (inside.fetch_add(1) != 0) overlapped = true;
    };
    IOProcID proc = 0;
    ASSERT_EQ(hal->createIOProc(mic, io, [&](std::span<const AudioBuffer>) {
        enter();
        if (!io->isCurrent()) offQueue = true;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        if (std::string(name) == "qor-pulse") {
            if (queueIdle) ++onLoopThreadWhileIdle;
            // A copy posted while the queue was busy may still come; the server's own thread
            // delivers nothing once the stream is stopped.
            if (stopped) ++afterStop;
        }
        ++blocks;
        inside.fetch_sub(1);
    }, proc), HALStatus::noError);
    ASSERT_EQ(hal->deviceStart(mic, proc), HALStatus::noError);
    // The queue's own work meanwhile, as the capture posts it.
    std::atomic<int> posted{0};
    const bool heard = pumpUntil([&] {
        io->async([&] {
            enter();
            ++posted;
            inside.fetch_sub(1);
        });
        return blocks.load() >= 40;
    }, 30.0);
    queueIdle = true;
    const bool ranOnLoopThread = heard && pumpUntil([&] { return onLoopThreadWhileIdle.load() >= 5; }, 30.0);
    EXPECT_EQ(hal->deviceStop(mic, proc), HALStatus::noError);
    stopped = true;
    io->sync([] {});
    EXPECT_EQ(hal->destroyIOProc(mic, proc), HALStatus::noError);
    io->sync([] {});
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    ASSERT_TRUE(heard);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(offQueue);
    EXPECT_GT(posted.load(), 0);
    EXPECT_TRUE(ranOnLoopThread) << "fragments should not need the queue's thread";
    EXPECT_EQ(afterStop.load(), 0);
}

TEST_F(PulseAudioHALTest, AServerThatGoesAwayLeavesNoDevicesAndNoHang) {
    const AudioDeviceID mic = *deviceNamed("qor_mic");
    auto queue = DispatchQueue::serial("com.velmora.qor.test-listeners");
    bool gone = false;
    auto aliveListener = std::make_shared<const PropertyListenerBlock>([&](auto) { gone = true; });
    ASSERT_EQ(hal->addPropertyListener(mic, {HALProperty::deviceIsAlive}, queue, aliveListener), HALStatus::noError);
    IOProcID proc = 0;
    ASSERT_EQ(hal->createIOProc(mic, nullptr, [](auto) {}, proc), HALStatus::noError);
    ASSERT_EQ(hal->deviceStart(mic, proc), HALStatus::noError);

    server.stop();
    ASSERT_TRUE(pumpUntil([&] { return gone; }));
    EXPECT_FALSE(hal->isConnected());
    std::vector<AudioObjectID> ids{1};
    EXPECT_EQ(hal->objectList(kAudioObjectSystemObject, {HALProperty::hardwareDevices}, ids), HALStatus::noError);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(hal->deviceStart(mic, proc), HALStatus::badDevice);
    EXPECT_EQ(hal->destroyIOProc(mic, proc), HALStatus::noError);
}

TEST_F(PulseAudioHALTest, AServerThatComesBackBringsItsDevicesBackUnderTheSameIDs) {
    const AudioDeviceID mic = *deviceNamed("qor_mic");
    const PlatformLogCapture log;
    server.stop();
    ASSERT_TRUE(pumpUntil([&] { return !hal->isConnected(); }));
    // Attempts while nothing answers fail quietly: two of them reach a server that hangs up.
    {
        testing::HangUpPulseServer silent(home() / "silent-pulse");
        ASSERT_TRUE(silent.listening());
        ASSERT_TRUE(pumpUntil([&] { return silent.attempts() >= 2; }));
    }
    testing::PrivatePulseServer again;  // points PULSE_SERVER at itself
    ASSERT_TRUE(again.running()) << again.failure();
    ASSERT_TRUE(pumpUntil([&] { return hal->isConnected() && deviceNamed("qor_mic").has_value(); }, 120));
    EXPECT_EQ(deviceNamed("qor_mic"), mic) << "a UID keeps its object id across reconnects";
    std::uint32_t defaultIn = 0;
    EXPECT_EQ(hal->uint32Property(kAudioObjectSystemObject, {HALProperty::defaultInputDevice}, defaultIn),
              HALStatus::noError);
    EXPECT_EQ(defaultIn, mic);
    EXPECT_EQ(log.count("PulseAudio 서버 연결 끊김"), 1) << log.text();
    EXPECT_EQ(log.count("PulseAudio 서버에 다시 연결됨"), 1) << log.text();
}

TEST_F(PulseAudioHALTest, TheSoundSystemPlaysFilesOnTheChosenSink) {
    PulseSoundSystem sound(*hal);
    std::vector<float> samples(8000, 0.25f);
    const auto path = home() / "effect.wav";
    testing::writeWav(path, samples, 16000);
    std::string error;
    const auto file = sound.openFile(path, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->frames, 8000);
    auto engine = sound.makeEngine();
    ASSERT_TRUE(engine->hasOutputUnit());
    EXPECT_NE(engine->setCurrentDevice(*deviceNamed("qor_mic")), 0);  // a source plays nothing
    ASSERT_EQ(engine->setCurrentDevice(*deviceNamed("qor_speakers")), 0);
    std::atomic<bool> played{false};
    engine->scheduleFile(*file, [&] { played = true; });
    ASSERT_TRUE(engine->start(&error)) << error;
    engine->play();
    EXPECT_TRUE(pumpUntil([&] { return played.load(); }));
}

// A sound stopped while the server is still to play its end: the drain asked for then is
// answered (refused) once the stream is gone, and that answer must not reach the freed sound.
// The sink is suspended so the sound cannot drain before it is stopped.
TEST_F(PulseAudioHALTest, ASoundStoppedBeforeItDrainedIsNeitherReportedNorTouchedAfter) {
    ASSERT_EQ(testing::runProgram({"pactl", "suspend-sink", "qor_speakers", "1"}), "");
    const std::vector<float> tone(800, 0.25f);  // 50 ms: all of it fits the server's buffer at once
    std::atomic<int> reports{0};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const PulseAudioHAL::PlaybackID id = hal->play(*deviceNamed("qor_speakers"), tone, 16000, 1, [&] { ++reports; });
        ASSERT_NE(id, 0u);
        // The stream is on the server (so its samples went and its drain is asked for).
        ASSERT_TRUE(pumpUntil([&] {
            const std::optional<std::string> inputs = testing::runProgram({"pactl", "list", "short", "sink-inputs"});
            return inputs && !inputs->empty();
        }));
        hal->stopPlayback(id);
        ASSERT_TRUE(pumpUntil([&] {
            const std::optional<std::string> inputs = testing::runProgram({"pactl", "list", "short", "sink-inputs"});
            return inputs && inputs->empty();
        }));
    }
    ASSERT_EQ(testing::runProgram({"pactl", "suspend-sink", "qor_speakers", "0"}), "");
    // Something else still plays and reports: the server's answers go on being read.
    std::atomic<bool> played{false};
    ASSERT_NE(hal->play(*deviceNamed("qor_speakers"), tone, 16000, 1, [&] { played = true; }), 0u);
    EXPECT_TRUE(pumpUntil([&] { return played.load(); }));
    EXPECT_EQ(reports.load(), 0) << "a stopped sound was reported as played";
}

TEST(PulseAudioHALConnectTest, NoServerAnswersNothing) {
    const char* previous = std::getenv("PULSE_SERVER");
    const std::string saved = previous ? previous : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/qor/native", 1);
    EXPECT_EQ(PulseAudioHAL::connect(0.5), nullptr);
    if (previous) ::setenv("PULSE_SERVER", saved.c_str(), 1);
    else ::unsetenv("PULSE_SERVER");
}

TEST(DecodeSoundFileTest, DecodesTheLinearPCMLayouts) {
    testing::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t channels;
        std::vector<float> expected;
        bool ok;
    };
    auto wav = [](std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, const std::string& data) {
        std::string out = "RIFF____WAVEfmt ";
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
        u32(16);
        u16(tag);
        u16(channels);
        u32(8000);
        u32(8000u * channels * bits / 8);
        u16(static_cast<std::uint16_t>(channels * bits / 8));
        u16(bits);
        out += "data";
        u32(static_cast<std::uint32_t>(data.size()));
        return out + data;
    };
    const float half = 0.5f;
    const Case cases[] = {
        {"16-bit stereo", wav(1, 2, 16, std::string("\x00\x40\x00\xC0", 4)), 2, {0.5f, -0.5f}, true},
        {"8-bit unsigned", wav(1, 1, 8, std::string("\xC0\x40", 2)), 1, {0.5f, -0.5f}, true},
        {"24-bit", wav(1, 1, 24, std::string("\x00\x00\x40", 3)), 1, {0.5f}, true},
        {"32-bit float", wav(3, 1, 32, std::string(reinterpret_cast<const char*>(&half), 4)), 1, {0.5f}, true},
        {"a compressed tag", wav(2, 1, 4, std::string("\x00", 1)), 1, {}, false},
        {"not a sound file", "hello, this is text", 1, {}, false},
        {"a broken Ogg stream", std::string("OggS\x00\x02", 6) + std::string(64, '\x7F'), 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (std::string(c.name) + ".wav");
        testing::writeText(path, c.bytes);
        std::string error;
        const auto sound = decodeSoundFile(path, &error);
        ASSERT_EQ(sound.has_value(), c.ok) << error;
        if (!sound) continue;
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->sampleRate, 8000);
        EXPECT_EQ(sound->interleaved, c.expected);
    }
}

TEST(DecodeSoundFileTest, ReadsTheFreedesktopThemesOggVorbisSounds) {
    const std::filesystem::path bell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
    if (!std::filesystem::exists(bell)) {
        if (testing::realServersRequired()) FAIL() << "sound-theme-freedesktop is not installed";
        GTEST_SKIP() << "sound-theme-freedesktop is not installed";
    }
    std::string error;
    const auto header = readSoundFile(bell, &error);
    ASSERT_TRUE(header) << error;
    const auto sound = decodeSoundFile(bell, &error);
    ASSERT_TRUE(sound) << error;
    ASSERT_GT(sound->channels, 0u);
    EXPECT_EQ(sound->sampleRate, header->sampleRate);
    EXPECT_EQ(static_cast<std::int64_t>(sound->interleaved.size() / sound->channels), header->frames);
    float peak = 0;
    for (const float v : sound->interleaved) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f) << "decoded to silence";
}

}  // namespace
}  // namespace qor::platform
