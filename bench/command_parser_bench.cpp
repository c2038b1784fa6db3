// Time to parse transcripts against the shipped rule sets, with the application, shortcut and
// navigation indexes already built, in the world of the parser's golden check
// (tests/data/output/command_corpus.json: its installed applications, targets and shortcuts).
//
// BM_Parse/<lang>/<label>: a few fixed transcripts, one benchmark each.
// BM_ParseLanguage/<lang>: every example and spoken transcript of the language's command file;
// BM_ParseDense/<lang>: sentences dense in command words; BM_ParseVerbDense/<lang>: twenty
// sentences of up to 200 bytes of command words with a switch, open, quit or go-to command late
// in them or inside them, where the anchored rules have the most text to try. All three time
// each transcript on its own and report, over the transcripts, the worst and the median of each
// one's median time (counters worst_us and median_us; the label names the worst transcript).
// BM_ParseDictation/<lang>/<n>: a dictated sentence said n times, to show the cost grows
// linearly with the length.
// BM_ParseDenseWords/<lang>/<n>: the first n words of the language's dense sentences said one
// after another (the stream starts again when they run out); BM_ParseCommandWords/<lang>/<n>:
// the same of the sentences of command words that settle no rule early. Both with a
// complexity report over the text's bytes (the goal: linear, and 60 µs or less at 25 words).
// BM_ParseDenseDoubling/<lang>, BM_ParseCommandWordsDoubling/<lang>: the stream's first 25
// words said once, twice and four times, timed in turn (thread CPU time) in one run, so the
// ratios of each doubling ("x2_50_25", "x2_100_50": 2 for linear, less where a rule settles
// early) hold whatever the machine's load.
// QOR_BENCH_ITERATIONS=n runs every benchmark exactly n iterations (for instruction counts under
// valgrind --tool=callgrind, which do not depend on the machine's load).
#include "output/command_parser.h"
#include "output/command_spec_loader.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/shortcuts.h"
#include "platform/files/file_system.h"
#include "platform/process/process_runner.h"
#include "platform/workspace/simulated_app_source.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qor;
using nlohmann::json;

json readJSON(const std::filesystem::path& path) {
    return json::parse(platform::FileSystem::readFile(path).value_or(""), nullptr, false);
}

const json& corpus() {
    static const json* const instance =
        new json(readJSON(std::filesystem::path(QOR_TEST_DATA) / "output" / "command_corpus.json"));
    return *instance;
}

class ListingRunner final : public platform::ProcessRunner {
public:
    explicit ListingRunner(std::string listing) : listing(std::move(listing)) {}
    platform::ProcessResult run(const platform::ProcessRequest&) override {
        platform::ProcessResult r;
        r.launched = true;
        r.exitStatus = 0;
        r.standardOutput = listing;
        return r;
    }

private:
    std::string listing;
};

std::string shortcutListing() {
    std::string out;
    for (const json& name : corpus()["shortcuts"]) out += name.get<std::string>() + "\n";
    return out;
}

struct World {
    platform::SimulatedAppSource source;
    InstalledApps apps{&source};
    ListingRunner runner{shortcutListing()};
    Shortcuts shortcuts;
    NavRegistry nav;

    World() {
        for (const json& app : corpus()["applications"]) {
            auto text = [&](const char* key) -> std::optional<std::string> {
                return app[key].is_string() ? std::optional<std::string>(app[key]) : std::nullopt;
            };
            source.addApplication(app["path"].get<std::string>(),
                                  platform::SimulatedAppInfo::make(text("displayName"), text("bundleName"), std::nullopt));
        }
        platform::ProcessRunner::install(&runner);
        std::vector<NavTarget> targets;
        for (const json& name : corpus()["navTargets"]) {
            NavTarget t;
            t.name = name;
            t.bundleID = "com.example";
            targets.push_back(t);
        }
        nav.setTargets(targets);
        apps.ensureLoaded();
        shortcuts.ensureLoaded();
    }
};

World& world() {
    static World* const instance = new World();
    return *instance;
}

std::unique_ptr<CommandParser> parserFor(const std::string& language) {
    World& w = world();
    auto parser = std::make_unique<CommandParser>(language, CommandParserServices{&w.apps, &w.shortcuts, &w.nav, {}});
    parser->setKakaoNavBetaEnabled(true);
    return parser;
}

struct Sample {
    std::string text;
    bool typingMode = false;
};

