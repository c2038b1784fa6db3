// Hostile answers cost time in proportion to their size: each input is rendered at a small size
// and at ten times that size, and the larger may take at most twenty times as long. A quadratic
// path takes a hundred times as long and fails; the bound leaves room for a loaded machine,
// where other processes evict the larger input's marks from the cache. The thread's processor
// time is measured, so other threads' and processes' turns do not count, and each size takes
// the best of a few turns, so one interruption does not decide the ratio.
#include "cards/answer_markdown.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>

namespace qor {
namespace {

const CardLinks::PathExists kEveryOtherPathExists = [](const std::string& path) { return path.size() % 2 == 0; };

std::string repeated(std::string_view unit, std::size_t times) {
    std::string text;
    text.reserve(unit.size() * times);
    for (std::size_t k = 0; k < times; ++k) text.append(unit);
    return text;
}

/// Processor time of the calling thread.
double cpuSeconds(const std::function<void()>& work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

// Under AddressSanitizer freed blocks wait in a quarantine of fixed size before reuse, so the
// larger input's blocks come from memory the cache has not seen while the smaller one's do not:
// the ratio would measure the sanitizer. There each shape is rendered at both sizes, for the
// sanitizer's checks, and the time is not compared.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kTimesCompared = false;
#else
constexpr bool kTimesCompared = true;
#endif

enum class Entry { render, headline };

struct Case {
    const char* name;
    const char* unit;   // repeated to build the input
    const char* tail;   // appended once
    Entry entry;
};

TEST(AnswerMarkdownHostileInputTest, TenTimesTheInputCostsAtMostTwentyTimesTheTime) {
    // The parser makes a node for nearly every delimiter. Large blocks would come from fresh
    // pages on every turn, and the kernel's time to fault them in would count against the
    // larger input only: the heap keeps what it was given instead.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    const Case cases[] = {
        {"unclosed link openers", "[a](", "", Entry::render},
        {"unclosed image openers", "![a](", "", Entry::render},
        {"link openers with a late close", "[a](", ")", Entry::render},
        {"brackets only", "[", "]", Entry::render},
        {"nested brackets", "[[", "]]", Entry::render},
        {"addresses on one line", "https://e.com/a ", "", Entry::render},
        {"addresses and paths on one line", "https://e.com/a /tmp/b ", "", Entry::render},
        {"www and mail addresses on one line", "www.e.com a@b.com ", "", Entry::render},
        {"strong openers", "**a ", "", Entry::render},
        {"mixed delimiters", "*_~", "", Entry::render},
        {"backtick runs", "` `` ``` ", "", Entry::render},
        {"nested quotes on one line", "> ", "x", Entry::render},
        {"nested list markers on one line", "- ", "x", Entry::render},
        {"table columns", "|a", "\n|-|-|-|\n", Entry::render},
        {"reference definitions and uses", "[a]: https://x.org\n\n[a]\n\n", "", Entry::render},
        {"bracket lines in one paragraph", "[a] b\n", "", Entry::render},
        {"table rows", "| 1 | 2 | 3 |\n", "", Entry::render},
        {"wide table header", "|a", "\n|-|-|-|\n|x|y|z|\n", Entry::render},
        {"empty cells in one row", "|", "", Entry::render},
        {"empty rows of a wide table", "||\n", "", Entry::render},
        {"nested link labels", "[a", "](b)", Entry::render},
        {"underscore openers", "_a ", "", Entry::render},
        {"alternating emphasis openers", "*a _b ", "", Entry::render},
        {"deeply nested emphasis", "*a **", "b", Entry::render},
        {"deeply nested strike and emphasis", "~~a *", "b", Entry::render},
        {"mail addresses on one line", "a.b@c.d ", "", Entry::render},
        {"at signs", "a@", "", Entry::render},
        {"entities", "&amp;&#x41;&copy;", "", Entry::render},
        {"angle brackets", "<a <b ", "", Entry::render},
        {"headline of link openers", "[a](", "", Entry::headline},
        {"headline of bracket pairs", "[]", "", Entry::headline},
        {"headline of labels without targets", "[a]", "(", Entry::headline},
    };
    // Lines of one quote block: a node or two per line, parsed in one pass.
    const Case referenceShape = {"quoted lines", "> x\n", "", Entry::render};
    const auto run = [](const Case& c, std::size_t times) {
        std::string text = repeated(c.unit, times) + c.tail;
        // The table shapes: a header of a few columns before the rows.
        if (std::string_view(c.name).starts_with("table rows") || std::string_view(c.name).starts_with("empty")) {
            text = "| a | b | c |\n|---|---|---|\n" + text;
        }
        return [text, entry = c.entry] {
            if (entry == Entry::render) {
                EXPECT_FALSE(AnswerMarkdown::render(text, kEveryOtherPathExists).empty());
            } else {
                EXPECT_FALSE(AnswerMarkdown::headline(text, 120).empty());
            }
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser keeps a node for nearly every delimiter: below a few ten thousand units the
        // smaller input's nodes stay in the processor's cache while the larger one's do not, and
        // the ratio would measure the cache. Both sizes are past it.
        constexpr std::size_t kTimes = 10000;
        const auto smallRun = run(c, kTimes);
        const auto largeRun = run(c, kTimes * 10);
        // The fastest of a few turns, so one interruption does not decide the ratio; on a busy
        // machine other processes crowd the shared cache that only the larger input needs, so a
        // ratio over the bound is measured again (a quadratic path stays far over it).
        if (!kTimesCompared) {
            smallRun();
            largeRun();
            continue;
        }
        double small = 1e9, large = 1e9;
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (int round = 0; round < 5; ++round) {
                small = std::min(small, cpuSeconds(smallRun));
                large = std::min(large, cpuSeconds(largeRun));
            }
            if (large <= 20 * small) break;
        }
        if (large <= 20 * small) continue;
        // Still over: a machine whose shared cache other processes crowd slows every large input
        // per unit, linear ones too. A shape known to be linear, measured in turns with this one,
        // tells how much; the bound grows by that factor only (a quadratic path stays far over).
        const auto referenceSmall = run(referenceShape, kTimes);
        const auto referenceLarge = run(referenceShape, kTimes * 10);
        double refSmall = 1e9, refLarge = 1e9;
        small = large = 1e9;
        for (int round = 0; round < 5; ++round) {
            small = std::min(small, cpuSeconds(smallRun));
            refSmall = std::min(refSmall, cpuSeconds(referenceSmall));
            large = std::min(large, cpuSeconds(largeRun));
            refLarge = std::min(refLarge, cpuSeconds(referenceLarge));
        }
        const double machineFactor = std::max(1.0, refLarge / refSmall / 10);
        EXPECT_LE(large, 20 * machineFactor * small)
            << kTimes << " units: " << small << " s; ten times as many: " << large << " s; a linear shape took "
            << refLarge / refSmall << " times as long at ten times the size";
    }
}

TEST(AnswerMarkdownHostileInputTest, ALineOpensAtMostThirtyTwoQuotesOrBulletsAndShowsTheRestAsText) {
    const auto count = [](const std::string& html, std::string_view tag) {
        std::size_t n = 0;
        for (auto at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1)) ++n;
        return n;
    };
    struct Case {
        const char* name;
        std::string markdown;
        const char* tag;
        std::size_t opened;
        const char* restShownAs;  // the markers past the bound, as the card shows them
    };
    const Case cases[] = {
        {"a few quotes stay quotes", repeated("> ", 3) + "x", "<blockquote>", 3, "<p>x</p>"},
        {"thirty-two quotes stay quotes", repeated("> ", 32) + "x", "<blockquote>", 32, "<p>x</p>"},
        {"deeper quotes stop at thirty-two", repeated("> ", 5000) + "x", "<blockquote>", 32, "<p>&gt; &gt; &gt;"},
        {"deeper bullets stop at thirty-two", repeated("- ", 5000) + "x", "<ul>", 32, "- - - "},
        {"a bound line leaves the next line alone", repeated("> ", 40) + "x\n\n> y", "<blockquote>", 33, "<p>y</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = AnswerMarkdown::render(c.markdown, kEveryOtherPathExists);
        EXPECT_EQ(count(html, c.tag), c.opened);
        EXPECT_NE(html.find(c.restShownAs), std::string::npos) << html.substr(0, 600);
    }
}

}  // namespace
}  // namespace qor
