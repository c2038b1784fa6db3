// The live preview's first words: the time from a take's start to the system recogniser's
// (PocketSphinx's) first words, for the first take of a run and for the take after it, fed the
// same speech (espeak-ng's) at the microphone's pace. Each iteration is one run of the
// application: a new transcriber (its decoder made afresh), a new preview source, and the first
// take 2 s after the microphone opened. BM_FirstTakeAtMicrophoneOpen makes the recogniser ready
// when the microphone opens, as the coordinator does; BM_FirstTakeMadeReadyByTheTake is its
// anchor, the recogniser started by the first take itself. Counters (milliseconds, medians over
// the iterations): first_take_ms, later_take_ms and first_over_later (the goal: 1.5 or less).
#include "audio/sample_rate_converter.h"
#include "platform/speech/espeak_speech_synthesizer.h"
#include "platform/speech/pocketsphinx_transcriber.h"
#include "preview/apple_preview_source.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qor;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlockSamples = 1024;  // 64 ms at 16 kHz, as the capture delivers them
constexpr double kMicrophoneToFirstTakeSec = 2.0;

/// A sentence from the system synthesiser at 16 kHz, with a little silence before it.
const std::vector<float>& speech() {
    static const auto* const samples = [] {
        auto* out = new std::vector<float>();
        platform::EspeakSpeechSynthesizer* synth = platform::EspeakSpeechSynthesizer::shared();
        if (!synth) return out;
        const auto buffer = synth->synthesize("Hello world, this is a test of the live preview.", "", "en-US");
        if (!buffer) return out;
        SampleRateConverter converter(buffer->sampleRateHz, 16000);
        std::vector<float> converted(buffer->pcm.size() * 16000 / static_cast<std::size_t>(buffer->sampleRateHz) + 4096);
        const auto made = converter.process(buffer->pcm.data(), buffer->pcm.size(), converted.data(), converted.size());
        converted.resize(made.value_or(0));
        out->assign(16000 * 3 / 10, 0.0f);
        out->insert(out->end(), converted.begin(), converted.end());
        return out;
    }();
    return *samples;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// One take: the speech fed block by block at its own pace; milliseconds from the start to the
/// first words, or nothing when none came.
std::optional<double> take(ApplePreviewSource& source, std::atomic<Clock::rep>& firstWords) {
    const std::vector<float>& samples = speech();
    firstWords.store(0);
    const auto began = Clock::now();
    source.start("en");
    auto next = began;
    for (std::size_t at = 0; at < samples.size(); at += kBlockSamples) {
        const std::size_t n = std::min(kBlockSamples, samples.size() - at);
        source.feed(std::span<const float>(samples.data() + at, n));
        next += std::chrono::microseconds(n * 1000000 / 16000);
        std::this_thread::sleep_until(next);
    }
    // Some words come only with the end of the speech.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    source.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Clock::rep at = firstWords.load();
    if (at == 0) return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::duration(at) - began.time_since_epoch()).count();
}

void firstTakes(benchmark::State& state, bool readyAtMicrophoneOpen) {
    if (speech().empty()) {
        state.SkipWithError("no espeak-ng voice");
        return;
    }
    std::vector<double> first, later, ratio;
    for (auto _ : state) {
        // A run of the application: its own transcriber, decoder and preview source.
        std::unique_ptr<platform::PocketSphinxTranscriber> transcriber = platform::PocketSphinxTranscriber::open();
        if (!transcriber) {
            state.SkipWithError("the PocketSphinx English model is not installed");
            return;
        }
        platform::SpeechTranscriberSystem::install(transcriber.get());
        std::shared_ptr<ApplePreviewSource> source = ApplePreviewSource::create("en");
        std::atomic<Clock::rep> firstWords{0};
        source->onPartial = [&firstWords](const std::string&) {
            Clock::rep none = 0;
            firstWords.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        };
        if (readyAtMicrophoneOpen) source->prepare();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMicrophoneToFirstTakeSec));
        const std::optional<double> one = take(*source, firstWords);
        const std::optional<double> two = take(*source, firstWords);
        source->shutdown();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        source.reset();
        platform::SpeechTranscriberSystem::install(nullptr);
        if (!one || !two) {
            state.SkipWithError("a take showed no words");
            return;
        }
        first.push_back(*one);
        later.push_back(*two);
        ratio.push_back(*one / *two);
    }
    state.counters["first_take_ms"] = median(first);
    state.counters["later_take_ms"] = median(later);
    state.counters["first_over_later"] = median(ratio);
    state.counters["first_over_later_max"] = *std::max_element(ratio.begin(), ratio.end());
}

void BM_FirstTakeAtMicrophoneOpen(benchmark::State& state) { firstTakes(state, true); }
void BM_FirstTakeMadeReadyByTheTake(benchmark::State& state) { firstTakes(state, false); }

BENCHMARK(BM_FirstTakeAtMicrophoneOpen)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FirstTakeMadeReadyByTheTake)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