std::vector<Sample> fileSamples(const std::string& language) {
    const json file = readJSON(std::filesystem::path(QOR_SOURCE_RESOURCES) / "commands" / ("commands." + language + ".json"));
    std::vector<Sample> out;
    for (const char* key : {"examples", "spoken"}) {
        for (const json& e : file.value(key, json::array())) out.push_back({e["text"], e.value("typingMode", false)});
    }
    return out;
}

/// The corpus's sentences under `key` ("dense", "verbDense") of `language`.
std::vector<Sample> corpusSamples(const char* key, const std::string& language) {
    std::vector<Sample> out;
    for (const json& text : corpus()[key].value(language, json::array())) out.push_back({text, false});
    return out;
}

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Each transcript timed on its own in every iteration; the counters summarise the transcripts'
// own medians, so one slow transcript shows however fast the others are.
void parseEach(benchmark::State& state, const std::string& language, const std::vector<Sample>& samples) {
    auto parser = parserFor(language);
    // One pass first, so lazily made state (matchers, caches) is not timed as a transcript's.
    for (const Sample& s : samples) {
        parser->setTypingMode(s.typingMode);
        benchmark::DoNotOptimize(parser->peek(s.text));
    }
    std::vector<std::vector<double>> times(samples.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            parser->setTypingMode(samples[i].typingMode);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(parser->peek(samples[i].text));
            const auto end = std::chrono::steady_clock::now();
            times[i].push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::vector<double> medians;
    for (auto& t : times) medians.push_back(medianOf(t));
    const auto worst = std::max_element(medians.begin(), medians.end());
    if (worst == medians.end()) return;
    state.counters["worst_us"] = *worst;
    state.counters["median_us"] = medianOf(medians);
    state.counters["transcripts"] = static_cast<double>(samples.size());
    state.SetLabel(samples[static_cast<std::size_t>(worst - medians.begin())].text);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}

void parseDictation(benchmark::State& state, const std::string& language, const std::string& sentence) {
    auto parser = parserFor(language);
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += (i ? " " : "") + sentence;
    for (auto _ : state) benchmark::DoNotOptimize(parser->peek(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}

/// The words of `sentences` (split at blanks) as one stream, and its first `count` words.
std::vector<std::string> wordsOf(const json& sentences) {
    std::vector<std::string> words;
    for (const json& sentence : sentences) {
        const std::string text = sentence;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find(' ', start), text.size());
            if (end > start) words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return words;
}

std::string firstWords(const std::vector<std::string>& words, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && !words.empty(); ++i) text += (i ? " " : "") + words[i % words.size()];
    return text;
}

void parseWords(benchmark::State& state, const std::string& language, const std::vector<std::string>& words) {
    auto parser = parserFor(language);
    const std::string text = firstWords(words, static_cast<std::size_t>(state.range(0)));
    benchmark::DoNotOptimize(parser->peek(text));
    for (auto _ : state) benchmark::DoNotOptimize(parser->peek(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

/// CPU time of this thread: the parser runs here, so this is its work alone, whatever else the
/// machine is doing.
double threadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void parseDoubling(benchmark::State& state, const std::string& language, const std::vector<std::string>& words) {
    auto parser = parserFor(language);
    // The same 25 words said once, twice and four times: twice the text, the same commands.
    const std::string once = firstWords(words, 25);
    std::vector<std::string> texts{once, once + " " + once};
    texts.push_back(texts[1] + " " + texts[1]);
    std::vector<std::vector<double>> times(texts.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const double start = threadCpuUs();
            benchmark::DoNotOptimize(parser->peek(texts[i]));
            times[i].push_back(threadCpuUs() - start);
        }
    }
    std::vector<double> medians;
    for (auto& t : times) medians.push_back(medianOf(t));
    state.counters["us_25"] = medians[0];
    state.counters["us_50"] = medians[1];
    state.counters["us_100"] = medians[2];
    state.counters["x2_50_25"] = medians[0] > 0 ? medians[1] / medians[0] : 0;
    state.counters["x2_100_50"] = medians[1] > 0 ? medians[2] / medians[1] : 0;
}

struct Transcript {
    const char* language;
    const char* label;
    const char* text;
};

constexpr Transcript kTranscripts[] = {
    {"en", "dictation", "this is just a sentence nobody meant as a command"},
    {"en", "dictation_long", "so I think we should move the meeting to Thursday afternoon and ask Sam to bring the numbers"},
    {"en", "app", "open Safari please"},
    {"en", "volume", "turn the volume up a bit"},
    {"en", "nav_with_rest", "switch to budget sheet and type hello"},
    {"en", "dictionary", "replace teh with the"},
    {"ko", "dictation", "오늘 회의는 세 시에 시작합니다"},
    {"ko", "app", "크롬 열어줘"},
    {"ko", "volume", "볼륨 30으로 해줘"},
    {"ko", "nav_with_rest", "회의록으로 가서 안녕하세요 입력해줘"},
    {"ko", "shortcut", "단축어 퇴근 실행해줘"},
};

void parseOne(benchmark::State& state, const Transcript& transcript) {
    auto parser = parserFor(transcript.language);
    const std::string text = transcript.text;
    for (auto _ : state) benchmark::DoNotOptimize(parser->peek(text));
    state.SetItemsProcessed(state.iterations());
}

// Every benchmark made here goes through this, so a fixed iteration count applies to all.
benchmark::internal::Benchmark* configured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
    if (const char* fixed = std::getenv("QOR_BENCH_ITERATIONS")) b->Iterations(std::max(1, std::atoi(fixed)));
    return b;
}

const bool registered = [] {
    for (const Transcript& t : kTranscripts) {
        configured(benchmark::RegisterBenchmark((std::string("BM_Parse/") + t.language + "/" + t.label).c_str(),
                                     [&t](benchmark::State& state) { parseOne(state, t); }));
    }
    for (std::string_view code : CommandSpecLoader::kSupportedLanguages) {
        const std::string language(code);
        configured(benchmark::RegisterBenchmark(("BM_ParseLanguage/" + language).c_str(),
                                                [language](benchmark::State& state) {
                                                    parseEach(state, language, fileSamples(language));
                                                }));
    }
    for (const char* key : {"dense", "verbDense"}) {
        const std::string family = std::string(key) == "dense" ? "BM_ParseDense/" : "BM_ParseVerbDense/";
        for (std::string_view code : CommandSpecLoader::kSupportedLanguages) {
            const std::string language(code);
            if (corpusSamples(key, language).empty()) continue;
            configured(benchmark::RegisterBenchmark((family + language).c_str(),
                                                    [key, language](benchmark::State& state) {
                                                        parseEach(state, language, corpusSamples(key, language));
                                                    }));
        }
    }
    for (const auto& [language, sentences] : corpus()["dictation"].items()) {
        if (sentences.empty()) continue;
        const std::string sentence = sentences.back();
        configured(benchmark::RegisterBenchmark(("BM_ParseDictation/" + language).c_str(),
                                                [language, sentence](benchmark::State& state) {
                                                    parseDictation(state, language, sentence);
                                                }))
            ->RangeMultiplier(2)
            ->Range(1, 16)
            ->Complexity(benchmark::oN);
    }
    struct WordFamily {
        const char* key;       // in the corpus
        const char* name;      // of the benchmark
        const char* doubling;  // of its doubling benchmark
    };
    constexpr WordFamily kFamilies[] = {{"dense", "BM_ParseDenseWords/", "BM_ParseDenseDoubling/"},
                                        {"commandWords", "BM_ParseCommandWords/", "BM_ParseCommandWordsDoubling/"}};
    for (const WordFamily& family : kFamilies) {
        for (std::string_view code : CommandSpecLoader::kSupportedLanguages) {
            const std::string language(code);
            const std::vector<std::string> words = wordsOf(corpus()[family.key].value(language, json::array()));
            if (words.empty()) continue;
            const std::string name = family.name + language;
            configured(benchmark::RegisterBenchmark(name.c_str(), [language, words](benchmark::State& state) {
                parseWords(state, language, words);
            }))
                ->RangeMultiplier(2)
                ->Range(8, 128)
                ->Arg(25)
                ->Complexity(benchmark::oN);
        }
    }
    for (const WordFamily& family : kFamilies) {
        for (std::string_view code : CommandSpecLoader::kSupportedLanguages) {
            const std::string language(code);
            const std::vector<std::string> words = wordsOf(corpus()[family.key].value(language, json::array()));
            if (words.empty()) continue;
            configured(benchmark::RegisterBenchmark((family.doubling + language).c_str(),
                                                    [language, words](benchmark::State& state) {
                                                        parseDoubling(state, language, words);
                                                    }));
        }
    }
    return true;
}();

}  // namespace
