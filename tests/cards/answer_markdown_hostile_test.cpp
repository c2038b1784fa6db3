// Hostile answers cost work in proportion to their size: each input is rendered at a small size
// and at ten times that size, and every count of work the renderer reports (the text the parser
// reads, what the parser allocates, the document's nodes, the fragment, the file-system look-ups)
// may grow at most twenty times. A shape whose nodes, memory or look-ups grew with the square
// of the input grows a hundred times and fails. Counts, unlike time, hold on a loaded machine
// and under a sanitizer; the parser's time on the same shapes is counted in instructions by
// bench/cards_markdown_shapes.sh.
#include "cards/answer_markdown.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::size_t count(const std::string& html, std::string_view tag) {
    std::size_t n = 0;
    for (auto at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1)) ++n;
    return n;
}

std::string wideHeader(int columns) {
    return "|" + repeated("h|", columns) + "\n|" + repeated("-|", columns) + "\n";
}

/// A path run into Korean syllables behind a thousand "/." folders: each syllable dropped was
/// one more look-up of the whole path.
std::string pathIntoKorean() { return "/tmp" + repeated("/.", 1000) + repeated("\xEA\xB0\x80", 690) + " "; }

TEST(AnswerMarkdownHostileInputTest, TenTimesTheInputCostsAtMostTwentyTimesTheWork) {
    struct Case {
        const char* name;
        std::string head;   // once, before the units
        std::string unit;   // repeated to build the input
        std::string tail;   // once, after the units
        std::string tailUnit = "";  // repeated as often as the unit, after the tail
        std::size_t units = 2000;   // at the smaller size
    };
    const std::string tableHead = "| a | b | c |\n|---|---|---|\n";
    const Case cases[] = {
        {"unclosed link openers", "", "[a](", ""},
        {"unclosed image openers", "", "![a](", ""},
        {"link openers with a late close", "", "[a](", ")"},
        {"brackets only", "", "[", "]"},
        {"nested brackets", "", "[[", "]]"},
        {"addresses on one line", "", "https://e.com/a ", ""},
        {"addresses and paths on one line", "", "https://e.com/a /tmp/b ", ""},
        {"www and mail addresses on one line", "", "www.e.com a@b.com ", ""},
        {"strong openers", "", "**a ", ""},
        {"mixed delimiters", "", "*_~", ""},
        {"backtick runs", "", "` `` ``` ", ""},
        {"nested quotes on one line", "", "> ", "x"},
        {"nested list markers on one line", "", "- ", "x"},
        {"table columns", "", "|a", "\n|-|-|-|\n"},
        {"reference definitions and uses", "", "[a]: https://x.org\n\n[a]\n\n", ""},
        {"bracket lines in one paragraph", "", "[a] b\n", ""},
        {"table rows", tableHead, "| 1 | 2 | 3 |\n", ""},
        {"wide table header", "", "|a", "\n|-|-|-|\n|x|y|z|\n"},
        {"empty cells in one row", tableHead, "|", ""},
        {"empty rows of a wide table", tableHead, "||\n", ""},
        {"nested link labels", "", "[a", "](b)"},
        {"underscore openers", "", "_a ", ""},
        {"alternating emphasis openers", "", "*a _b ", ""},
        {"deeply nested emphasis", "", "*a **", "b"},
        {"deeply nested strike and emphasis", "", "~~a *", "b"},
        {"mail addresses on one line", "", "a.b@c.d ", ""},
        {"at signs", "", "a@", ""},
        {"entities", "", "&amp;&#x41;&copy;", ""},
        {"angle brackets", "", "<a <b ", ""},
        {"processing instruction openers", "a", "<?", ""},
        {"CDATA openers", "a", "<![CDATA[", ""},
        {"declaration openers", "a", "<!A ", ""},
        {"image openers around links", "", "![[]()", ""},
        {"numbered items on one line, then blank lines", "", "1. ", "x", "\n"},
        {"numbered items with parentheses, then blank lines", "", "1) ", "x", "\n"},
        {"numbered items on carriage-return lines", "x\r", "1. ", "x", "\r"},
        {"short rows under a wide header", wideHeader(100), "a\n", ""},
        {"paths run into Korean behind dot folders", "", pathIntoKorean(), "", "", 2},
        {"Korean paths", "", "/tmp/" + repeated("\xEA\xB0\x80", 1360) + " ", "", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The production look-up of local paths, counted by the renderer.
        const CardLinks::PathLookup lookup = CardLinks::lookUpPath;
        const auto work = [&](std::size_t units) {
            const std::string text = c.head + repeated(c.unit, units) + c.tail + repeated(c.tailUnit, units);
            MarkdownRenderer::RenderWork counted;
            EXPECT_FALSE(AnswerMarkdown::render(text, lookup, &counted).empty());
            return counted;
        };
        const MarkdownRenderer::RenderWork small = work(c.units);
        const MarkdownRenderer::RenderWork large = work(c.units * 10);
        const auto expectAtMostTwentyTimes = [](const char* what, std::size_t smaller, std::size_t larger) {
            EXPECT_LE(larger, 20 * std::max<std::size_t>(smaller, 1)) << what << ": " << smaller << " at the smaller size";
        };
        expectAtMostTwentyTimes("parsed bytes", small.parsedBytes, large.parsedBytes);
        expectAtMostTwentyTimes("allocated bytes", small.allocatedBytes, large.allocatedBytes);
        expectAtMostTwentyTimes("nodes", small.nodes, large.nodes);
        expectAtMostTwentyTimes("written bytes", small.writtenBytes, large.writtenBytes);
        expectAtMostTwentyTimes("path look-ups", small.pathLookups, large.pathLookups);
        // The fragment stays within a small multiple of the answer, whatever its shape.
        const std::size_t largeInput = c.head.size() + (c.unit.size() + c.tailUnit.size()) * c.units * 10 + c.tail.size();
        EXPECT_LE(large.writtenBytes, 32 * largeInput);
    }
}

TEST(AnswerMarkdownHostileInputTest, ALineOpensAtMostThirtyTwoQuotesOrBulletsAndShowsTheRestAsText) {
    struct Case {
        const char* name;
        std::string markdown;
        const char* tag;
        std::size_t opened;
        const char* restShownAs;  // the markers past the bound, as the card shows them
    };
    const Case cases[] = {
        {"a few quotes stay quotes", repeated("> ", 3) + "x", "<blockquote>", 3, "<p dir=\"auto\">x</p>"},
        {"thirty-two quotes stay quotes", repeated("> ", 32) + "x", "<blockquote>", 32, "<p dir=\"auto\">x</p>"},
        {"deeper quotes stop at thirty-two", repeated("> ", 5000) + "x", "<blockquote>", 32, "<p dir=\"auto\">&gt; &gt; &gt;"},
        {"deeper bullets stop at thirty-two", repeated("- ", 5000) + "x", "<ul dir=\"auto\">", 32, "- - - "},
        {"deeper numbered items stop at thirty-two", repeated("1. ", 5000) + "x", "<ol dir=\"auto\">", 32, "1. 1. 1. "},
        {"with parentheses too", repeated("1) ", 5000) + "x", "<ol dir=\"auto\">", 32, "1) 1) 1) "},
        {"numbers, bullets and quotes count together", repeated("> - 1. ", 20) + "x", "<blockquote>", 11, "1. &gt; - 1. "},
        {"lines that end at a carriage return are bounded too", "x\r" + repeated("> ", 40) + "y", "<blockquote>", 32,
         "&gt; &gt; y"},
        {"a bound line leaves the next line alone", repeated("> ", 40) + "x\n\n> y", "<blockquote>", 33, "<p dir=\"auto\">y</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = AnswerMarkdown::render(c.markdown, kEveryOtherPathExists);
        EXPECT_EQ(count(html, c.tag), c.opened);
        EXPECT_NE(html.find(c.restShownAs), std::string::npos) << html.substr(0, 600);
    }
}

// Blank lines walk every list item open above them, and items nest as deep as their markers
// are indented: a marker past column 128 is text, so that walk stays short.
TEST(AnswerMarkdownHostileInputTest, AListMarkerPastColumnOneHundredTwentyEightIsText) {
    std::string nested;
    for (int depth = 0; depth < 100; ++depth) nested += std::string(3 * depth, ' ') + (depth % 2 ? "1. x\n" : "- x\n");
    const std::string html = AnswerMarkdown::render(nested + "\n\n\nafter", kEveryOtherPathExists);
    EXPECT_EQ(count(html, "<li>"), 43u);  // columns 0, 3, … 126
    EXPECT_NE(html.find("x\n- x\n1. x"), std::string::npos) << html.substr(0, 200);
    // In a code block such a line keeps every byte.
    const std::string code = "```\n" + std::string(140, ' ') + "- item\n" + std::string(140, ' ') + "12. item\n```";
    EXPECT_EQ(AnswerMarkdown::render(code, kEveryOtherPathExists),
              "<pre><code>" + std::string(140, ' ') + "- item\n" + std::string(140, ' ') + "12. item\n</code></pre>");
}

// The guards change what the parser reads only where a shape would cost more than its size; an
// answer renders as it would without them.
TEST(AnswerMarkdownHostileInputTest, GuardedShapesRenderAsTheyWouldUnguarded) {
    struct Case {
        const char* name;
        std::string markdown;
        std::string expected;
    };
    const Case cases[] = {
        {"a processing instruction that closes", "a <?php echo 1; ?> *b*", "<p dir=\"auto\">a &lt;?php echo 1; ?&gt; <em>b</em></p>"},
        {"openers that cannot close are text", "a" + repeated("<?", 3) + " *b*", "<p dir=\"auto\">a&lt;?&lt;?&lt;? <em>b</em></p>"},
        {"past the bound too", "a" + repeated("<?", 40) + " *b*", "<p dir=\"auto\">a" + repeated("&lt;?", 40) + " <em>b</em></p>"},
        {"CDATA and declarations", "a <![CDATA[x <!DOCTYPE y", "<p dir=\"auto\">a &lt;![CDATA[x &lt;!DOCTYPE y</p>"},
        {"code spans keep their openers byte for byte", "`<?php` `<![CDATA[` `<!A` `![x`" + repeated(" ![[]()", 40),
         "<p dir=\"auto\"><code>&lt;?php</code> <code>&lt;![CDATA[</code> <code>&lt;!A</code> <code>![x</code>" + repeated(" ![", 40) + "</p>"},
        {"and code blocks", "```\n<?xml version\n<![CDATA[\n```\n" + repeated("<?", 40),
         "<pre><code>&lt;?xml version\n&lt;![CDATA[\n</code></pre>\n<p dir=\"auto\">" + repeated("&lt;?", 40) + "</p>"},
        {"a block that begins a line stays a block", "<?php\necho *1*;\n?>\nafter",
         "<p dir=\"auto\">&lt;?php\necho *1*;\n?&gt;</p>\n<p dir=\"auto\">after</p>"},
        {"an answer's own U+0001 still shows as U+FFFD", "\x01" "a" + repeated("<?", 40),
         "<p dir=\"auto\">\xEF\xBF\xBD" "a" + repeated("&lt;?", 40) + "</p>"},
        {"images that close at once stay images past the bound", repeated("![i](x.png) ", 40) + "[l](https://l.org)",
         "<p dir=\"auto\">" + repeated("i ", 40) + "<a href=\"https://l.org\">l</a></p>"},
        {"image openers that stay open", repeated("![", 40) + "[a](https://l.org)",
         "<p dir=\"auto\">" + repeated("![", 40) + "<a href=\"https://l.org\">a</a></p>"},
        {"a link in an image's text", "![a [b](https://c.d) e](x.png)", "<p dir=\"auto\">a b e</p>"},
        {"badges", "[![build](https://ci.org/b.svg)](https://ci.org)",
         "<p dir=\"auto\"><a href=\"https://ci.org\">build</a></p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerMarkdown::render(c.markdown, kEveryOtherPathExists), c.expected);
    }
}

TEST(AnswerMarkdownHostileInputTest, ATableAddsAtMostTwoEmptyCellsPerByteAndItsLaterRowsShowAsText) {
    // Ten columns and rows of one cell: nine empty cells for every two bytes.
    const std::string html = AnswerMarkdown::render(wideHeader(10) + repeated("a\n", 200), kEveryOtherPathExists);
    const std::size_t rows = count(html, "<tr>") - 1;
    EXPECT_GE(rows, 8u);
    EXPECT_LT(rows, 200u);
    EXPECT_NE(html.find("</table></div>\n<p dir=\"auto\">a\na\n"), std::string::npos) << html.substr(0, 400);
    // Rows that fill their columns are never cut, nor a few short rows in a long table.
    std::string full = "| a | b | c |\n|---|---|---|\n";
    for (int k = 0; k < 500; ++k) full += k % 50 == 0 ? "| x |\n" : "| 1 | 2 | 3 |\n";
    const std::string fullHtml = AnswerMarkdown::render(full, kEveryOtherPathExists);
    EXPECT_EQ(count(fullHtml, "<tr>"), 501u);
    EXPECT_EQ(fullHtml.find("<p dir=\"auto\">"), std::string::npos);
}

}  // namespace
}  // namespace qor
