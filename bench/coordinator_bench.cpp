// The dictation coordinator's own cost.
// BM_HandleBlockSession: a 10-minute session (5 s of speech, 3 s of room, repeated) through
// `handleBlock` with the detector and both pre-rolls; the final passes run outside the timing.
// "x_realtime" is seconds of audio handled per second; it must stay at 2,000 or more.
// BM_SpeechEndToPaste: from the block that ends a take to the paste keystroke in the simulated
// front application, with an engine that answers at once; the typer's own 50 ms lead-in is
// simulated time, so the figure is our work alone. "us_per_take" must stay under 1,000.
#include "dictation/coordinator.h"
#include "output/frontmost_app.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/dispatch/dispatch_queue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using namespace qor;
using namespace qor::platform;

/// A recogniser that answers every decode at once with the same sentence.
class InstantEngine final : public STTEngine {
public:
    void load(DispatchQueue& replyQueue, LoadCompletion done) override {
        postReply(replyQueue, std::move(done), std::optional<EngineError>());
    }
    void transcribe(std::vector<float>, DispatchQueue& replyQueue, TextCompletion done) override {
        postReply(replyQueue, std::move(done), EngineResult<std::string>(std::string("안녕하세요")));
    }
    void transcribeDetailed(std::vector<float>, DispatchQueue& replyQueue, DetailedCompletion done) override {
        postReply(replyQueue, std::move(done),
                  EngineResult<DetailedTranscript>(DetailedTranscript{"오늘 회의는 세 시에 시작합니다", std::nullopt}));
    }
    void setVocabPrompt(std::optional<std::string>) override {}
    std::string displayName() const override { return "Instant"; }
};

std::vector<float> toneBlock(float amplitude, std::size_t& phase) {
    std::vector<float> block(Coordinator::kBlockSamples);
    for (float& s : block) {
        s = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(phase++) / 16000.0));
    }
    return block;
}

/// The simulated desktop, clock and queues one benchmark runs on.
struct BenchWorld {
    ManualClock clock;
    SimulatedDesktop desktop;
    FrontmostApp tracker{&desktop};
    std::shared_ptr<Coordinator> coordinator;

    BenchWorld() {
        DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
        Clock::install(&clock);
        Desktop::install(&desktop);
        FrontmostApp::install(&tracker);
        tracker.start();
        desktop.activateBundle("com.apple.Terminal");
        Settings settings;
        settings.realtimeTyping = false;
        settings.autoEnterDelay = -1;  // no Return: the paste is the end of the take
        (void)settings.save();
        Coordinator::Services services;
        services.makeEngine = [](EngineType, const Settings&, EngineProgress) { return std::make_shared<InstantEngine>(); };
        services.dispatcher.frontmost = &tracker;
        services.warmCommandIndexes = false;
        coordinator = Coordinator::create(std::nullopt, services);
        DispatchRuntime::pumpUntilIdle();
    }
    ~BenchWorld() {
        coordinator->stop();
        DispatchRuntime::pumpUntilIdle();
        coordinator.reset();
        DispatchRuntime::pumpUntilIdle();
        FrontmostApp::install(nullptr);
        Desktop::install(nullptr);
        Clock::install(nullptr);
    }
    void block(const std::vector<float>& samples) {
        coordinator->handleBlock(samples);
        clock.advance(0.064);
    }
};

void BM_HandleBlockSession(benchmark::State& state) {
    BenchWorld world;
    constexpr int kSessionBlocks = 9375;  // 600 s of 64 ms blocks
    constexpr int kCycleBlocks = 125;     // 8 s: 78 blocks of speech, 47 of room
    std::size_t phase = 0;
    std::vector<std::vector<float>> speech, room;
    for (int i = 0; i < 16; ++i) {
        speech.push_back(toneBlock(0.3f, phase));
        room.push_back(toneBlock(0.002f, phase));
    }
    for (int i = 0; i < 40; ++i) world.block(room[static_cast<std::size_t>(i) % room.size()]);  // warm-up
    for (auto _ : state) {
        for (int i = 0; i < kSessionBlocks; ++i) {
            const int inCycle = i % kCycleBlocks;
            const auto& samples = inCycle < 78 ? speech[static_cast<std::size_t>(i) % 16] : room[static_cast<std::size_t>(i) % 16];
            world.block(samples);
            if (inCycle == kCycleBlocks - 1) {
                state.PauseTiming();
                DispatchRuntime::pumpUntilIdle();  // the take's final pass and paste
                state.ResumeTiming();
            }
        }
    }
    state.counters["x_realtime"] =
        benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HandleBlockSession)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpeechEndToPaste(benchmark::State& state) {
    BenchWorld world;
    std::size_t phase = 0;
    const auto speech = toneBlock(0.3f, phase);
    const auto room = toneBlock(0.002f, phase);
    for (int i = 0; i < 40; ++i) world.block(room);
    double totalUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 20; ++i) world.block(speech);
        for (int i = 0; i < 30; ++i) world.block(room);
        const auto before = world.desktop.postedEvents().size();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        world.coordinator->handleBlock(room);  // the detector ends the take here
        DispatchRuntime::pumpUntilIdle();
        world.clock.advance(0.051);  // the typer's pasteboard lead-in, in simulated time
        DispatchRuntime::pumpUntilIdle();
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        if (world.desktop.postedEvents().size() == before) state.SkipWithError("no paste keystroke was sent");
        world.clock.advance(4.0);  // the paste finishes and the duplicate guard forgets the text
        DispatchRuntime::pumpUntilIdle();
        state.ResumeTiming();
    }
    state.counters["us_per_take"] = totalUs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpeechEndToPaste)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
