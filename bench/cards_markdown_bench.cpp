// Throughput of the answer-card Markdown renderer on a generated corpus of agent-style answers
// (headings, paragraphs with emphasis and code spans, nested lists, code fences, tables, quotes,
// links, addresses and paths, Korean and English text), one render per answer as the card centre
// does. The same corpus also goes through cmark-gfm's own HTML renderer with the extensions the
// cards use (tables, strike-through, task lists): our renderer is that parser plus our writer
// and link rules, and should stay within 1.3 times its time. bench/cards_markdown_compare.sh runs
// both alternately and compares their medians. One large answer each of 1, 3 and 4 MB (the
// corpus's answers one after another) go through both renderers too, and so does a second
// corpus of 200 answers of 1 to 64 KB. BM_PairedLarge renders each large answer with both in
// every iteration, side by side, and gives the median of the pairs' ratios.
//
// The hostile shapes (inputs the parser or our rules could take more than linear time on) are
// rendered at two sizes, the larger ten times the smaller; bench/cards_markdown_shapes.sh counts
// their instructions with callgrind, which a busy machine does not change, and fails a shape
// whose larger size costs more than twenty times the smaller.
#include "cards/answer_markdown.h"

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <time.h>
#include <vector>

namespace {

class Corpus {
public:
    explicit Corpus(std::uint32_t seed) : state(seed) {}

    std::string answer() {
        std::string text = "## " + pick(kTitles) + "\n\n";
        const int sections = 2 + static_cast<int>(next() % 4);
        for (int s = 0; s < sections; ++s) {
            switch (next() % 6) {
                case 0: text += paragraph(); break;
                case 1: text += list(); break;
                case 2: text += code(); break;
                case 3: text += table(); break;
                case 4: text += "> " + sentence() + "\n> " + sentence() + "\n"; break;
                default: text += "### " + pick(kTitles) + "\n" + paragraph(); break;
            }
            text += "\n";
        }
        text += "[voice] " + sentence() + "\n";
        return text;
    }

private:
    static constexpr const char* kTitles[] = {"변경 요약", "Build results", "다음 단계", "What I changed", "테스트 결과",
                                              "Root cause"};
    static constexpr const char* kWords[] = {
        "the", "parser", "now", "handles", "**nested**", "lists", "`render()`", "and", "빌드가", "성공했습니다", "테스트를",
        "추가했고", "*emphasis*", "https://example.com/docs/guide", "/tmp/build.log", "~~old~~", "config", "파일을",
        "수정했습니다", "[the docs](https://github.com/org/repo/pull/42)", "localhost:3000", "snake_case_name", "2*3",
        "함수", "error", "`npm test`", "values", "캐시", "faster", "because"};

    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    template <std::size_t N>
    std::string pick(const char* const (&items)[N]) { return items[next() % N]; }

    std::string sentence() {
        std::string s;
        const int words = 6 + static_cast<int>(next() % 12);
        for (int w = 0; w < words; ++w) s += (w ? " " : "") + pick(kWords);
        return s + ".";
    }
    std::string paragraph() {
        std::string p;
        const int lines = 1 + static_cast<int>(next() % 3);
        for (int l = 0; l < lines; ++l) p += sentence() + "\n";
        return p;
    }
    std::string list() {
        std::string l;
        const bool ordered = next() % 2;
        const int items = 2 + static_cast<int>(next() % 5);
        for (int i = 0; i < items; ++i) {
            l += (ordered ? std::to_string(i + 1) + ". " : "- ") + sentence() + "\n";
            if (next() % 3 == 0) l += "  - " + sentence() + "\n";
        }
        return l;
    }
    std::string code() {
        std::string c = "```cpp\n";
        const int lines = 3 + static_cast<int>(next() % 10);
        for (int i = 0; i < lines; ++i) c += "    if (a < b && c > d) { return \"x\" + std::to_string(" + std::to_string(i) + "); }\n";
        return c + "```\n";
    }
    std::string table() {
        std::string t = "| 파일 | 결과 | 비고 |\n|---|:-:|---|\n";
        const int rows = 2 + static_cast<int>(next() % 6);
        for (int r = 0; r < rows; ++r) t += "| `src/a" + std::to_string(r) + ".cpp` | **ok** | " + sentence() + " |\n";
        return t;
    }

