// Hostile answers cost time in proportion to their size: each input is rendered at a small size
// and at ten times that size, and the larger must take less than thirty times as long. A
// quadratic path takes a hundred times as long and fails; the bound is loose enough for a loaded
// machine, where other processes evict the larger input's marks from the cache (seen: 29 times
// on two busy cores). Processor time is measured, so other processes' turns do not count, and
// the two sizes are measured in turns, so a busy moment slows both.
// (md4c 0.4.8 itself is quadratic in the number of lines with brackets within one paragraph,
// "[a] b" on each of thousands of lines; that case is left out until the parser is newer.)
#include "cards/answer_markdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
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

/// Processor time of the process (user and system time, exact).
double cpuSeconds(const std::function<void()>& work) {
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

enum class Entry { render, headline };

struct Case {
    const char* name;
    const char* unit;   // repeated to build the input
    const char* tail;   // appended once
    Entry entry;
    // md4c looks into reference definitions with strcspn(), which AddressSanitizer's strict
    // string checks measure against the whole rest of the answer: quadratic there only.
    bool strcspnBound = false;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kStrictStringChecks = true;
#else
constexpr bool kStrictStringChecks = false;
#endif

TEST(AnswerMarkdownHostileInputTest, TenTimesTheInputCostsLessThanThirtyTimesTheTime) {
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
        {"reference definitions and uses", "[a]: https://x.org\n\n[a]\n\n", "", Entry::render, true},
        {"entities", "&amp;&#x41;&copy;", "", Entry::render},
        {"angle brackets", "<a <b ", "", Entry::render},
        {"headline of link openers", "[a](", "", Entry::headline},
        {"headline of bracket pairs", "[]", "", Entry::headline},
        {"headline of labels without targets", "[a]", "(", Entry::headline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.strcspnBound && kStrictStringChecks) continue;
        const auto run = [&c](std::size_t times) {
            const std::string text = repeated(c.unit, times) + c.tail;
            return [text, entry = c.entry] {
                if (entry == Entry::render) {
                    EXPECT_FALSE(AnswerMarkdown::render(text, kEveryOtherPathExists).empty());
                } else {
                    EXPECT_FALSE(AnswerMarkdown::headline(text, 120).empty());
                }
            };
        };
        // At most 64,000 units in the larger input: the parser keeps a mark for nearly every
        // delimiter, and past the processor's cache (a few hundred thousand marks) any linear
        // renderer slows per byte, so the ratio would measure the cache. The smaller input is
        // rendered as often as it takes to be long enough to measure.
        std::size_t times = 800;
        while (times * 2 <= 6400 && cpuSeconds(run(times)) < 0.002) times *= 2;
        const auto smallRun = run(times);
        int repeats = 1;
        while (cpuSeconds([&] { for (int k = 0; k < repeats; ++k) smallRun(); }) < 0.01 && repeats < 1024) repeats *= 2;
        // The fastest of a few turns, so one interruption does not decide the ratio.
        const auto largeRun = run(times * 10);
        double small = 1e9, large = 1e9;
        for (int round = 0; round < 5; ++round) {
            small = std::min(small, cpuSeconds([&] { for (int k = 0; k < repeats; ++k) smallRun(); }) / repeats);
            large = std::min(large, cpuSeconds(largeRun));
        }
        EXPECT_LT(large, 30 * small) << times << " units: " << small << " s; ten times as many: " << large << " s";
    }
}

}  // namespace
}  // namespace qor
