// Our Whisper decode against whisper.cpp's own whisper-cli, built from the same sources with the
// same flags, side by side in one run, on models of the real `large-v3-turbo` dimensions that
// the tests' generator writes (`base` with QOR_BENCH_WHISPER_BASE=1, for a quick look), made
// five-bit by whisper.cpp's own quantizer as the hub's default file is.
//
// Every figure is taken from a child process that loads the model and decodes one take, so the
// two sides are measured alike (CPU time from the child's rusage, peak resident memory from
// time(1); both include the model's load) and no model stays in the memory of the next one.
//
//   BM_Compare/<s>          ours and whisper-cli on the five-bit file, the take of <s>
//                           seconds, the same settings (greedy, temperature 0 raised by 0.2 on
//                           failure, five candidates at a raised temperature, no timestamps,
//                           the same threads and the same cut audio context). The generated
//                           decoder says one word and ends, on both sides alike.
//   BM_Context/<s>          our final pass with the context cut to the take and the full 30 s.
//   BM_Latency/<s>          the final decode alone over the take's length, its decoder given the
//                           tokens a real take of that length yields (`tokenBudgetFor`), on the
//                           five-bit and the 16-bit file. The whole way from the end of speech
//                           to the typed text is whisper_take_latency_bench's.
//
// The two sides of each pair run in turn, three times; the counters are the least CPU time
// (cpu_s) and decode time (decode_s: the decode alone, timed by the child) of each side, the
// machine's other work disturbing those least, and the greatest peak memory (rss_MB).
//
// Run under `taskset -c 0-13` (the cores left to benchmarks on the build machine); never in CI.
#include "dictation/engines/whisper_engine.h"
#include "platform/asr_runtime/whisper_cpp_runtime.h"
#include "platform/asr_runtime/whisper_runtime.h"
#include "support/whisper_bench_models.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::bench;

constexpr int kThreads = 8;  // the runtime's own bound
constexpr const char* kChildJob = "QOR_WHISPER_BENCH_JOB";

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

/// Our decode of one take in a child of this program (see `BM_DecodeChild`).
ChildResult ourDecode(const std::string& file, double seconds, bool cut, int budget) {
    const fs::path report = fs::path(std::getenv("HOME")) / ("report-" + std::to_string(::getpid()));
    fs::remove(report);
    std::ostringstream job;
    job << WhisperBenchModels::shared(QOR_WHISPER_QUANTIZE).root.string() << '\n' << file << '\n' << seconds << '\n'
        << (cut ? 1 : 0) << '\n' << budget << '\n'
        << report.string();
    static const std::string self = fs::read_symlink("/proc/self/exe").string();
    return runChild({self, "--benchmark_filter=^BM_DecodeChild/"}, {std::string(kChildJob) + "=" + job.str()}, report);
}

/// The least CPU time and wall time of the runs (the ones the machine's other work disturbed
/// least) and their greatest peak resident memory, under `prefix`.
void report(benchmark::State& state, const std::string& prefix, const std::vector<ChildResult>& runs) {
    double cpu = 1e30, rss = 0, decode = 1e30;
    for (const auto& r : runs) {
        cpu = std::min(cpu, r.cpu);
        rss = std::max(rss, r.rssMB);
        if (r.reported.count("decode_s")) decode = std::min(decode, r.reported.at("decode_s"));
    }
    state.counters[prefix + "cpu_s"] = cpu;
    state.counters[prefix + "rss_MB"] = rss;
    if (decode < 1e30) state.counters[prefix + "decode_s"] = decode;
}

/// Runs the two measurements of a pair in turn, the first one first in odd iterations and
/// second in even ones, so the machine's other work falls on both alike; false (and the
/// benchmark skipped) when one fails.
bool runPairs(benchmark::State& state, const std::function<ChildResult()>& first, const std::function<ChildResult()>& second,
              std::vector<ChildResult>& firsts, std::vector<ChildResult>& seconds) {
    if (!WhisperBenchModels::shared(QOR_WHISPER_QUANTIZE).ready) {
        state.SkipWithError("the generated models could not be written");
        return false;
    }
    int n = 0;
    for (auto _ : state) {
        const bool firstFirst = n++ % 2 == 0;
        ChildResult a = firstFirst ? first() : second();
        ChildResult b = firstFirst ? second() : first();
        if (!firstFirst) std::swap(a, b);
        if (!a.ok || !b.ok) {
            state.SkipWithError("a decode failed");
            return false;
        }
        firsts.push_back(std::move(a));
        seconds.push_back(std::move(b));
    }
    return true;
}