    std::uint32_t state;
};

const std::vector<std::string>& corpus() {
    static const auto* const answers = [] {
        auto* list = new std::vector<std::string>();
        Corpus generator(20251215);
        std::size_t bytes = 0;
        while (bytes < 4u * 1024 * 1024) {
            list->push_back(generator.answer());
            bytes += list->back().size();
        }
        return list;
    }();
    return *answers;
}

/// 200 answers of 1 to 64 KB (sizes spread evenly on a log scale, in a shuffled order), each the
/// generator's answers one after another: long answers of every shape, as an agent writes them
/// after a longer task.
const std::vector<std::string>& sizedCorpus() {
    static const auto* const answers = [] {
        auto* list = new std::vector<std::string>();
        Corpus generator(20261216);
        constexpr int kAnswers = 200;
        for (int i = 0; i < kAnswers; ++i) {
            const int step = (i * 73) % kAnswers;  // 73 is prime to 200: every step once
            const auto target = static_cast<std::size_t>(1024.0 * std::pow(64.0, step / double(kAnswers - 1)));
            std::string text;
            while (text.size() < target) text += generator.answer() + "\n";
            list->push_back(std::move(text));
        }
        return list;
    }();
    return *answers;
}

std::int64_t bytesOf(const std::vector<std::string>& answers) {
    std::int64_t bytes = 0;
    for (const std::string& answer : answers) bytes += static_cast<std::int64_t>(answer.size());
    return bytes;
}
std::int64_t corpusBytes() { return bytesOf(corpus()); }

/// The corpus's answers joined into one answer of at least `bytes`.
const std::string& largeAnswer(std::size_t bytes) {
    static auto* const answers = new std::vector<std::pair<std::size_t, std::string>>();
    for (const auto& [size, text] : *answers) {
        if (size == bytes) return text;
    }
    std::string text;
    for (std::size_t k = 0; text.size() < bytes; k = (k + 1) % corpus().size()) text += corpus()[k] + "\n";
    answers->emplace_back(bytes, std::move(text));
    return answers->back().second;
}

void renderCmarkGfm(const std::string& answer) {
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "tasklist"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser, extension);
        }
    }
    cmark_parser_feed(parser, answer.data(), answer.size());
    cmark_node* document = cmark_parser_finish(parser);
    char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    benchmark::DoNotOptimize(html);
    std::free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);
}

void BM_AnswerMarkdownRenderLarge(benchmark::State& state) {
    const std::string& answer = largeAnswer(static_cast<std::size_t>(state.range(0)));
    std::size_t written = 0;
    for (auto _ : state) {
        const std::string html = qor::AnswerMarkdown::render(answer);
        written = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer.size()));
    state.counters["html_per_byte"] = static_cast<double>(written) / static_cast<double>(answer.size());
}
BENCHMARK(BM_AnswerMarkdownRenderLarge)->Arg(1 << 20)->Arg(3 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_CmarkGfmRenderLarge(benchmark::State& state) {
    const std::string& answer = largeAnswer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) renderCmarkGfm(answer);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer.size()));
}
BENCHMARK(BM_CmarkGfmRenderLarge)->Arg(1 << 20)->Arg(3 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Both renderers on the same large answer in every iteration, one right after the other (which
// goes first alternates), each timed on the thread's CPU clock: a pair shares the machine's
// state of the moment (a neighbour's load on the shared cache, the clock rate), which separate
// runs of the two do not. Counters: the medians of each renderer's time and of the pairs'
// ratios, and the largest pair ratio.
void BM_PairedLarge(benchmark::State& state) {
    const std::string& answer = largeAnswer(static_cast<std::size_t>(state.range(0)));
    std::vector<double> ours, theirs, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double mine = 0, cmark = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const double start = threadCpuMs();
            if ((turn == 0) == oursFirst) {
                const std::string html = qor::AnswerMarkdown::render(answer);
                benchmark::DoNotOptimize(html.data());
                mine = threadCpuMs() - start;
            } else {
                renderCmarkGfm(answer);
                cmark = threadCpuMs() - start;
            }
        }
        oursFirst = !oursFirst;
        ours.push_back(mine);
        theirs.push_back(cmark);
        ratios.push_back(cmark > 0 ? mine / cmark : 0);
    }
    state.counters["ours_ms"] = medianOf(ours);
    state.counters["cmark_ms"] = medianOf(theirs);
    state.counters["ratio"] = medianOf(ratios);
    state.counters["worst_pair"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_PairedLarge)->Arg(1 << 20)->Arg(3 << 20)->Arg(4 << 20)->Iterations(21)->Unit(benchmark::kMillisecond);

void BM_AnswerMarkdownRender(benchmark::State& state) {
    const auto& answers = corpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) benchmark::DoNotOptimize(qor::AnswerMarkdown::render(answer));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_AnswerMarkdownRender)->Unit(benchmark::kMillisecond);

