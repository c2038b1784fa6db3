// A take's end of speech to its text in the front application, through the coordinator on the
// real Whisper engine, in real time: the take's blocks are handed to the coordinator at the
// microphone's pace, its engine is the Whisper engine on whisper.cpp with the default model's
// file (the tests' generator's, of the real `large-v3-turbo` dimensions, made five-bit as the
// hub's default file is), and its text is typed into the simulated desktop's front application.
//
// The generated encoder costs what the real one does; the generated decoder repeats its word
// until its budget, which every decode here is given as a real take of that length yields
// (3 tokens a second, at most 32), so every pass and final does the decoder work of a real one.
//
//   BM_TakeToText/<s>/<realtime>   one take of <s> seconds of speech, then silence until the
//                                  detector ends it (the default end-of-speech silence) and the
//                                  text lands; realtime 1 is the default realtime typing, 0 the
//                                  one-shot take.
//   BM_Encoder/<s>/<threads>       the encoder of a take of <s> seconds alone on <threads>
//                                  threads (the same decode with one token): how it scales;
//                                  skipped for more threads than cores.
//
// Counters, each the median over the iterations, in seconds from the detector's end of the take
// (the cut) unless said otherwise:
//   fraction          text typed after the cut, over the take's seconds of speech (the figure)
//   fraction_voice    the same from the last voiced block (the end-of-speech silence included)
//   hangover_s        last voiced block to the cut
//   spec_start_s      the speculative final's start, from the last voiced block
//   spec_decode_s     its decode's time; spec_used 1 when the final reused it
//   final_decode_s    the decode after the cut (0 when none ran), final_queued_s of it the wait
//                     before whisper.cpp started it (for a stale pass to stop), final_threads
//                     the threads it (or the speculative final used) ran on
//   waited_s          the cut to the end of the decode the text came from
//   typing_s          that decode's reply to the text in the field
//   encoder_s         an encoder of the trimmed take alone (the same decode with one token)
//   passes            the streaming passes of the take
//   catchups          the catch-up passes of the take; catchup_at_cut 1 when one still decoded
//                     at the cut (the take's end stops it), catchup_end_s the cut to its end
//   cores, threads    the cores the run may use and the most threads a decode takes
//
// The cores are the process's (taskset) or QOR_BENCH_CORES=LIST ("10-13", "0-7,9"); a decode
// takes at most 8 threads, as in the application, or QOR_BENCH_THREADS=N. On 8 quiet cores:
//   QOR_BENCH_CORES=0-7 whisper_take_latency_bench --benchmark_filter='BM_TakeToText/5/'
// QOR_BENCH_WHISPER_MODELS=DIR keeps the generated models between runs (BM_PrepareModels writes
// them and times nothing: some 6 min on four cores, so before the benchmark cores' lock); QOR_BENCH_KEEP_LOG=FILE
// keeps the run's log (the coordinator's own account of each take).
// Run under `flock /tmp/bench.lock taskset -c 10-13` (the benchmark cores); never in CI.
#include "dictation/coordinator.h"
#include "dictation/engines/whisper_engine.h"
#include "output/frontmost_app.h"
#include "platform/asr_runtime/whisper_cpp_runtime.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/settings.h"
#include "support/whisper_bench_models.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::platform;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kFrontApp = "com.apple.TextEdit";
constexpr float kRoom = 0.002f;

double secondsNow() {
    static const auto epoch = SteadyClock::now();
    return std::chrono::duration<double>(SteadyClock::now() - epoch).count();
}

/// Speech's level `voiced` samples into the speech: soft dips of 0.06 s between loud syllables
/// of 0.24 s, as speech has (a steady tone would leave the trim of trailing silence no quiet
/// frames to measure the room by, and a long take's speculative final and final would be trimmed
/// apart). Takes of 2, 5 and 15 s end loud.
float voiceLevel(std::size_t voiced) { return voiced % 4800 < 960 ? 0.03f : 0.3f; }

