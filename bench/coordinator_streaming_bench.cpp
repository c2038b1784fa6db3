// Streamed takes of 15, 60 and 119 seconds (the longest the length cap lets through whole), in
// English and in Korean, through the coordinator, block by block, with an engine that hears the words of each window
// at once: every streaming pass's own work (window planning and copy, trimming, the merge at
// the seam, typing the increment into the simulated front application) plus the per-block work
// between passes. "us_per_pass" is that CPU time divided by the passes over every repetition;
// "us_per_pass_first" is the first repetition's (the coldest: nothing of the process is warm
// yet) and "us_per_pass_steady" the later ones'. The target is 200 µs or less for both in a
// release build. The same take without realtime typing gives the per-block floor
// ("us_per_block") that every take pays.
// Every repetition is one more take in the same process, as a user's takes follow one another,
// and each block that ran a pass is measured on its own: "us_first_pass_take2" is the first
// pass of the second take (a take after the first, whose buffers a new take may reuse),
// "us_pass_steady" the median of the passes after each take's first, and the "faults_*"
// counters the minor page faults of those passes (getrusage: a fault is memory touched for the
// first time).
#include "dictation/coordinator.h"
#include "output/frontmost_app.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/dispatch/dispatch_queue.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace qor;
using namespace qor::platform;

constexpr double kStep = 1.0 / (1 << 22);
constexpr float kSpeech = 0.3f;
constexpr float kRoom = 0.002f;
constexpr double kWordSec = 0.4;

/// Every sample tells its position in the stream (scaled by 1 + position × 2⁻²²), so the engine
/// knows which seconds of the take a window holds.
std::vector<float> positionBlock(float level, std::size_t& n) {
    std::vector<float> block(Coordinator::kBlockSamples);
    for (float& s : block) {
        const double magnitude = level * (1.0 + static_cast<double>(n) * kStep);
        s = static_cast<float>(n % 2 == 0 ? magnitude : -magnitude);
        ++n;
    }
    return block;
}

/// CPU time of this thread: the manual queues run everything here, so this is our work alone,
/// whatever else the machine is doing.
double threadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

/// Minor page faults of this thread so far.
double threadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt);
}

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::size_t positionOf(float sample) {
    const double magnitude = std::fabs(static_cast<double>(sample));
    for (const float level : {kSpeech, kRoom}) {
        const double f = magnitude / level - 1.0;
        if (f > -kStep / 2 && f < 0.9) return static_cast<std::size_t>(std::llround(f / kStep));
    }
    return 0;
}

/// Distinct three-syllable words, so every seam is certain: Latin ones, or Hangul syllables.
std::string wordAt(int i, bool korean) {
    static const char* const latin[] = {"ka", "lo", "mi", "nu", "pe", "ra", "si", "to", "vu", "ze"};
    static const char* const hangul[] = {"가", "로", "미", "누", "페", "라", "시", "토", "부", "제"};
    const char* const* syllables = korean ? hangul : latin;
    return std::string(syllables[i % 10]) + syllables[(i / 10) % 10] + syllables[(i / 100) % 10];
}

/// Hears the words wholly inside each window at once.
class HearingEngine final : public STTEngine {
public:
    std::size_t takeStart = 0;
    double speechFrom = 0.6;  // seconds of the take where the first word starts
    int passes = 0;
    bool korean = false;

    // The words' syllables are read once here: the stand-in's own first page fault is not the
    // coordinator's, and would otherwise land in the first pass of the first take.
    explicit HearingEngine(bool korean) : korean(korean) { benchmark::DoNotOptimize(wordAt(0, korean)); }

    void load(DispatchQueue& replyQueue, LoadCompletion done) override {
        postReply(replyQueue, std::move(done), std::optional<EngineError>());
    }
    void transcribe(std::vector<float> audio, DispatchQueue& replyQueue, TextCompletion done) override {
        ++passes;
        postReply(replyQueue, std::move(done), EngineResult<std::string>(heard(audio)));
    }
    void transcribeDetailed(std::vector<float> audio, DispatchQueue& replyQueue, DetailedCompletion done) override {
        postReply(replyQueue, std::move(done), EngineResult<DetailedTranscript>(DetailedTranscript{heard(audio), {}}));
    }
    void setVocabPrompt(std::optional<std::string>) override {}
    std::string displayName() const override { return "Hearing"; }

private:
    std::string heard(const std::vector<float>& audio) const {
        if (audio.empty()) return {};
        const double start =
            (static_cast<double>(positionOf(audio.front())) - static_cast<double>(takeStart)) / Coordinator::kSampleRate;
        const double end = start + static_cast<double>(audio.size()) / Coordinator::kSampleRate;
        std::string text;
        const int first = std::max(0, static_cast<int>(std::ceil((start - speechFrom) / kWordSec - 1e-6)));
        for (int i = first; speechFrom + (i + 1) * kWordSec <= end + 1e-6; ++i) {
            if (!text.empty()) text += ' ';
            text += wordAt(i, korean);
        }
        return text;
    }
};