void BM_AnswerMarkdownRenderSized(benchmark::State& state) {
    const auto& answers = sizedCorpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) benchmark::DoNotOptimize(qor::AnswerMarkdown::render(answer));
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(answers));
}
BENCHMARK(BM_AnswerMarkdownRenderSized)->Unit(benchmark::kMillisecond);

void BM_CmarkGfmRenderSized(benchmark::State& state) {
    const auto& answers = sizedCorpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) renderCmarkGfm(answer);
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(answers));
}
BENCHMARK(BM_CmarkGfmRenderSized)->Unit(benchmark::kMillisecond);

void BM_AnswerMarkdownHeadline(benchmark::State& state) {
    const auto& answers = corpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) benchmark::DoNotOptimize(qor::AnswerMarkdown::headline(answer, 120));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_AnswerMarkdownHeadline)->Unit(benchmark::kMillisecond);

void BM_CmarkGfmRender(benchmark::State& state) {
    const auto& answers = corpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) renderCmarkGfm(answer);
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_CmarkGfmRender)->Unit(benchmark::kMillisecond);

enum class Entry { render, headline };

struct Shape {
    const char* name;
    const char* head;      // once, before the units
    const char* unit;      // repeated
    const char* tail;      // once, after the units
    const char* tailUnit;  // repeated as often as the unit, after the tail
    std::size_t unitsPerStep = 1;  // a step of the size is this many units over 10000
    Entry entry = Entry::render;
    bool nestedByIndentation = false;  // the units are list items, each indented two more columns
};

constexpr const char* kTableHead = "| a | b | c |\n|---|---|---|\n";
// A wide header and its delimiter row: every short row under it is filled to a hundred cells.
const std::string kWideHeader = [] {
    std::string head = "|";
    for (int k = 0; k < 100; ++k) head += "h|";
    head += "\n|";
    for (int k = 0; k < 100; ++k) head += "-|";
    return head + "\n";
}();
// A path run into 690 Korean syllables behind a thousand "/." components (about 4 KB a unit).
const std::string kPathIntoKorean = [] {
    std::string unit = "/tmp";
    for (int k = 0; k < 1000; ++k) unit += "/.";
    for (int k = 0; k < 690; ++k) unit += "\xEA\xB0\x80";
    return unit + " ";
}();
const std::string kKoreanPath = [] {
    std::string unit = "/tmp/";
    for (int k = 0; k < 1360; ++k) unit += "\xEA\xB0\x80";
    return unit + " ";
}();