double secondsOf(std::size_t samples) { return static_cast<double>(samples) / Coordinator::kSampleRate; }

/// The cores of QOR_BENCH_CORES ("10-13", "0-7,9"), given to the calling thread (and so to the
/// threads it starts after: the queues' workers, whisper.cpp's); none given, the process's own.
/// Returns how many the thread may use, 0 when the list cannot be read.
int applyBenchCores() {
    const char* list = std::getenv("QOR_BENCH_CORES");
    cpu_set_t set;
    CPU_ZERO(&set);
    if (list && *list) {
        const std::string text = list;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            const std::string piece = text.substr(at, comma - at);
            int first = -1;
            int last = -1;
            const int read = std::sscanf(piece.c_str(), "%d-%d", &first, &last);
            if (read < 1 || first < 0 || first >= CPU_SETSIZE) return 0;
            if (read < 2) last = first;
            for (int core = first; core <= std::min(last, CPU_SETSIZE - 1); ++core) CPU_SET(core, &set);
            at = comma + 1;
        }
        if (CPU_COUNT(&set) == 0 || sched_setaffinity(0, sizeof set, &set) != 0) return 0;
    }
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    return CPU_COUNT(&set);
}

/// The most threads a decode takes: QOR_BENCH_THREADS, else the application's bound.
int benchMaxThreads() {
    const char* given = std::getenv("QOR_BENCH_THREADS");
    const int threads = given ? std::atoi(given) : 0;
    return threads > 0 ? threads : WhisperCppRuntime::Options{}.maxThreads;
}

enum class DecodeKind { pass, speculative, final, warm };

/// One call into the engine: when it was made, started on whisper.cpp and answered.
struct DecodeRecord {
    DecodeKind kind = DecodeKind::pass;
    std::size_t samples = 0;
    double submitted = 0;
    double started = -1;  // -1: not (yet)
    int threads = 0;
    double replied = -1;  // -1: not yet
};

/// What happened when, shared by the engine and the feeding loop.
/// Queue: any (guarded by lock).
class Timeline {
public:
    std::size_t submit(DecodeKind kind, std::size_t samples) {
        std::lock_guard guard(lock);
        records.push_back({kind, samples, secondsNow()});
        return records.size() - 1;
    }
    /// whisper.cpp starts a decode of `samples`: the oldest one of that length not started yet.
    void started(std::size_t samples, int threads) {
        std::lock_guard guard(lock);
        for (DecodeRecord& r : records) {
            if (r.samples == samples && r.started < 0) {
                r.started = secondsNow();
                r.threads = threads;
                return;
            }
        }
    }
    void reply(std::size_t index) {
        std::lock_guard guard(lock);
        records[index].replied = secondsNow();
    }
    std::vector<DecodeRecord> snapshot() const {
        std::lock_guard guard(lock);
        return records;
    }
    void clear() {
        std::lock_guard guard(lock);
        records.clear();
    }

private:
    mutable std::mutex lock;
    std::vector<DecodeRecord> records;
};

/// The generated decoder's one word said `count` times, as distinct words: a text of one
/// repeated word is what the noise filter drops as a hallucination, and a real take's words
/// differ. Three Latin syllables each, the n-th word of every decode the same.
std::string distinctWords(std::size_t count) {
    static const char* const syllables[] = {"ka", "lo", "mi", "nu", "pe", "ra", "si", "to", "vu", "ze"};
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::string(" ") + syllables[i % 10] + syllables[(i / 10 + 3) % 10] + syllables[(i / 100 + 7) % 10];
    }
    return text;
}

