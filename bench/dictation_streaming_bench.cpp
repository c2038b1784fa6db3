// Streaming merge throughput: a 60-second dictation replayed as 120 sliding-window hypotheses,
// each joined to the typed text at a seam and fed to the incremental commit, as every streaming
// pass does. Reports microseconds per hypothesis.
#include "dictation/streaming_dictation.h"
#include "dictation/typing_sink.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class NullSink final : public qor::TypingSink {
public:
    void typeText(const std::string& text) override { typed += text.size(); }
    void backspace(int count) override { deleted += count; }
    std::size_t typed = 0;
    int deleted = 0;
};

struct Replay {
    std::vector<std::string> windows;
    std::vector<int> expectedEnds;
};

// About 2.5 words a second for 60 s; each pass at 0.5 s hears the words so far, recognises the
// last 12 s (30 words) and mishears the word still being spoken.
Replay buildReplay(const std::vector<std::string>& vocabulary) {
    std::vector<std::string> words;
    for (int i = 0; i < 150; ++i) words.push_back(vocabulary[(i * 7 + i / 5) % vocabulary.size()]);
    Replay replay;
    for (int pass = 1; pass <= 120; ++pass) {
        const int heard = std::min(150, static_cast<int>(pass * 0.5 * 2.5));
        const int start = std::max(0, heard - 30);
        std::string window;
        for (int i = start; i < heard; ++i) {
            if (!window.empty()) window += ' ';
            window += words[static_cast<std::size_t>(i)];
        }
        if (heard > 0 && pass % 3 == 0) window += "음";  // the last word is still changing
        replay.windows.push_back(window);
        replay.expectedEnds.push_back(qor::StreamingDictation::normalize(window).count());
    }
    return replay;
}

void runReplay(benchmark::State& state, const std::vector<std::string>& vocabulary,
               const std::string& language) {
    const Replay replay = buildReplay(vocabulary);
    std::size_t hypotheses = 0;
    for (auto _ : state) {
        auto sink = std::make_shared<NullSink>();
        qor::StreamingDictation dictation(sink, nullptr, qor::StreamingConfig{}, language);
        for (std::size_t i = 0; i < replay.windows.size(); ++i) {
            const std::string& committed = dictation.committedText();
            const qor::StreamingDictation::SeamPrior prior{replay.expectedEnds[i], 12, true};
            const auto merged = qor::StreamingDictation::mergeWindowDetailed(
                committed, replay.windows[i], prior, 3, 200);
            const std::string hypothesis = merged ? merged->merged : committed;
            benchmark::DoNotOptimize(dictation.onHypothesis(hypothesis));
            ++hypotheses;
        }
        benchmark::DoNotOptimize(sink->typed);
        state.counters["typed_bytes"] = static_cast<double>(sink->typed);
    }
    // kIsRate|kInvert gives seconds per hypothesis; scaled to microseconds.
    state.counters["us_per_hypothesis"] = benchmark::Counter(
        static_cast<double>(hypotheses) / 1e6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(hypotheses));
}

void BM_StreamingReplayEnglish(benchmark::State& state) {
    runReplay(state,
              {"we", "will", "meet", "at", "the", "station", "tomorrow", "morning", "and", "then",
               "walk", "to", "office", "together", "before", "lunch", "because", "weather", "is",
               "nice"},
              "en");
}
BENCHMARK(BM_StreamingReplayEnglish)->Unit(benchmark::kMillisecond);

void BM_StreamingReplayKorean(benchmark::State& state) {
    runReplay(state,
              {"내일", "아침에", "역에서", "만나서", "같이", "사무실까지", "걸어가고", "점심",
               "전에", "회의를", "끝내자", "날씨가", "좋으니까", "천천히", "가도", "돼요"},
              "ko");
}
BENCHMARK(BM_StreamingReplayKorean)->Unit(benchmark::kMillisecond);

}  // namespace