const std::vector<Shape>& shapes() {
    static const auto* const all = new std::vector<Shape>{
        {"unclosed_link_openers", "", "[a](", "", ""},
        {"unclosed_image_openers", "", "![a](", "", ""},
        {"link_openers_with_a_late_close", "", "[a](", ")", ""},
        {"brackets_only", "", "[", "]", ""},
        {"nested_brackets", "", "[[", "]]", ""},
        {"addresses_on_one_line", "", "https://e.com/a ", "", ""},
        {"addresses_and_paths_on_one_line", "", "https://e.com/a /tmp/b ", "", ""},
        {"www_and_mail_addresses_on_one_line", "", "www.e.com a@b.com ", "", ""},
        {"strong_openers", "", "**a ", "", ""},
        {"mixed_delimiters", "", "*_~", "", ""},
        {"backtick_runs", "", "` `` ``` ", "", ""},
        {"nested_quotes_on_one_line", "", "> ", "x", ""},
        {"nested_list_markers_on_one_line", "", "- ", "x", ""},
        {"table_columns", "", "|a", "\n|-|-|-|\n", ""},
        {"reference_definitions_and_uses", "", "[a]: https://x.org\n\n[a]\n\n", "", ""},
        {"bracket_lines_in_one_paragraph", "", "[a] b\n", "", ""},
        {"table_rows", kTableHead, "| 1 | 2 | 3 |\n", "", ""},
        {"wide_table_header", "", "|a", "\n|-|-|-|\n|x|y|z|\n", ""},
        {"empty_cells_in_one_row", kTableHead, "|", "", ""},
        {"empty_rows_of_a_wide_table", kTableHead, "||\n", "", ""},
        {"nested_link_labels", "", "[a", "](b)", ""},
        {"underscore_openers", "", "_a ", "", ""},
        {"alternating_emphasis_openers", "", "*a _b ", "", ""},
        {"deeply_nested_emphasis", "", "*a **", "b", ""},
        {"deeply_nested_strike_and_emphasis", "", "~~a *", "b", ""},
        {"mail_addresses_on_one_line", "", "a.b@c.d ", "", ""},
        {"at_signs", "", "a@", "", ""},
        {"entities", "", "&amp;&#x41;&copy;", "", ""},
        {"angle_brackets", "", "<a <b ", "", ""},
        {"processing_instruction_openers", "a", "<?", "", ""},
        {"cdata_openers", "a", "<![CDATA[", "", ""},
        {"declaration_openers", "a", "<!A ", "", ""},
        {"comment_openers", "a", "<!--", "", ""},
        {"image_openers_around_links", "", "![[]()", "", ""},
        {"numbered_items_on_one_line_then_blank_lines", "", "1. ", "x", "\n"},
        {"numbered_items_with_parentheses_then_blank_lines", "", "1) ", "x", "\n"},
        {"short_rows_under_a_wide_header", kWideHeader.c_str(), "a\n", "", ""},
        {"paths_run_into_korean_behind_dot_folders", "", kPathIntoKorean.c_str(), "", "", 1000},
        {"korean_paths", "", kKoreanPath.c_str(), "", "", 1000},
        {"list_items_nested_by_indentation_then_blank_lines", "", "- x\n", "", "\n", 1, Entry::render, true},
        {"headline_of_link_openers", "", "[a](", "", "", 1, Entry::headline},
        {"headline_of_bracket_pairs", "", "[]", "", "", 1, Entry::headline},
        {"headline_of_labels_without_targets", "", "[a]", "(", "", 1, Entry::headline},
    };
    return *all;
}

std::string shapeText(const Shape& shape, std::size_t units) {
    if (shape.nestedByIndentation) {
        // As many bytes of items as of blank lines: the items' depth grows with the root of the size.
        std::string text;
        for (std::size_t depth = 0; text.size() < units; ++depth) text += std::string(2 * depth, ' ') + shape.unit;
        return text + std::string(units, '\n');
    }
    std::string text = shape.head;
    for (std::size_t k = 0; k < units; ++k) text += shape.unit;
    text += shape.tail;
    for (std::size_t k = 0; k < units; ++k) text += shape.tailUnit;
    return text;
}

}  // namespace

/// One render of a hostile shape; the shapes script counts the instructions of each call.
/// Outside the anonymous namespace and never inlined, so callgrind finds it by name.
__attribute__((noinline)) std::size_t qorHostileShapeRender(const std::string& text, bool headline) {
    return headline ? qor::AnswerMarkdown::headline(text, 120).size() : qor::AnswerMarkdown::render(text).size();
}

namespace {

void BM_HostileShape(benchmark::State& state, std::size_t index, std::size_t units) {
    const Shape& shape = shapes()[index];
    const std::string text = shapeText(shape, units);
    for (auto _ : state) benchmark::DoNotOptimize(qorHostileShapeRender(text, shape.entry == Entry::headline));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Each shape at 10,000 steps and ten times that, once each (the shapes script reads one call
// per benchmark).
const bool kShapesRegistered = [] {
    for (std::size_t index = 0; index < shapes().size(); ++index) {
        for (std::size_t steps : {10000u, 100000u}) {
            const std::size_t units = steps / shapes()[index].unitsPerStep;
            const std::string name = std::string("BM_HostileShape/") + shapes()[index].name + "/" + std::to_string(steps);
            benchmark::RegisterBenchmark(name.c_str(), BM_HostileShape, index, units)->Iterations(1)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
