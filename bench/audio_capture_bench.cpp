// Cost of the capture pipeline per second of device input: decoding, mixing to mono, rate
// conversion to 16 kHz and cutting into 1,024-sample blocks, for a device that delivers 10 ms
// buffers. The "x_realtime" counter says how many seconds of audio one core handles per second;
// for 48 kHz stereo 24-bit big-endian input it must stay at 4,000 or more, and that case's
// "goal_ratio" is its counter divided by 4,000 (1 or more meets it). The figure includes the
// simulated device's own per-buffer copy and post, so the capture path alone is a little faster.
#include "audio/audio_capture.h"
#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr double kGoalRealtime = 4000;

using namespace qor;
using namespace qor::platform;

void captureOneSecond(benchmark::State& state, const AudioStreamBasicDescription& format) {
    // The open and close lines go to a scratch log, never to the user's configuration folder.
    ::setenv("VELMORA_LOG_PATH", (std::filesystem::temp_directory_path() / "qor-audio-bench.log").c_str(), 0);
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    ManualClock clock;
    Clock::install(&clock);
    SimulatedAudioHAL hal;
    AudioHAL::install(&hal);

    SimulatedDeviceSpec spec;
    spec.uid = "bench-mic";
    spec.name = "Bench Mic";
    spec.inputStreams = {{format, true}};
    spec.nominalRate = format.mSampleRate;
    const AudioDeviceID mic = hal.addDevice(spec);
    hal.setDefaultInput(mic);

    std::size_t blocks = 0;
    auto capture = AudioCapture::create(std::nullopt, 3.0f, [&](std::span<const float> block) {
        blocks += 1;
        benchmark::DoNotOptimize(block.data());
    });
    capture->start();
    DispatchRuntime::pumpUntilIdle();

    // One second of a voice-like tone in 10 ms device buffers, encoded once.
    const std::size_t frames = static_cast<std::size_t>(format.mSampleRate / 100);
    std::vector<std::vector<SimulatedBuffer>> second;
    for (int b = 0; b < 100; ++b) {
        std::vector<std::vector<float>> channels(format.mChannelsPerFrame, std::vector<float>(frames));
        for (auto& channel : channels)
            for (std::size_t j = 0; j < frames; ++j)
                channel[j] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * static_cast<double>(b * frames + j) / format.mSampleRate));
        second.push_back(SimulatedAudioHAL::encode(format, channels));
    }

    for (auto _ : state) {
        for (const auto& buffers : second) {
            hal.deliver(mic, buffers);
            DispatchRuntime::pumpUntilIdle();
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["blocks_per_s_audio"] = static_cast<double>(blocks) / static_cast<double>(state.iterations());

    capture->stop();
    capture.reset();
    DispatchRuntime::pumpUntilIdle();
    AudioHAL::install(nullptr);
    Clock::install(nullptr);
}

void BM_Capture48kStereoInt24BigEndian(benchmark::State& state) {
    captureOneSecond(state, makePCMFormat(48000, 2, 24, false, true));
    state.counters["goal_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / kGoalRealtime, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Capture48kStereoInt24BigEndian)->Unit(benchmark::kMillisecond);

void BM_Capture48kStereoFloat(benchmark::State& state) { captureOneSecond(state, makePCMFormat(48000, 2, 32, true)); }
BENCHMARK(BM_Capture48kStereoFloat)->Unit(benchmark::kMillisecond);

void BM_Capture44kMonoFloat(benchmark::State& state) { captureOneSecond(state, makePCMFormat(44100, 1, 32, true)); }
BENCHMARK(BM_Capture44kMonoFloat)->Unit(benchmark::kMillisecond);

}  // namespace