std::size_t countOf(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

/// whisper.cpp's recogniser, every decode given the token budget of the audio it decodes, its
/// words made distinct.
class BudgetRecognizer final : public WhisperRecognizer {
public:
    explicit BudgetRecognizer(std::shared_ptr<WhisperRecognizer> real) : real(std::move(real)) {}
    const WhisperTokenizer* tokenizer() const override { return real->tokenizer(); }
    void decode(std::vector<float> samples, const WhisperDecodingOptions& options,
                std::function<void(WhisperDecodeResult)> done) override {
        WhisperDecodingOptions budgeted = options;
        if (!budgeted.sampleLength) {
            budgeted.sampleLength = std::max(1, bench::tokenBudgetFor(secondsOf(samples.size())));
        }
        real->decode(std::move(samples), budgeted, [done = std::move(done)](WhisperDecodeResult result) {
            if (auto* windows = std::get_if<std::vector<WhisperResult>>(&result)) {
                for (WhisperResult& window : *windows) {
                    window.text.clear();
                    for (WhisperSegment& segment : window.segments) {
                        segment.text = distinctWords(countOf(segment.text, "hello"));
                        window.text += segment.text;
                    }
                }
            }
            if (done) done(std::move(result));
        });
    }
    const std::shared_ptr<WhisperRecognizer> real;
};

class BudgetRuntime final : public WhisperRuntime {
public:
    explicit BudgetRuntime(WhisperCppRuntime::Options options) : real(std::move(options)) {}
    AsrLoadResult<WhisperRecognizer> create(const WhisperModelConfig& config) override {
        auto made = real.create(config);
        auto* recognizer = std::get_if<std::shared_ptr<WhisperRecognizer>>(&made);
        if (!recognizer) return made;
        budgeted = std::make_shared<BudgetRecognizer>(*recognizer);
        return std::shared_ptr<WhisperRecognizer>(budgeted);
    }
    std::shared_ptr<BudgetRecognizer> budgeted;

private:
    WhisperCppRuntime real;
};

/// The Whisper engine with each call timed by its kind.
class TimedEngine final : public STTEngine {
public:
    TimedEngine(std::shared_ptr<WhisperEngine> real, std::shared_ptr<Timeline> timeline)
        : real(std::move(real)), timeline(std::move(timeline)) {}

    void load(DispatchQueue& replyQueue, LoadCompletion done) override { real->load(replyQueue, std::move(done)); }
    void transcribe(std::vector<float> audio, DispatchQueue& replyQueue, TextCompletion done) override {
        const std::size_t at = timeline->submit(DecodeKind::pass, audio.size());
        real->transcribe(std::move(audio), replyQueue, timed(at, std::move(done)));
    }
    void transcribeDetailed(std::vector<float> audio, DispatchQueue& replyQueue, DetailedCompletion done) override {
        const std::size_t at = timeline->submit(DecodeKind::final, audio.size());
        real->transcribeDetailed(std::move(audio), replyQueue, timed(at, std::move(done)));
    }
    void transcribeDetailedUnlessStale(std::vector<float> audio, std::shared_ptr<const std::atomic<bool>> stale,
                                       DispatchQueue& replyQueue, DetailedCompletion done) override {
        const std::size_t at = timeline->submit(DecodeKind::speculative, audio.size());
        real->transcribeDetailedUnlessStale(std::move(audio), std::move(stale), replyQueue, timed(at, std::move(done)));
    }
    void setVocabPrompt(std::optional<std::string> prompt) override { real->setVocabPrompt(std::move(prompt)); }
    void warmupIfIdle(double now, bool force, DispatchQueue& replyQueue, WarmupCompletion done) override {
        const std::size_t at = timeline->submit(DecodeKind::warm, 4800);
        real->warmupIfIdle(now, force, replyQueue, timed(at, std::move(done)));
    }
    void cancelLoad() override { real->cancelLoad(); }
    std::string displayName() const override { return real->displayName(); }

private:
    template <typename Completion>
    Completion timed(std::size_t at, Completion done) {
        return [timeline = timeline, at, done = std::move(done)](auto result) {
            timeline->reply(at);
            if (done) done(std::move(result));
        };
    }

    const std::shared_ptr<WhisperEngine> real;
    const std::shared_ptr<Timeline> timeline;
};

/// The time of one decode of `samples` on `recognizer` with a budget of one token: the encoder
/// and two decoder steps (what the encoder alone costs, near enough).
double encoderSeconds(WhisperRecognizer& recognizer, const std::vector<float>& samples) {
    auto options = WhisperEngine::decodingOptions("en");
    options.sampleLength = 1;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    const double start = secondsNow();
    recognizer.decode(samples, options, [&](WhisperDecodeResult) {
        std::lock_guard guard(lock);
        finished = true;
        done.notify_all();
    });
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return finished; });
    return secondsNow() - start;
}