void BM_StreamedTakeThroughTheCoordinator(benchmark::State& state) {
    DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
    ManualClock clock;
    Clock::install(&clock);
    SimulatedDesktop desktop;
    Desktop::install(&desktop);
    FrontmostApp tracker{&desktop};
    FrontmostApp::install(&tracker);
    tracker.start();
    desktop.activateBundle("com.apple.TextEdit");
    const bool korean = state.range(2) != 0;
    Settings settings;
    settings.language = korean ? "ko" : "en";
    settings.engineType = "whisper";
    const bool streamed = state.range(0) != 0;
    settings.realtimeTyping = streamed;
    settings.autoEnterDelay = -1;
    (void)settings.save();
    auto engine = std::make_shared<HearingEngine>(korean);
    Coordinator::Services services;
    services.makeEngine = [engine](EngineType, const Settings&, EngineProgress) { return engine; };
    services.dispatcher.frontmost = &tracker;
    services.warmCommandIndexes = false;
    auto coordinator = Coordinator::create(std::nullopt, services);
    DispatchRuntime::pumpUntilIdle();

    std::size_t n = 0;
    const auto block = [&](float level) {
        coordinator->handleBlock(positionBlock(level, n));
        DispatchRuntime::pumpUntilIdle();
        clock.advance(0.064);
    };
    for (int i = 0; i < 40; ++i) block(kRoom);

    const int takeBlocks = static_cast<int>(state.range(1) * Coordinator::kSampleRate / Coordinator::kBlockSamples);
    // More than the pre-roll and lead a take starts with (0.5 s and two blocks).
    constexpr int kFreshPrerollBlocks = 12;
    double ourUs = 0;
    int passes = 0;
    double firstUs = 0;
    int firstPasses = 0;
    bool first = true;
    int take = 0;
    // Per take: the cost and faults of the block that ran its first pass; of all takes, those of
    // the blocks that ran a later pass.
    std::vector<double> firstPassUs;
    std::vector<double> firstPassFaults;
    std::vector<double> steadyPassUs;
    std::vector<double> steadyPassFaults;
    for (auto _ : state) {
        state.PauseTiming();
        engine->passes = 0;
        // Every take is the same take: its samples count from 0 again (the position code holds
        // about 236 s, and past it the engine would hear nothing and the passes would have no
        // merge to do), the pre-roll is quiet audio of this count, and the field starts empty.
        n = 0;
        for (int i = 0; i < kFreshPrerollBlocks; ++i) block(kRoom);
        desktop.setText("com.apple.TextEdit", "");
        // Three loud blocks open the take with 0.5 s of pre-roll and two blocks of lead.
        for (int i = 0; i < 3; ++i) block(kSpeech);
        engine->takeStart = n - (Coordinator::kPrerollSamples + 2 * Coordinator::kBlockSamples);
        state.ResumeTiming();
        // Only the coordinator's work is timed: making the samples and reading the clocks are not.
        double takeUs = 0;
        for (int i = 0; i < takeBlocks; ++i) {
            // Each block goes through the detector, the pass gate and, every 0.5 s, a pass:
            // the engine answers at once, so the pump runs the merge and the typing too.
            const std::vector<float> samples = positionBlock(kSpeech, n);
            const int passesBefore = engine->passes;
            const double faultsBefore = threadMinorFaults();
            const double blockStart = threadCpuUs();
            coordinator->handleBlock(samples);
            DispatchRuntime::pumpUntilIdle();
            const double blockUs = threadCpuUs() - blockStart;
            const double blockFaults = threadMinorFaults() - faultsBefore;
            takeUs += blockUs;
            if (engine->passes > passesBefore) {
                const bool takesFirst = passesBefore == 0;
                (takesFirst ? firstPassUs : steadyPassUs).push_back(blockUs);
                (takesFirst ? firstPassFaults : steadyPassFaults).push_back(blockFaults);
            }
            clock.advance(0.064);
        }
        ++take;
        ourUs += takeUs;
        passes += engine->passes;
        if (first) {
            firstUs = takeUs;
            firstPasses = engine->passes;
            first = false;
        }
        state.PauseTiming();
        for (int i = 0; i < 40; ++i) block(kRoom);  // the take ends and its final lands
        desktop.activateBundle("com.apple.TextEdit");
        state.ResumeTiming();
    }
    state.counters["us_per_block"] = ourUs / (static_cast<double>(state.iterations()) * takeBlocks);
    if (streamed) {
        state.counters["passes_per_take"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
        state.counters["us_per_pass"] = passes > 0 ? ourUs / passes : 0;
        state.counters["us_per_pass_first"] = firstPasses > 0 ? firstUs / firstPasses : 0;
        const int laterPasses = passes - firstPasses;
        state.counters["us_per_pass_steady"] = laterPasses > 0 ? (ourUs - firstUs) / laterPasses : 0;
        if (firstPassUs.size() >= 2) {
            state.counters["us_first_pass_take1"] = firstPassUs[0];
            state.counters["us_first_pass_take2"] = firstPassUs[1];
            state.counters["faults_first_pass_take1"] = firstPassFaults[0];
            state.counters["faults_first_pass_take2"] = firstPassFaults[1];
        }
        state.counters["us_pass_steady"] = medianOf(steadyPassUs);
        state.counters["faults_per_pass_steady"] =
            steadyPassFaults.empty() ? 0
                                     : std::accumulate(steadyPassFaults.begin(), steadyPassFaults.end(), 0.0) /
                                           static_cast<double>(steadyPassFaults.size());
        state.counters["takes"] = take;
    }

    coordinator->stop();
    DispatchRuntime::pumpUntilIdle();
    coordinator.reset();
    DispatchRuntime::pumpUntilIdle();
    FrontmostApp::install(nullptr);
    Desktop::install(nullptr);
    Clock::install(nullptr);
}
// First argument 1: the take streams; 0: the same take without realtime typing, the per-block
// floor. Second: the take's seconds of speech. Third: 1 for Korean speech, 0 for English (the
// first run of the process, whose first take is the coldest, is English).
BENCHMARK(BM_StreamedTakeThroughTheCoordinator)
    ->Args({1, 15, 0})
    ->Args({1, 60, 0})
    ->Args({1, 119, 0})
    ->Args({0, 60, 0})
    ->Args({1, 15, 1})
    ->Args({1, 60, 1})
    ->Args({1, 119, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

}  // namespace