/// Decode one take and report; only as a child (the job is in the environment).
void BM_DecodeChild(benchmark::State& state) {
    const char* job = std::getenv(kChildJob);
    if (!job) {
        state.SkipWithError("runs only as a child of the other measurements");
        return;
    }
    std::istringstream in(job);
    std::string root, file, report;
    double seconds = 0;
    int cut = 1, budget = 0;
    std::getline(in, root);
    std::getline(in, file);
    in >> seconds >> cut >> budget;
    in.ignore();
    std::getline(in, report);
    platform::WhisperCppRuntime::Options options;
    options.place = platform::HubPlace{root, "http://127.0.0.1:1", true};
    options.maxThreads = kThreads;
    auto created = platform::WhisperCppRuntime(options).create({file, std::nullopt});
    auto* recognizer = std::get_if<std::shared_ptr<platform::WhisperRecognizer>>(&created);
    if (!recognizer) {
        state.SkipWithError("the generated model did not load");
        return;
    }
    auto decoding = WhisperEngine::decodingOptions("en");
    if (budget > 0) decoding.sampleLength = budget;
    std::vector<float> samples = toneTake(seconds);
    // The full context: the take padded to the model's 30 s window, as an uncut decode sees it.
    if (!cut) samples.resize(30 * 16000, 0.0f);
    for (auto _ : state) {
        std::mutex lock;
        std::condition_variable done;
        std::optional<platform::WhisperDecodeResult> result;
        const auto start = std::chrono::steady_clock::now();
        (*recognizer)->decode(samples, decoding, [&](platform::WhisperDecodeResult r) {
            std::lock_guard guard(lock);
            result = std::move(r);
            done.notify_all();
        });
        std::unique_lock guard(lock);
        done.wait(guard, [&] { return result.has_value(); });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!std::holds_alternative<std::vector<platform::WhisperResult>>(*result)) {
            state.SkipWithError("the decode failed");
            return;
        }
        std::ofstream(report) << "decode_s " << wall << "\n";
    }
}
BENCHMARK(BM_DecodeChild)->Iterations(1);

/// whisper-cli's decode of one take, with our settings and audio context.
ChildResult cliDecode(const fs::path& model, double seconds) {
    const fs::path wav = fs::path(std::getenv("HOME")) / ("take-" + std::to_string(seconds) + ".wav");
    if (!fs::exists(wav)) writeWav(wav, toneTake(seconds));
    // The audio context our runtime gives this take: a frame per 320 samples and a margin of 32.
    const int audioCtx = static_cast<int>(std::ceil(seconds * 16000 / 320.0)) + 32;
    return runChild({QOR_WHISPER_CLI, "-m", model.string(), "-f", wav.string(), "-t", std::to_string(kThreads), "-l", "en",
                     "-nt", "-bs", "1", "-bo", "5", "-tp", "0", "-tpi", "0.2", "-et", "2.4", "-lpt", "-1.0", "-nth", "0.6",
                     "-ac", std::to_string(audioCtx), "-np"},
                    {});
}

/// Ours against whisper-cli on the five-bit file: their CPU time and peak memory, and ours over
/// theirs (`cpu_ratio`, `rss_ratio`).
void BM_Compare(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    std::vector<ChildResult> ours, cli;
    const WhisperBenchModels& models = WhisperBenchModels::shared(QOR_WHISPER_QUANTIZE);
    if (!runPairs(state, [&] { return ourDecode(WhisperBenchModels::fileName(false, true), seconds, true, 0); },
                  [&] { return cliDecode(models.path(false, true), seconds); }, ours, cli)) {
        return;
    }
    report(state, "ours_", ours);
    report(state, "cli_", cli);
    state.counters["cpu_ratio"] = state.counters["ours_cpu_s"] / state.counters["cli_cpu_s"];
    state.counters["rss_ratio"] = state.counters["ours_rss_MB"] / state.counters["cli_rss_MB"];
}
BENCHMARK(BM_Compare)->Arg(2)->Arg(5)->Arg(15)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

/// Our final pass with the context cut to the take and with the full 30 s, and how many times
/// faster the cut one decodes (`speedup`).
void BM_Context(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    std::vector<ChildResult> cut, full;
    const std::string file = WhisperBenchModels::fileName(true, true);
    if (!runPairs(state, [&] { return ourDecode(file, seconds, true, tokenBudgetFor(seconds)); },
                  [&] { return ourDecode(file, seconds, false, tokenBudgetFor(seconds)); }, cut, full)) {
        return;
    }
    report(state, "cut_", cut);
    report(state, "full_", full);
    state.counters["speedup"] = state.counters["full_decode_s"] / state.counters["cut_decode_s"];
}
BENCHMARK(BM_Context)->Arg(2)->Arg(5)->Arg(15)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

/// The end of speech to the text over the take's length, on the five-bit and the 16-bit file.
void BM_Latency(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    std::vector<ChildResult> q5, f16;
    const int budget = tokenBudgetFor(seconds);
    if (!runPairs(state, [&] { return ourDecode(WhisperBenchModels::fileName(true, true), seconds, true, budget); },
                  [&] { return ourDecode(WhisperBenchModels::fileName(true, false), seconds, true, budget); }, q5, f16)) {
        return;
    }
    report(state, "q5_0_", q5);
    report(state, "f16_", f16);
    state.counters["q5_0_latency_fraction"] = state.counters["q5_0_decode_s"] / seconds;
    state.counters["f16_latency_fraction"] = state.counters["f16_decode_s"] / seconds;
}
BENCHMARK(BM_Latency)->Arg(2)->Arg(5)->Arg(15)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
