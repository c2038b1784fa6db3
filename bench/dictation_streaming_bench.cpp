// Streaming merge throughput: takes of 15, 60 and 120 seconds replayed as the sliding-window
// hypotheses of a pass every 0.5 s (the window starts 3 s before the commit anchor and holds at
// most 12 s), each joined to the typed text at a seam and fed to the incremental commit, as
// every streaming pass does. The recogniser revises words as real ones
// do: the word still being spoken is cut at the window's edge, the word before it changes
// between passes, and now and then the window hears the typed text's last word differently, so
// that no exact seam exists and the fuzzy seam search near the time prior joins the window.
// Reports microseconds per hypothesis; the cost must not grow with the take.
#include "dictation/streaming_dictation.h"
#include "dictation/typing_sink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using SD = qor::StreamingDictation;

class NullSink final : public qor::TypingSink {
public:
    void typeText(const std::string& text) override { typed += text.size(); }
    void backspace(int count) override { deleted += count; }
    std::size_t typed = 0;
    int deleted = 0;
};

constexpr double kWordsPerSecond = 2.5;
constexpr double kPassInterval = 0.5;
constexpr int kOverlapWords = 8;   // the 3 s kept before the commit anchor
constexpr int kWindowWords = 30;   // the 12 s longest window

// The same word heard a little differently: a letter changed in the middle.
std::string misheard(const std::string& word) {
    std::string variant = word;
    const std::size_t middle = variant.size() / 2;
    if (static_cast<unsigned char>(variant[middle]) < 0x80) {
        variant[middle] = variant[middle] == 'e' ? 'a' : 'e';
        return variant;
    }
    return variant.substr(0, variant.size() - 3) + "요";  // the last Hangul syllable heard differently
}

// The first half of a word (whole characters) that is still being spoken.
std::string cutShort(const std::string& word) {
    std::size_t cut = word.size() / 2;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return cut == 0 ? word : word.substr(0, cut);
}

struct Take {
    std::vector<std::string> words;
    std::vector<int> unitsBefore;  // units of the words before word i
    int passes = 0;
};

Take buildTake(const std::vector<std::string>& vocabulary, double seconds) {
    Take take;
    const int total = static_cast<int>(seconds * kWordsPerSecond);
    for (int i = 0; i < total; ++i) take.words.push_back(vocabulary[(i * 7 + i / 5) % vocabulary.size()]);
    take.unitsBefore.push_back(0);
    for (const std::string& w : take.words) take.unitsBefore.push_back(take.unitsBefore.back() + SD::normalize(w).count());
    take.passes = static_cast<int>(seconds / kPassInterval);
    return take;
}

struct Window {
    std::string text;
    int start = 0;  // the take's index of its first word
};

// What the recogniser answers for pass `pass`: the words heard since the commit anchor less the
// window overlap (at most the longest window), the word still being spoken cut short every third
// pass, the word before it heard differently every fourth, and every fifth the word the typed
// text ends with heard differently, which leaves no exact seam.
Window windowOf(const Take& take, int pass, int committedUnits) {
    const int total = static_cast<int>(take.words.size());
    const int heard = std::min(total, static_cast<int>(pass * kPassInterval * kWordsPerSecond));
    const auto typedEnd = std::upper_bound(take.unitsBefore.begin(), take.unitsBefore.end(), committedUnits);
    const int typedWords = static_cast<int>(typedEnd - take.unitsBefore.begin()) - 1;
    Window window;
    window.start = std::max({0, heard - kWindowWords, std::min(heard - 1, typedWords - kOverlapWords)});
    for (int i = window.start; i < heard; ++i) {
        std::string word = take.words[static_cast<std::size_t>(i)];
        if (i == heard - 1 && pass % 3 == 0) word = cutShort(word);
        if (i == heard - 2 && pass % 4 == 0) word = misheard(word);
        if (i == typedWords - 1 && i < heard - 1 && pass % 5 == 0) word = misheard(word);
        window.text += (window.text.empty() ? "" : " ") + word;
    }
    return window;
}

void runReplay(benchmark::State& state, const std::vector<std::string>& vocabulary, const std::string& language) {
    const Take take = buildTake(vocabulary, static_cast<double>(state.range(0)));
    std::size_t hypotheses = 0;
    int fuzzy = 0;
    int held = 0;
    for (auto _ : state) {
        auto sink = std::make_shared<NullSink>();
        SD dictation(sink, nullptr, qor::StreamingConfig{}, language);
        fuzzy = 0;
        held = 0;
        int committedUnits = 0;
        for (int pass = 1; pass <= take.passes; ++pass) {
            const std::string& committed = dictation.committedText();
            const Window window = windowOf(take, pass, committedUnits);
            const int before = take.unitsBefore[static_cast<std::size_t>(window.start)];
            std::string hypothesis = window.text;
            if (window.start > 0 && !committed.empty()) {
                // The coordinator's prior: the typed units after the window's start, ± 10.
                std::optional<SD::SeamPrior> prior;
                const int expected = committedUnits - std::min(before, committedUnits);
                if (expected >= 3) prior = SD::SeamPrior{expected, 10, true};
                const auto merged = SD::mergeWindowDetailed(committed, window.text, prior, 3, 200);
                if (!merged) {
                    ++held;
                    ++hypotheses;
                    continue;
                }
                if (merged->via == SD::SeamVia::priorFuzzy) ++fuzzy;
                hypothesis = merged->merged;
            }
            const std::optional<std::string> increment = dictation.onHypothesis(hypothesis);
            if (increment) committedUnits += SD::normalize(*increment).count();
            benchmark::DoNotOptimize(increment);
            ++hypotheses;
        }
        benchmark::DoNotOptimize(sink->typed);
        state.counters["typed_bytes"] = static_cast<double>(sink->typed);
    }
    state.counters["fuzzy_seams"] = fuzzy;
    state.counters["held_passes"] = held;
    state.counters["passes"] = take.passes;
    // kIsRate|kInvert gives seconds per hypothesis; scaled to microseconds.
    state.counters["us_per_hypothesis"] = benchmark::Counter(
        static_cast<double>(hypotheses) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(hypotheses));
}

void BM_StreamingReplayEnglish(benchmark::State& state) {
    runReplay(state,
              {"we", "will", "meet", "at", "the", "station", "tomorrow", "morning", "and", "then",
               "walk", "to", "office", "together", "before", "lunch", "because", "weather", "is", "nice"},
              "en");
}
BENCHMARK(BM_StreamingReplayEnglish)->Arg(15)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_StreamingReplayKorean(benchmark::State& state) {
    runReplay(state,
              {"내일", "아침에", "역에서", "만나서", "같이", "사무실까지", "걸어가고", "점심", "전에", "회의를", "끝내자",
               "날씨가", "좋으니까", "천천히", "가도", "돼요"},
              "ko");
}
BENCHMARK(BM_StreamingReplayKorean)->Arg(15)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace
