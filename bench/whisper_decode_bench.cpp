// Our Whisper decode against whisper.cpp's own whisper-cli, built from the same sources with the
// same flags, side by side in one run: the same model file, the same audio, the same settings
// (greedy with five candidates at a raised temperature, beam search off, temperature 0 with the
// 0.2 fallback, no timestamps, the same threads and audio
// context). The models are the tests' generated files of real dimensions (`base` by default,
// `large-v3-turbo` with QOR_BENCH_WHISPER_TURBO=1): an encoder of real dimensions costs what the
// real one does; the generated decoder says one word and ends, on both sides alike, where a
// real one would say some 15 tokens for 5 s of speech (decoder work is not what is compared).
//
// Counters: cpu_s (CPU seconds of one decode: ours from getrusage of this process, the tool's
// from its own rusage as a child, which includes loading its model), rss_MB (peak resident
// memory: ours after loading and decoding, the tool's as a child), latency_fraction (ours: wall
// time from the end of the take to the text, over the take's length).
#include "dictation/engines/whisper_engine.h"
#include "platform/asr_runtime/whisper_cpp_runtime.h"
#include "platform/asr_runtime/whisper_runtime.h"
#include "support/whisper_model_writer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qor;

constexpr int kThreads = 4;

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

std::vector<float> take(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    return samples;
}

void writeWav(const fs::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    put32(36 + static_cast<std::uint32_t>(samples.size() * 2));
    out << "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(16000);
    put32(32000);
    put16(2);
    put16(16);
    out << "data";
    put32(static_cast<std::uint32_t>(samples.size() * 2));
    for (float s : samples) put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
}

struct Fixture {
    fs::path folder;
    fs::path modelFile;
    std::shared_ptr<platform::WhisperRecognizer> recognizer;

    static Fixture& shared() {
        static Fixture* made = [] {
            auto* f = new Fixture();
            f->folder = fs::path(std::getenv("HOME")) / "whisper-bench";
            const fs::path snapshot = f->folder / "models--ggerganov--whisper.cpp" / "snapshots" / "bench";
            fs::create_directories(snapshot);
            testing::WhisperModelSpec spec = std::getenv("QOR_BENCH_WHISPER_TURBO") ? testing::WhisperModelSpec::largeV3Turbo()
                                                                                  : testing::WhisperModelSpec::base();
            spec.answerToken = spec.tokenId(" hello");
            f->modelFile = snapshot / "ggml-bench.bin";
            testing::writeWhisperModel(f->modelFile, spec);
            platform::WhisperCppRuntime::Options options;
            options.place = platform::HubPlace{f->folder, "http://127.0.0.1:1", true};
            options.maxThreads = kThreads;
            auto created = platform::WhisperCppRuntime(options).create({"ggml-bench.bin", std::nullopt});
            if (auto* r = std::get_if<std::shared_ptr<platform::WhisperRecognizer>>(&created)) f->recognizer = *r;
            return f;
        }();
        return *made;
    }
};

/// One decode on the calling thread's behalf; the decode itself runs on a global queue.
platform::WhisperDecodeResult decode(platform::WhisperRecognizer& recognizer, std::vector<float> samples,
                                     platform::WhisperDecodingOptions options) {
    std::mutex lock;
    std::condition_variable done;
    std::optional<platform::WhisperDecodeResult> result;
    recognizer.decode(std::move(samples), options, [&](platform::WhisperDecodeResult r) {
        std::lock_guard guard(lock);
        result = std::move(r);
        done.notify_all();
    });
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return result.has_value(); });
    return std::move(*result);
}

/// Our decode of a take of `seconds`, with the encoder's context cut to it (arg 1) or full (0).
void BM_OurDecode(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    if (!fixture.recognizer) {
        state.SkipWithError("the generated model did not load");
        return;
    }
    const double seconds = static_cast<double>(state.range(0));
    const bool cut = state.range(1) != 0;
    auto options = WhisperEngine::decodingOptions("en");
    // A full context: the take padded to the model's 30 s window, as whisper.cpp decodes it uncut.
    std::vector<float> samples = take(seconds);
    if (!cut) samples.resize(30 * 16000, 0.0f);
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        rusage before {}, after {};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decode(*fixture.recognizer, samples, options));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &after);
        cpu += cpuSeconds(after) - cpuSeconds(before);
    }
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / n;
    state.counters["rss_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
    state.counters["latency_fraction"] = wall / n / seconds;
}
BENCHMARK(BM_OurDecode)->ArgsProduct({{2, 5, 15}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// whisper-cli on the same model and take, with the same settings and audio context.
void BM_WhisperCli(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    const double seconds = static_cast<double>(state.range(0));
    const fs::path wav = fixture.folder / ("take-" + std::to_string(state.range(0)) + ".wav");
    writeWav(wav, take(seconds));
    // The audio context our runtime gives this take: a frame per 320 samples and a margin of 32.
    const int audioCtx = static_cast<int>(std::ceil(seconds * 16000 / 320.0)) + 32;
    double cpu = 0.0;
    double rss = 0.0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            const std::string threads = std::to_string(kThreads);
            const std::string context = std::to_string(audioCtx);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(QOR_WHISPER_CLI, "whisper-cli", "-m", fixture.modelFile.c_str(), "-f", wav.c_str(), "-t", threads.c_str(),
                  "-l", "en", "-nt", "-bs", "1", "-bo", "5", "-ac", context.c_str(), "-np", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage {};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("whisper-cli failed");
        cpu += cpuSeconds(usage);
        rss = std::max(rss, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["rss_MB"] = rss;
}
BENCHMARK(BM_WhisperCli)->Arg(2)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