/// The default model's file name, in a snapshot of its own, holding the repeating decoder.
void placeDefaultModel(const bench::WhisperBenchModels& models) {
    const fs::path snapshot = models.root / "models--ggerganov--whisper.cpp" / "snapshots" / "latency";
    const fs::path file = snapshot / "ggml-large-v3-turbo-q5_0.bin";
    fs::create_directories(snapshot);
    std::error_code linkError;
    if (!fs::exists(file)) fs::create_hard_link(models.path(true, true), file, linkError);
    if (linkError) fs::copy_file(models.path(true, true), file, linkError);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The takes' figures, one entry per take.
struct TakeFigures {
    std::map<std::string, std::vector<double>> values;
    void add(const std::string& name, double value) { values[name].push_back(value); }
    void report(benchmark::State& state) const {
        for (const auto& [name, list] : values) state.counters[name] = median(list);
    }
};

void BM_TakeToText(benchmark::State& state) {
    const double speechSec = static_cast<double>(state.range(0));
    const bool realtime = state.range(1) != 0;
    const int cores = applyBenchCores();
    if (cores == 0) {
        state.SkipWithError("QOR_BENCH_CORES is not a list of this machine's cores");
        return;
    }
    const bench::WhisperBenchModels& models = bench::WhisperBenchModels::shared(QOR_WHISPER_QUANTIZE);
    if (!models.ready) {
        state.SkipWithError("the generated models could not be written");
        return;
    }
    placeDefaultModel(models);
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    std::thread mainLoop([] { DispatchRuntime::runMainLoop(); });
    SimulatedDesktop desktop;
    Desktop::install(&desktop);
    FrontmostApp tracker{&desktop};
    FrontmostApp::install(&tracker);
    tracker.start();
    desktop.activateBundle(kFrontApp);
    Settings settings;
    settings.language = "en";
    settings.engineType = "whisper";
    settings.realtimeTyping = realtime;
    settings.autoEnterDelay = -1;
    (void)settings.save();

    auto timeline = std::make_shared<Timeline>();
    WhisperCppRuntime::Options options;
    options.place = HubPlace{models.root, "http://127.0.0.1:1", true};
    options.maxThreads = benchMaxThreads();
    options.onDecode = [timeline](const WhisperCppRuntime::DecodeEvent& event) {
        if (event.kind == WhisperCppRuntime::DecodeEvent::Kind::starts) timeline->started(event.samples, event.threads);
    };
    auto runtime = std::make_shared<BudgetRuntime>(options);
    auto whisper = std::make_shared<WhisperEngine>("large-v3_turbo", std::nullopt, "en", std::nullopt, runtime);
    auto engine = std::make_shared<TimedEngine>(whisper, timeline);
    {
        std::mutex lock;
        std::condition_variable done;
        std::optional<std::optional<EngineError>> loaded;
        engine->load(DispatchQueue::global(QoS::userInitiated), [&](std::optional<EngineError> failure) {
            std::lock_guard guard(lock);
            loaded = std::move(failure);
            done.notify_all();
        });
        std::unique_lock guard(lock);
        done.wait(guard, [&] { return loaded.has_value(); });
        if (*loaded || !runtime->budgeted) {
            state.SkipWithError("the generated model did not load");
            DispatchRuntime::stopMainLoop();
            mainLoop.join();
            return;
        }
    }
    Coordinator::Services services;
    services.makeEngine = [engine](EngineType, const Settings&, EngineProgress) { return engine; };
    services.dispatcher.frontmost = &tracker;
    services.warmCommandIndexes = false;
    auto coordinator = Coordinator::create(std::nullopt, services);

    // The microphone's pace: a block is handed over once its last sample was heard.
    const double blockSec = secondsOf(Coordinator::kBlockSamples);
    double nextBlock = secondsNow();
    std::size_t sample = 0;
    std::size_t voicedSample = 0;
    const auto feed = [&](bool voiced) {
        std::vector<float> block(Coordinator::kBlockSamples);
        for (float& s : block) {
            const float tone = std::sin(static_cast<float>(sample) * 0.05f);
            s = voiced ? voiceLevel(voicedSample++) * tone : (sample % 2 == 0 ? kRoom : -kRoom);
            ++sample;
        }
        nextBlock += blockSec;
        std::this_thread::sleep_until(SteadyClock::now() + std::chrono::duration<double>(nextBlock - secondsNow()));
        coordinator->handleBlock(block);
    };
    for (int i = 0; i < 45; ++i) feed(false);  // past the detector's warm-up

    TakeFigures figures;
    double encoderAll = 0;
    for (auto _ : state) {
        desktop.setText(kFrontApp, "");
        timeline->clear();
        nextBlock = secondsNow();  // a microphone delivers on its own clock, never a backlog at once
        voicedSample = 0;
        for (int i = 0; i < 8; ++i) feed(false);
        const int voicedBlocks = static_cast<int>(std::lround(speechSec / blockSec));
        for (int i = 0; i < voicedBlocks; ++i) feed(true);
        const double voiceEnd = secondsNow();
        double cut = -1;
        std::string text;
        double lastChange = -1;
        // Silence until the take is cut and its text has stood still for 3 s with no decode left,
        // bounded by what four slow cores need for a final several times the take's length.
        while (secondsNow() - voiceEnd < 60 + 8 * speechSec) {
            feed(false);
            if (cut < 0 && !coordinator->isUtteranceOpen()) cut = secondsNow();
            const std::string now = desktop.text(kFrontApp);
            if (now != text) {
                text = now;
                lastChange = secondsNow();
            }
            const auto records = timeline->snapshot();
            const bool decoding = std::any_of(records.begin(), records.end(),
                                              [](const DecodeRecord& r) { return r.replied < 0; });
            if (cut >= 0 && !text.empty() && !decoding && secondsNow() - lastChange > 3.0) break;
        }
        if (cut < 0 || text.empty()) {
            state.SkipWithError("the take was not cut or its text never landed");

            break;
        }
        // The text lands within a block of its change: finer, from the decodes' replies below.
        const auto records = timeline->snapshot();
        const DecodeRecord* spec = nullptr;
        const DecodeRecord* fresh = nullptr;
        int catchups = 0;
        const DecodeRecord* catchupAtCut = nullptr;
        for (const DecodeRecord& r : records) {
            // A decode its caller may give up on is the speculative final once the pause has
            // lasted its threshold (0.7 s), before that a catch-up pass (which never starts in a
            // pause that long).
            const bool catchup = r.kind == DecodeKind::speculative && r.submitted < voiceEnd + 0.5;
            if (catchup) {
                ++catchups;
                if (r.submitted < cut && (r.replied < 0 || r.replied > cut)) catchupAtCut = &r;
                continue;
            }
            if (r.kind == DecodeKind::speculative) spec = &r;
            if (r.kind == DecodeKind::final && r.submitted >= cut - blockSec) fresh = &r;
        }
        const DecodeRecord* source = fresh ? fresh : spec;
        figures.add("fraction", (lastChange - cut) / speechSec);
        figures.add("fraction_voice", (lastChange - voiceEnd) / speechSec);
        figures.add("hangover_s", cut - voiceEnd);
        figures.add("spec_start_s", spec ? spec->submitted - voiceEnd : -1);
        figures.add("spec_decode_s", spec ? spec->replied - spec->submitted : 0);
        figures.add("spec_used", spec && !fresh ? 1 : 0);
        figures.add("final_decode_s", fresh ? fresh->replied - fresh->submitted : 0);
        figures.add("final_queued_s", fresh && fresh->started >= 0 ? fresh->started - fresh->submitted : 0);
        figures.add("final_threads", fresh ? fresh->threads : spec ? spec->threads : 0);
        figures.add("waited_s", source ? std::max(0.0, source->replied - cut) : 0);
        figures.add("typing_s", source ? lastChange - source->replied : 0);
        const auto passes = std::count_if(records.begin(), records.end(),
                                          [](const DecodeRecord& r) { return r.kind == DecodeKind::pass; });
        figures.add("passes", static_cast<double>(passes));
        figures.add("catchups", catchups);
        figures.add("catchup_at_cut", catchupAtCut ? 1 : 0);
        figures.add("catchup_end_s", catchupAtCut && catchupAtCut->replied >= 0 ? catchupAtCut->replied - cut : 0);
        if (encoderAll == 0) {
            // The trimmed take the final decodes: the pre-roll, the speech and the trim's margin.
            const double trimmedSec = secondsOf(source ? source->samples : 0);
            encoderAll = encoderSeconds(*runtime->budgeted->real, bench::toneTake(trimmedSec));
        }
    }
    if (const char* keep = std::getenv("QOR_BENCH_KEEP_LOG")) {
        std::error_code ignored;
        fs::copy_file(std::getenv("VELMORA_LOG_PATH"), keep, fs::copy_options::overwrite_existing, ignored);
    }
    state.counters["encoder_s"] = encoderAll;
    state.counters["cores"] = cores;
    state.counters["threads"] = options.maxThreads;
    figures.report(state);

    coordinator->stop();
    coordinator.reset();
    DispatchRuntime::stopMainLoop();
    mainLoop.join();
    FrontmostApp::install(nullptr);
    Desktop::install(nullptr);
}
BENCHMARK(BM_TakeToText)
    ->Args({5, 1})
    ->Args({5, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
// Two takes of 15 s keep a run within the five minutes a benchmark may hold the cores.
BENCHMARK(BM_TakeToText)->Args({15, 1})->Args({15, 0})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

/// Writes the generated models and times nothing: run it once on any cores (with
/// QOR_BENCH_WHISPER_MODELS) so that the timed runs on the benchmark cores find them made.
void BM_PrepareModels(benchmark::State& state) {
    const bench::WhisperBenchModels& models = bench::WhisperBenchModels::shared(QOR_WHISPER_QUANTIZE);
    if (!models.ready) state.SkipWithError("the generated models could not be written");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_PrepareModels)->Iterations(1);

void BM_Encoder(benchmark::State& state) {
    const int cores = applyBenchCores();
    if (cores == 0) {
        state.SkipWithError("QOR_BENCH_CORES is not a list of this machine's cores");
        return;
    }
    if (state.range(1) > cores) {
        state.SkipWithError("more threads than cores");  // spinning threads would share a core
        return;
    }
    const bench::WhisperBenchModels& models = bench::WhisperBenchModels::shared(QOR_WHISPER_QUANTIZE);
    placeDefaultModel(models);
    WhisperCppRuntime::Options options;
    options.place = HubPlace{models.root, "http://127.0.0.1:1", true};
    options.maxThreads = static_cast<int>(state.range(1));
    DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
    auto made = WhisperCppRuntime(options).create({"large-v3_turbo", std::nullopt});
    auto* recognizer = std::get_if<std::shared_ptr<WhisperRecognizer>>(&made);
    if (!models.ready || !recognizer) {
        state.SkipWithError("the generated model did not load");
        return;
    }
    const std::vector<float> samples = bench::toneTake(static_cast<double>(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) times.push_back(encoderSeconds(**recognizer, samples));
    state.counters["encoder_s"] = median(times);
}
// A 5 s take as the final pass sees it: the pre-roll, the speech and the trim's margin.
BENCHMARK(BM_Encoder)
    ->Args({6, 1})
    ->Args({6, 2})
    ->Args({6, 4})
    ->Args({6, 8})
    ->Args({6, 12})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
