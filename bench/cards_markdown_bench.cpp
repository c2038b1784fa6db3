// Throughput of the answer-card Markdown renderer on a generated corpus of agent-style answers
// (headings, paragraphs with emphasis and code spans, nested lists, code fences, tables, quotes,
// links, addresses and paths, Korean and English text), one render per answer as the card centre
// does. The same corpus also goes through cmark-gfm's own HTML renderer with the extensions the
// cards use (tables, strike-through, task lists): our renderer is that parser plus our writer
// and link rules, and should stay within 1.3 times its time. bench/cards_markdown_compare.sh runs
// both alternately and compares their medians.
#include "cards/answer_markdown.h"

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdint>
#include <cstdlib>
#include <string>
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

std::int64_t corpusBytes() {
    std::int64_t bytes = 0;
    for (const std::string& answer : corpus()) bytes += static_cast<std::int64_t>(answer.size());
    return bytes;
}

void BM_AnswerMarkdownRender(benchmark::State& state) {
    const auto& answers = corpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) benchmark::DoNotOptimize(qor::AnswerMarkdown::render(answer));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_AnswerMarkdownRender)->Unit(benchmark::kMillisecond);

void BM_AnswerMarkdownHeadline(benchmark::State& state) {
    const auto& answers = corpus();
    for (auto _ : state) {
        for (const std::string& answer : answers) benchmark::DoNotOptimize(qor::AnswerMarkdown::headline(answer, 120));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_AnswerMarkdownHeadline)->Unit(benchmark::kMillisecond);

void BM_CmarkGfmRender(benchmark::State& state) {
    cmark_gfm_core_extensions_ensure_registered();
    const auto& answers = corpus();
    const char* extensions[] = {"table", "strikethrough", "tasklist"};
    for (auto _ : state) {
        for (const std::string& answer : answers) {
            cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
            for (const char* name : extensions) {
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
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_CmarkGfmRender)->Unit(benchmark::kMillisecond);

}  // namespace
