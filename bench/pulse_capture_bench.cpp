// What capturing through a PulseAudio server costs, per second of audio, beside the same
// pipeline on the simulated HAL. The capture runs at the server's pace, so the figure is CPU
// time, not wall time: "cpu_ms_per_s_audio" is the milliseconds of this process's CPU each
// second of 16 kHz blocks took (decoding the server's float buffers, mixing to mono, rate
// conversion, blocking), and "server_cpu_ms_per_s_audio" the private server's own share.
// The PulseAudio figures are skipped (with a message) when pulseaudio cannot start here.
#include "audio/audio_capture.h"
#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

extern char** environ;

namespace {

using namespace qor;
using namespace qor::platform;

double processCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// User plus system time of another process, from /proc (0 when unreadable).
double otherCPUSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state … cmajflt
    double utime = 0, stime = 0;
    fields >> utime >> stime;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// A private PulseAudio server for the measurement: a null sink whose monitor feeds the
/// remapped source the capture opens. Stopped by its process id.
class BenchPulseServer {
public:
    BenchPulseServer() {
        root = std::filesystem::temp_directory_path() / ("qor-bench-pulse-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "home");
        std::filesystem::create_directories(root / "run");
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        const std::string home = "HOME=" + (root / "home").string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + (root / "run").string();
        const char* argv[] = {"env", home.c_str(), runtime.c_str(), "PULSE_SERVER=", "pulseaudio", "-n",
                              "--daemonize=yes", "--exit-idle-time=-1", "--log-level=error",
                              "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=bench_feed",
                              "--load=module-remap-source master=bench_feed.monitor source_name=bench_mic", nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "env", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
        int status = 0;
        waitpid(child, &status, 0);
        std::ifstream pidFile(root / "run/pulse/pid");
        long value = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(pidFile >> value)) return;
        pid = static_cast<pid_t>(value);
        ::setenv("PULSE_SERVER", ("unix:" + (root / "run/pulse/native").string()).c_str(), 1);
    }
    ~BenchPulseServer() {
        if (pid > 0) ::kill(pid, SIGTERM);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    pid_t pid = -1;

private:
    std::filesystem::path root;
};

/// Runs the capture on the installed HAL until `seconds` of blocks arrived; `feed` delivers
/// audio for a simulated HAL (nothing for a real one, whose server keeps time itself).
struct BlockCounter {
    std::mutex lock;
    std::condition_variable arrived;
    std::size_t samples = 0;
};

void BM_PulseAudioCapture(benchmark::State& state) {
    BenchPulseServer server;
    if (server.pid <= 0) {
        state.SkipWithError("pulseaudio did not start");
        return;
    }
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    std::unique_ptr<PulseAudioHAL> hal = PulseAudioHAL::connect();
    if (!hal) {
        state.SkipWithError("the private server did not answer");
        return;
    }
    AudioHAL::install(hal.get());
    BlockCounter counter;
    auto capture = AudioCapture::create("bench_mic", 1.0f, [&](std::span<const float> block) {
        std::lock_guard guard(counter.lock);
        counter.samples += block.size();
        counter.arrived.notify_all();
    });
    capture->start();

    double cpu = 0, serverCPU = 0, audio = 0;
    for (auto _ : state) {
        std::unique_lock guard(counter.lock);
        const std::size_t start = counter.samples;
        const double cpuStart = processCPUSeconds();
        const double serverStart = otherCPUSeconds(server.pid);
        counter.arrived.wait_for(guard, std::chrono::seconds(5),
                                 [&] { return counter.samples >= start + static_cast<std::size_t>(AudioCapture::targetRate); });
        cpu += processCPUSeconds() - cpuStart;
        serverCPU += otherCPUSeconds(server.pid) - serverStart;
        audio += static_cast<double>(counter.samples - start) / AudioCapture::targetRate;
    }
    if (audio > 0) {
        state.counters["cpu_ms_per_s_audio"] = 1000 * cpu / audio;
        state.counters["server_cpu_ms_per_s_audio"] = 1000 * serverCPU / audio;
    }
    capture->stop();
    capture.reset();
    AudioHAL::install(nullptr);
    hal.reset();
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
}
BENCHMARK(BM_PulseAudioCapture)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The same pipeline and format (44.1 kHz stereo float, 64 ms buffers as the server settles at)
/// on the simulated HAL.
void BM_SimulatedCapture44kStereoFloat(benchmark::State& state) {
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    ManualClock clock;
    Clock::install(&clock);
    SimulatedAudioHAL hal;
    AudioHAL::install(&hal);
    const AudioStreamBasicDescription format = makePCMFormat(44100, 2, 32, true);
    SimulatedDeviceSpec spec;
    spec.uid = "bench-mic";
    spec.name = "Bench Mic";
    spec.inputStreams = {{format, true}};
    spec.nominalRate = 44100;
    const AudioDeviceID mic = hal.addDevice(spec);
    hal.setDefaultInput(mic);
    std::size_t samples = 0;
    auto capture = AudioCapture::create(std::nullopt, 1.0f, [&](std::span<const float> block) { samples += block.size(); });
    capture->start();
    DispatchRuntime::pumpUntilIdle();

    const std::size_t frames = 2822;  // what 64 ms comes to at 44.1 kHz, whole frames
    std::vector<std::vector<SimulatedBuffer>> second;
    for (int b = 0; b < 16; ++b) {
        std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
        for (auto& channel : channels)
            for (std::size_t j = 0; j < frames; ++j)
                channel[j] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * static_cast<double>(b * frames + j) / 44100));
        second.push_back(SimulatedAudioHAL::encode(format, channels));
    }
    const double cpuStart = processCPUSeconds();
    for (auto _ : state) {
        for (const auto& buffers : second) {
            hal.deliver(mic, buffers);
            DispatchRuntime::pumpUntilIdle();
        }
    }
    const double audio = static_cast<double>(samples) / AudioCapture::targetRate;
    if (audio > 0) state.counters["cpu_ms_per_s_audio"] = 1000 * (processCPUSeconds() - cpuStart) / audio;
    capture->stop();
    capture.reset();
    DispatchRuntime::pumpUntilIdle();
    AudioHAL::install(nullptr);
    Clock::install(nullptr);
}
BENCHMARK(BM_SimulatedCapture44kStereoFloat)->Unit(benchmark::kMillisecond);

}  // namespace
