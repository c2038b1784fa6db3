/*
 * Pins, byte for byte, the HTML fragment that AnswerMarkdown::render gives for agent answers, and
 * checks escape, listMarker and headline directly. Most tests fill a table of named inputs and
 * expected fragments and hand it to runCases, which renders each through md with a look-up that
 * finds no path. Tests in which the existence of a path matters pass render their own look-up over
 * a fixed set of names, so nothing is read from the disk. The last tests feed very large or deeply
 * nested text and check only a few facts of the result, with sizes that shrink under
 * AddressSanitizer.
 */
#include "cards/answer_markdown.h"
#include "cards/markdown_guards.h"
#include "platform/cpu/sanitizers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qor {
namespace {

// No local path exists unless a case says so, so the cases do not depend on the machine.
const CardLinks::PathExists kNothingExists = [](const std::string&) { return false; };

// A path can still become a link here although the look-up finds nothing: the cases with /tmp/x
// and /tmp/a expect an anchor. Existence helps to decide where a path ends, not whether it is
// linked, so a case that depends on that end needs a look-up of its own.
std::string md(std::string_view text) { return AnswerMarkdown::render(text, kNothingExists); }

// Input and expected text are std::string rather than char pointers because some cases join pieces
// at run time and one holds a NUL byte, where a pointer would end the text early. A test that
// declares its own Case hides this one within its body.
struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// Takes a half-open pointer range, so arrays of different lengths share one loop without a
// template. EXPECT_EQ lets the remaining cases run after a mismatch, and the trace puts the case's
// name into the failure message; without it a failure would point only at this shared line.
void runCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(md(c->input), c->expected);
    }
}

// Plain CommonMark is covered example by example in commonmark_examples_test.cpp; the cases
// here are the card's own output rules and the agent answers that went wrong before.
// Blocks carry dir="auto" as GitHub's do, so a right-to-left paragraph reads from the right;
// Japanese and Chinese blocks carry their language, so the card breaks their lines between any
// two characters and keeps Korean lines breaking between words.
TEST(AnswerMarkdownTest, BlocksCarryTheirDirectionAndJapaneseOrChineseTheirLanguage) {
    // This local type hides the shared Case and is unrelated to it, so runCases cannot take the
    // array and the test loops by itself. Plain char pointers are enough because these inputs are
    // whole literals without a NUL.
    struct Case {
        const char* name;
        const char* markdown;
        const char* html;
    };
    // Kana makes a block Japanese even beside kanji, Han characters alone make it Chinese, and
    // Hangul leaves it without a language even beside hanja. In the loose item, the first
    // paragraph holds only Han characters and gets zh, the second holds katakana and gets ja, and
    // the item around both gets ja because its whole text includes the katakana. The language goes
    // on the item and not on the list, and code blocks get neither attribute.
    const Case cases[] = {
        {"an Arabic paragraph", "مرحبا بالعالم", "<p dir=\"auto\">مرحبا بالعالم</p>"},
        {"a Japanese paragraph", "これはテストです。", "<p dir=\"auto\" lang=\"ja\">これはテストです。</p>"},
        {"Japanese in kanji and kana", "東京へ行きます", "<p dir=\"auto\" lang=\"ja\">東京へ行きます</p>"},
        {"a Chinese paragraph", "这是一个测试。", "<p dir=\"auto\" lang=\"zh\">这是一个测试。</p>"},
        {"a Korean paragraph", "테스트입니다.", "<p dir=\"auto\">테스트입니다.</p>"},
        {"Korean with hanja", "韓國語 테스트", "<p dir=\"auto\">韓國語 테스트</p>"},
        {"a Chinese heading", "## 结果", "<h2 dir=\"auto\" lang=\"zh\">结果</h2>"},
        {"list items each their own", "- 日本語です\n- English", "<ul dir=\"auto\"><li lang=\"ja\">日本語です</li><li>English</li></ul>"},
        {"table cells", "| a | 中文 |\n|---|---|\n| 1 | 2 |",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th lang=\"zh\">中文</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr></tbody></table></div>"},
        {"code stays as it is", "```\n日本語\n```", "<pre><code>日本語\n</code></pre>"},
        // A block's language is that of all its text, its nested blocks' included.
        {"an item takes its nested item's kana", "- English\n  - 日本語です",
         "<ul dir=\"auto\"><li lang=\"ja\">English<ul dir=\"auto\"><li lang=\"ja\">日本語です</li></ul></li></ul>"},
        {"an item takes its nested item's Hangul", "- 中文\n  - 한국어",
         "<ul dir=\"auto\"><li>中文<ul dir=\"auto\"><li>한국어</li></ul></li></ul>"},
        {"nested three deep", "- ひらがな\n  - 中文\n    - English",
         "<ul dir=\"auto\"><li lang=\"ja\">ひらがな<ul dir=\"auto\"><li lang=\"zh\">中文<ul dir=\"auto\"><li>English</li></ul></li></ul></li></ul>"},
        {"paragraphs of a loose item", "- 中文\n\n  テスト\n- x",
         "<ul dir=\"auto\"><li lang=\"ja\"><p dir=\"auto\" lang=\"zh\">中文</p>\n<p dir=\"auto\" lang=\"ja\">テスト</p></li>"
         "<li><p dir=\"auto\">x</p></li></ul>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(md(c.markdown), c.html);
    }
}

TEST(AnswerMarkdownTest, BlocksAsAgentsWriteThem) {
    // One blank line between or inside items makes the whole list loose: in the case with a second
    // paragraph, b gets a paragraph of its own although no blank line touches it. A start
    // attribute is written when the first number is not 1, so the list from 3 has one and the list
    // from 1 does not. A fence closes only at its own character and at least its own length: three
    // tildes stay open across three backticks and close at four tildes.
    const Case cases[] = {
        {"empty text renders nothing", "", ""},
        {"blank lines only render nothing", "\n  \n\t\n", ""},
        {"blocks are joined by line breaks", "a\n\nb", "<p dir=\"auto\">a</p>\n<p dir=\"auto\">b</p>"},
        {"CR LF and lone CR are line breaks", "a\r\nb\rc", "<p dir=\"auto\">a\nb\nc</p>"},
        {"a fence inside a numbered step stays a code block",
         "1. Run:\n\n   ```sh\n   make test\n   ```\n2. Done",
         "<ol dir=\"auto\"><li><p dir=\"auto\">Run:</p>\n<pre><code>make test\n</code></pre></li><li><p dir=\"auto\">Done</p></li></ol>"},
        {"four backticks hold three", "````\n```\ninner\n```\n````", "<pre><code>```\ninner\n```\n</code></pre>"},
        {"the language name gives no class", "```swift\nx < 1\n```", "<pre><code>x &lt; 1\n</code></pre>"},
        {"a tilde fence closes at a tilde line at least as long", "~~~\na\n```\n~~~~\nb",
         "<pre><code>a\n```\n</code></pre>\n<p dir=\"auto\">b</p>"},
        {"ordered lists keep their start", "3. c\n4. d", "<ol dir=\"auto\" start=\"3\"><li>c</li><li>d</li></ol>"},
        {"a second paragraph stays in the item", "- a\n\n  more\n- b",
         "<ul dir=\"auto\"><li><p dir=\"auto\">a</p>\n<p dir=\"auto\">more</p></li><li><p dir=\"auto\">b</p></li></ul>"},
        {"tasks get their glyphs", "- [ ] a\n- [x] b",
         "<ul dir=\"auto\"><li>\xE2\x98\x90 a</li><li>\xE2\x98\x91 b</li></ul>"},
        {"a loose task item puts its glyph in its paragraph", "- [ ] a\n\n- [X] b",
         "<ul dir=\"auto\"><li><p dir=\"auto\">\xE2\x98\x90 a</p></li><li><p dir=\"auto\">\xE2\x98\x91 b</p></li></ul>"},
        {"nested lists", "- a\n  - b\n- c", "<ul dir=\"auto\"><li>a<ul dir=\"auto\"><li>b</li></ul></li><li>c</li></ul>"},
        {"quotes hold lists and code", "> - a\n>\n> ```\n> x\n> ```",
         "<blockquote><ul dir=\"auto\"><li>a</li></ul>\n<pre><code>x\n</code></pre></blockquote>"},
        {"setext and ATX headings", "Title\n=====\n## C#", "<h1 dir=\"auto\">Title</h1>\n<h2 dir=\"auto\">C#</h2>"},
        {"rules", "---\n***\n_ _ _", "<hr>\n<hr>\n<hr>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

// A line that begins with the flow marker cuts the paragraph around it. The four-line case gives
// four paragraphs, where ordinary lines would have been joined into one with line breaks between
// them. The marker stays in the text and the rest of the line is still parsed for inline markup,
// so a change that lifts these lines out before parsing must keep both, and must leave fenced code
// alone.
TEST(AnswerMarkdownTest, FlowLines) {
    const Case cases[] = {
        {"keeps its marker", "[flow] reading files", "<p dir=\"auto\" class=\"flow\">[flow] reading files</p>"},
        {"each line is its own paragraph", "a\n[flow] x\n[flow] y\nb",
         "<p dir=\"auto\">a</p>\n<p dir=\"auto\" class=\"flow\">[flow] x</p>\n<p dir=\"auto\" class=\"flow\">[flow] y</p>\n<p dir=\"auto\">b</p>"},
        {"inline rules apply", "[flow] **x**", "<p dir=\"auto\" class=\"flow\">[flow] <strong>x</strong></p>"},
        {"only at the start of a line", "a [flow] b", "<p dir=\"auto\">a [flow] b</p>"},
        {"not inside code", "```\n[flow] x\n```", "<pre><code>[flow] x\n</code></pre>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Tables) {
    // The header row fixes the number of columns: with two headers, a row of one cell gains an
    // empty second cell and a row of three loses its third. The body element is written even when
    // no row follows, so the closing markup is the same for each table. Inline markup is read
    // inside cells, and raw tags there are escaped as they are elsewhere.
    const Case cases[] = {
        {"wrapped, alignment ignored", "a | b\n:--- | ---:\n1 | 2",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr></tbody></table></div>"},
        {"short rows padded, long rows cut", "| a | b |\n|---|---|\n| 1 |\n| 1 | 2 | 3 |",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td></td></tr><tr><td>1</td><td>2</td></tr></tbody></table></div>"},
        {"a table without rows still has its body", "| a | b |\n|---|---|",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "</tbody></table></div>"},
        {"escaped pipe is a literal pipe", "a | b\n---|---\nx \\| y | z",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>x | y</td><td>z</td></tr></tbody></table></div>"},
        {"inline markup and escaping in cells", "`<b>` | **x**\n---|---\n<i> | y",
         "<div class=\"tw\"><table><thead><tr><th><code>&lt;b&gt;</code></th><th><strong>x</strong></th></tr>"
         "</thead><tbody><tr><td>&lt;i&gt;</td><td>y</td></tr></tbody></table></div>"},
        {"no separator, no table", "a | b\nc | d", "<p dir=\"auto\">a | b\nc | d</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

// Tables as GitHub reads them: the cells keep their columns whatever a row holds.
TEST(AnswerMarkdownTest, TablesKeepTheirColumns) {
    // Shared opening of the three-column cases, up to and including the start of the body; a case
    // adds its rows and then the closing string below.
    const std::string head3 = "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th><th>c</th></tr></thead><tbody>";
    // Closes the body, the table and the wrapping div together. Since runCases compares whole
    // fragments, a table left open or text that slipped in before the closing tags fails the case.
    const std::string end = "</tbody></table></div>";
    // The delimiter row must have as many cells as the header: three headers over two delimiter
    // cells leave all three lines as one paragraph. Two pipes in a row hold an empty cell, so d,
    // nothing and e land in columns one, two and three. An escaped pipe does not split the row
    // even within a code span, and its backslash goes although code spans otherwise keep
    // backslashes.
    const Case cases[] = {
        {"an empty cell keeps the next one in its column", "| a | b | c |\n|---|---|---|\n| d || e |",
         head3 + "<tr><td>d</td><td></td><td>e</td></tr>" + end},
        {"a delimiter row with fewer cells than the header is no table",
         "| a | b | c |\n|---|---|\n| lost | x | y |", "<p dir=\"auto\">| a | b | c |\n|---|---|\n| lost | x | y |</p>"},
        {"an escaped pipe in a code span loses its backslash", "| cmd |\n|---|\n| `ls \\| wc -l` |",
         "<div class=\"tw\"><table><thead><tr><th>cmd</th></tr></thead><tbody>"
         "<tr><td><code>ls | wc -l</code></td></tr>" + end},
        {"a table right after paragraph lines", "Results:\nbelow\n| a | b |\n|---|---|\n| 1 | 2 |",
         "<p dir=\"auto\">Results:\nbelow</p>\n<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr>" + end},
        {"a one-column table", "| only |\n|---|\n| x |",
         "<div class=\"tw\"><table><thead><tr><th>only</th></tr></thead><tbody><tr><td>x</td></tr>" + end},
        {"delimiter cells of one and two dashes", "a | b\n-|--\n1 | 2",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr>" + end},
        {"the table ends at a line without a pipe", "| a |\n|---|\n| 1 |\nafter",
         "<div class=\"tw\"><table><thead><tr><th>a</th></tr></thead><tbody><tr><td>1</td></tr>"
         "<tr><td>after</td></tr>" + end},
        {"the table ends at a blank line", "| a |\n|---|\n| 1 |\n\nafter",
         "<div class=\"tw\"><table><thead><tr><th>a</th></tr></thead><tbody><tr><td>1</td></tr>" + end +
             "\n<p dir=\"auto\">after</p>"},
        {"task glyphs and tables side by side", "- [ ] a\n\n| t |\n|---|",
         "<ul dir=\"auto\"><li>\xE2\x98\x90 a</li></ul>\n<div class=\"tw\"><table><thead><tr><th>t</th></tr></thead><tbody>" + end},
    };
    runCases(std::begin(cases), std::end(cases));
}

// The parser's time per table row grows with the square of its cells: a line wider than any
// table a card can show turns the answer's tables into text.
TEST(AnswerMarkdownTest, ALineWiderThanAnyTableTurnsTablesIntoText) {
    // Built as 129 pipes, one more than the widest line that still allows tables. The wide line
    // stands below a valid table, and the expected text shows that the header and delimiter lines
    // above it turn into paragraph text as well, not just the wide row.
    std::string pipes;
    for (int k = 0; k < 129; ++k) pipes += "|";
    EXPECT_EQ(md("| a |\n|---|\n" + pipes), "<p dir=\"auto\">| a |\n|---|\n" + pipes + "</p>");
    // Dropping one pipe leaves 128, which is still within the bound, so the two checks pin the
    // limit from both sides. The row has far more cells than the single header, so it is cut to
    // one empty cell.
    EXPECT_EQ(md("| a |\n|---|\n" + pipes.substr(1)),
              "<div class=\"tw\"><table><thead><tr><th>a</th></tr></thead><tbody><tr><td></td></tr></tbody></table></div>");
}

// Tests the marker reader by itself, apart from render. It has to tell items from lines that
// merely begin like one: three spaced dashes are a rule, while three spaced pluses are an item
// whose text is the other two, since Markdown has no rule made of pluses.
TEST(AnswerMarkdownTest, ListMarkerReadsItemsAndRejectsRules) {
    // indent counts columns, not bytes: the one-byte tab gives 4. text is what follows the marker
    // and its space. Where item is false, the remaining fields are fillers that the loop does not
    // compare.
    struct MarkerCase {
        const char* name;
        const char* line;
        bool item;
        int indent;
        bool ordered;
        const char* text;
    };
    const MarkerCase cases[] = {
        {"dash", "- a", true, 0, false, "a"},
        {"indented star", "   * b", true, 3, false, "b"},
        {"tab indent", "\t+ c", true, 4, false, "c"},
        {"three digits", "123) d", true, 0, true, "d"},
        {"dash rule", "- - -", false, 0, false, ""},
        {"plus run is an item", "+ + +", true, 0, false, "+ +"},
        {"lone dash", "-", false, 0, false, ""},
        {"no delimiter", "12 a", false, 0, false, ""},
        {"no space", "1.a", false, 0, false, ""},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto marker = AnswerMarkdown::listMarker(c.line);
        // ASSERT rather than EXPECT: on a mismatch the test ends here, so a line wrongly taken for
        // an item is not also compared with the filler values of its case.
        ASSERT_EQ(marker.has_value(), c.item);
        // A line correctly rejected has no marker to look into; dereferencing the empty result
        // below would be undefined.
        if (!marker) continue;
        EXPECT_EQ(marker->indent, c.indent);
        EXPECT_EQ(marker->ordered, c.ordered);
        EXPECT_EQ(marker->text, c.text);
    }
}

// Pins the order in which inline rules win. Code spans come before emphasis, so stars between
// backticks are shown as they are, yet addresses inside a code span are still linked. Character
// references are decoded first and escaped on output: the reference for a less-than sign comes out
// as the same reference, while the one for hex 41 comes out as a plain A. Two spaces before a line
// end give a break tag and keep the line feed.
TEST(AnswerMarkdownTest, InlineMarkup) {
    const Case cases[] = {
        {"code span escaped", "`a<b`", "<p dir=\"auto\"><code>a&lt;b</code></p>"},
        {"code span content untouched by emphasis", "`**a**` **b**", "<p dir=\"auto\"><code>**a**</code> <strong>b</strong></p>"},
        {"an unmatched backtick stays", "a ` b", "<p dir=\"auto\">a ` b</p>"},
        {"addresses in code are linked", "`https://example.com/x`",
         "<p dir=\"auto\"><code><a href=\"https://example.com/x\">https://example.com/x</a></code></p>"},
        {"strong, emphasis, strike", "**a** *b* ~~c~~", "<p dir=\"auto\"><strong>a</strong> <em>b</em> <del>c</del></p>"},
        {"three stars nest properly", "***a***", "<p dir=\"auto\"><em><strong>a</strong></em></p>"},
        {"star between digits stays", "2*3*4", "<p dir=\"auto\">2<em>3</em>4</p>"},
        {"single underscores inside words stay", "snake_case_name", "<p dir=\"auto\">snake_case_name</p>"},
        {"backslash escapes lose their backslash", "\\*not\\* \\_x\\_", "<p dir=\"auto\">*not* _x_</p>"},
        {"korean words", "**굵게** 보통", "<p dir=\"auto\"><strong>굵게</strong> 보통</p>"},
        {"entities are decoded and escaped again", "&copy; &lt;b&gt; &#x41;", "<p dir=\"auto\">\xC2\xA9 &lt;b&gt; A</p>"},
        {"hard line break", "a  \nb", "<p dir=\"auto\">a<br>\nb</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

// Explicit links become anchors here for http, https and mailto in upper or lower case; the
// relative file, the javascript address and the card's own path scheme leave just their label. The
// last one matters because render itself writes that scheme for local paths: an answer must not be
// able to write such a target as a Markdown link.
TEST(AnswerMarkdownTest, Links) {
    // Characters that could end the attribute or confuse the target are percent-encoded: a double
    // quote becomes %22 and square brackets become %5B and %5D, while balanced parentheses stay.
    // Anchors do not nest: an address inside a label stays text, and a link inside a label wins
    // over the outer brackets. Bare addresses drop their tail: in the case with q=a, the part from
    // the ampersand to the semicolon looks like a character reference and is left outside the
    // link.
    const Case cases[] = {
        {"https link", "[doc](https://example.com/a)", "<p dir=\"auto\"><a href=\"https://example.com/a\">doc</a></p>"},
        {"http link", "[d](http://x.org)", "<p dir=\"auto\"><a href=\"http://x.org\">d</a></p>"},
        {"mail link", "[me](mailto:a@b.c)", "<p dir=\"auto\"><a href=\"mailto:a@b.c\">me</a></p>"},
        {"scheme in any case", "[d](HTTPS://x.org)", "<p dir=\"auto\"><a href=\"HTTPS://x.org\">d</a></p>"},
        {"parentheses in the address", "[Foo](https://en.wiki.org/wiki/Foo_(bar))",
         "<p dir=\"auto\"><a href=\"https://en.wiki.org/wiki/Foo_(bar)\">Foo</a></p>"},
        {"a title becomes the tool tip", "[a](https://x.org \"the title\")",
         "<p dir=\"auto\"><a href=\"https://x.org\" title=\"the title\">a</a></p>"},
        {"reference links", "[doc][1]\n\n[1]: https://x.org/d \"T\"",
         "<p dir=\"auto\"><a href=\"https://x.org/d\" title=\"T\">doc</a></p>"},
        {"angle-bracket autolink loses its brackets", "<https://q.com/a>",
         "<p dir=\"auto\"><a href=\"https://q.com/a\">https://q.com/a</a></p>"},
        {"www and mail addresses", "www.x.com a@b.com",
         "<p dir=\"auto\"><a href=\"http://www.x.com\">www.x.com</a> <a href=\"mailto:a@b.com\">a@b.com</a></p>"},
        {"an address ends before an entity-like tail", "www.x.com/s?q=a&hl;",
         "<p dir=\"auto\"><a href=\"http://www.x.com/s?q=a\">www.x.com/s?q=a</a>&amp;hl;</p>"},
        {"a mail address ends before a full stop", "Write to a.w+x@b-c.org.",
         "<p dir=\"auto\">Write to <a href=\"mailto:a.w+x@b-c.org\">a.w+x@b-c.org</a>.</p>"},
        {"no mail address without a dotted domain", "n@. b @a x@y x@y.z_", "<p dir=\"auto\">n@. b @a x@y x@y.z_</p>"},
        {"an address holding an at sign stays one link", "https://e.com/u@x.org",
         "<p dir=\"auto\"><a href=\"https://e.com/u@x.org\">https://e.com/u@x.org</a></p>"},
        {"relative file keeps the label", "[notes](notes.md)", "<p dir=\"auto\">notes</p>"},
        {"javascript keeps the label", "[x](javascript:alert(1))", "<p dir=\"auto\">x</p>"},
        {"own scheme in Markdown keeps the label", "[f](velmora-path:/tmp/a)", "<p dir=\"auto\">f</p>"},
        {"image shows its alt text", "![diagram](img.png)", "<p dir=\"auto\">diagram</p>"},
        {"image alt text without markup", "![a *b*](https://x.org/i.png)", "<p dir=\"auto\">a b</p>"},
        {"emphasis in the label", "[**b**](https://e.com)", "<p dir=\"auto\"><a href=\"https://e.com\"><strong>b</strong></a></p>"},
        {"emphasis never enters the address", "[x](https://e.com/a__b__c)",
         "<p dir=\"auto\"><a href=\"https://e.com/a__b__c\">x</a></p>"},
        {"a quote cannot leave the attribute", "[x](<https://e.com/\"onmouseover=alert(1)>)",
         "<p dir=\"auto\"><a href=\"https://e.com/%22onmouseover=alert(1)\">x</a></p>"},
        {"a link inside an address is part of the address", "[doc](https://e[x](y)z)",
         "<p dir=\"auto\"><a href=\"https://e%5Bx%5D(y)z\">doc</a></p>"},
        {"a link inside a label leaves the outer brackets as text", "[a [b](https://c.d) ](q)",
         "<p dir=\"auto\">[a <a href=\"https://c.d\">b</a> ](q)</p>"},
        {"the literal rules' broken case", "[a](https://x.com/[b](c))",
         "<p dir=\"auto\"><a href=\"https://x.com/%5Bb%5D(c)\">a</a></p>"},
        {"a tilde inside a destination is part of it", "[js](ja~/no) a [js](ja~/n", "<p dir=\"auto\">js a [js](ja~/n</p>"},
        {"no anchor inside an anchor", "[see https://in.side/x](https://out.side)",
         "<p dir=\"auto\"><a href=\"https://out.side\">see https://in.side/x</a></p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

// An override or zero-width character can make a link's text read as something other than its
// target: after U+202E, the letters fdp.exe are displayed as exe.pdf. The text of an anchor
// therefore loses such characters, while ordinary text outside links keeps them.
TEST(AnswerMarkdownTest, InvisibleFormatCharactersLeaveLinkTexts) {
    const std::string rlo = "\xE2\x80\xAE";  // U+202E
    const std::string isolate = "\xE2\x81\xA6";  // U+2066
    const std::string zeroWidth = "\xE2\x80\x8B";  // U+200B
    const std::string bom = "\xEF\xBB\xBF";  // U+FEFF
    // The name is stored with the override in it, as it would stand on disk. The look-up compares
    // whole strings, so the cleaned text shown in the link would not match this entry.
    const std::set<std::string> existing = {"/tmp/" + rlo + "fdp.exe"};
    const CardLinks::PathExists exists = [&existing](const std::string& path) { return existing.count(path) > 0; };
    // Targets are treated by kind. A bare web address ends at the invisible character, and the
    // character with the rest follows as text. A bare path keeps it in the target as %E2%80%8B and
    // loses it only in the shown text, because removing it from the target would name a different
    // file.
    const Case cases[] = {
        {"Markdown link label", "[" + rlo + "txt.exe](https://x.org)", "<p dir=\"auto\"><a href=\"https://x.org\">txt.exe</a></p>"},
        {"isolates too", "[a" + isolate + "b](https://x.org)", "<p dir=\"auto\"><a href=\"https://x.org\">ab</a></p>"},
        {"a zero-width space cannot hide part of a name", "[goo" + zeroWidth + "gle.com](https://evil.com)",
         "<p dir=\"auto\"><a href=\"https://evil.com\">google.com</a></p>"},
        {"nor a byte-order mark or a soft hyphen", "[a" + bom + "b\xC2\xAD" "c](https://x.org)",
         "<p dir=\"auto\"><a href=\"https://x.org\">abc</a></p>"},
        {"in a code span inside the label too", "[`a" + zeroWidth + "b`](https://x.org)",
         "<p dir=\"auto\"><a href=\"https://x.org\"><code>ab</code></a></p>"},
        {"a bare address ends at one", "https://x.org/a" + zeroWidth + "b",
         "<p dir=\"auto\"><a href=\"https://x.org/a\">https://x.org/a</a>" + zeroWidth + "b</p>"},
        {"a bare path's text loses it, its target keeps it", "/tmp/a" + zeroWidth + "b",
         "<p dir=\"auto\"><a href=\"velmora-path:/tmp/a%E2%80%8Bb\">/tmp/ab</a></p>"},
        {"outside links the text is kept", "a" + rlo + "b" + zeroWidth + "c", "<p dir=\"auto\">a" + rlo + "b" + zeroWidth + "c</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
    // Rendered apart from the table because runCases always uses the look-up that finds nothing.
    // The target must keep the override as %E2%80%AE so that it still names the file in the set,
    // while the shown text is the plain fdp.exe.
    EXPECT_EQ(AnswerMarkdown::render("/tmp/" + rlo + "fdp.exe", exists),
              "<p dir=\"auto\"><a href=\"velmora-path:/tmp/%E2%80%AEfdp.exe\">/tmp/fdp.exe</a></p>");
}

// Korean particles are written directly after a word, so the spelling alone does not tell whether
// trailing syllables belong to a path. These cases cover both answers of the look-up, and the
// fallback when it finds nothing.
TEST(AnswerMarkdownTest, BareAddressesAndPaths) {
    // One name ends before a particle and the other ends in Korean letters. For the build.log case
    // the text with its particle is not in the set but the shorter name is, so the link stops at
    // .log; the folder is in the set as a whole, so all its syllables stay in the link.
    std::set<std::string> existing = {"/tmp/build.log", "/Users/me/프로젝트"};
    const CardLinks::PathExists exists = [&existing](const std::string& path) { return existing.count(path) > 0; };
    struct LinkCase {
        const char* name;
        const char* input;
        const char* expected;
    };
    // The nope.txt path is in no form in the set, and the particle is still left out of the link.
    // Addresses without a scheme get one in the target only: localhost:3000 is shown as written
    // and opens with http. An ampersand in a path is escaped for HTML but not percent-encoded, so
    // the browser reads back the original character. The path under /usr and a bare home folder
    // stay text.
    const LinkCase cases[] = {
        {"address with a full stop and balanced parentheses", "see https://en.wiki.org/a_(b).",
         "<p dir=\"auto\">see <a href=\"https://en.wiki.org/a_(b)\">https://en.wiki.org/a_(b)</a>.</p>"},
        {"address inside parentheses", "(https://e.com/x)", "<p dir=\"auto\">(<a href=\"https://e.com/x\">https://e.com/x</a>)</p>"},
        {"local server gets http", "서버: localhost:3000", "<p dir=\"auto\">서버: <a href=\"http://localhost:3000\">localhost:3000</a></p>"},
        {"address after @ is not linked", "a@https://e.com/x", "<p dir=\"auto\">a@https://e.com/x</p>"},
        {"address between escaped quotes", "\"https://e.com/q\"",
         "<p dir=\"auto\">&quot;<a href=\"https://e.com/q\">https://e.com/q</a>&quot;</p>"},
        {"emphasis marks around an address", "**https://e.com/a_b_c**",
         "<p dir=\"auto\"><strong><a href=\"https://e.com/a_b_c\">https://e.com/a_b_c</a></strong></p>"},
        {"path with a Korean particle", "/tmp/build.log에서 확인",
         "<p dir=\"auto\"><a href=\"velmora-path:/tmp/build.log\">/tmp/build.log</a>에서 확인</p>"},
        {"missing path still linked without the particle", "/tmp/nope.txt를",
         "<p dir=\"auto\"><a href=\"velmora-path:/tmp/nope.txt\">/tmp/nope.txt</a>를</p>"},
        {"folder ending in Korean letters linked whole", "/Users/me/프로젝트",
         "<p dir=\"auto\"><a href=\"velmora-path:/Users/me/%ED%94%84%EB%A1%9C%EC%A0%9D%ED%8A%B8\">/Users/me/프로젝트</a></p>"},
        {"not one of the top folders", "/usr/local/bin", "<p dir=\"auto\">/usr/local/bin</p>"},
        {"home alone is not linked", "~/", "<p dir=\"auto\">~/</p>"},
        {"ampersand in a path stays a character in the target", "/tmp/a&b",
         "<p dir=\"auto\"><a href=\"velmora-path:/tmp/a&amp;b\">/tmp/a&amp;b</a></p>"},
        {"an existing anchor is kept and not linked again", "[https://a.com/x](https://a.com/x)",
         "<p dir=\"auto\"><a href=\"https://a.com/x\">https://a.com/x</a></p>"},
    };
    // Same loop as runCases, written out because the cases need the look-up over the set above
    // rather than md.
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerMarkdown::render(c.input, exists), c.expected);
    }
}

// A link opens the address its text shows: letters, marks, numbers and symbols beyond ASCII stay
// in the address (percent-encoded in the target), punctuation and blanks still end it.
TEST(AnswerMarkdownTest, BareAddressesKeepTheirCharactersBeyondASCII) {
    // The shown text keeps the original bytes and only the target is encoded: the letter of bytes
    // C3 A5 stays as it is in the text and becomes %C3%A5 in the target. The host is encoded the
    // same way, as the emoji case shows. A combining mark counts as part of the address, while the
    // ideographic full stop, the curly quote and the no-break space end it and follow as text.
    // Image text is shown without anchors, so neither addresses nor paths in it are linked.
    const Case cases[] = {
        {"an accented letter in the path", "http://google.com/\xC3\xA5",
         "<p dir=\"auto\"><a href=\"http://google.com/%C3%A5\">http://google.com/\xC3\xA5</a></p>"},
        {"after www.", "www.github.com/\xC3\xA1", "<p dir=\"auto\"><a href=\"http://www.github.com/%C3%A1\">www.github.com/\xC3\xA1</a></p>"},
        {"an emoji in the host", "http://x\xF0\x9F\x8D\x84.ga/",
         "<p dir=\"auto\"><a href=\"http://x%F0%9F%8D%84.ga/\">http://x\xF0\x9F\x8D\x84.ga/</a></p>"},
        {"Korean words in the path", "https://ko.wiki.org/wiki/\xED\x95\x9C\xEA\xB8\x80 \xEB\xB3\xB4\xEA\xB8\xB0",
         "<p dir=\"auto\"><a href=\"https://ko.wiki.org/wiki/%ED%95%9C%EA%B8%80\">https://ko.wiki.org/wiki/\xED\x95\x9C\xEA\xB8\x80</a> "
         "\xEB\xB3\xB4\xEA\xB8\xB0</p>"},
        {"a combining mark stays", "https://e.com/e\xCC\x81", "<p dir=\"auto\"><a href=\"https://e.com/e%CC%81\">https://e.com/e\xCC\x81</a></p>"},
        {"trailing punctuation still ends it", "see https://e.com/\xC3\xA5.", "<p dir=\"auto\">see <a href=\"https://e.com/%C3%A5\">https://e.com/\xC3\xA5</a>.</p>"},
        {"punctuation beyond ASCII ends it", "https://e.com/a\xE3\x80\x82\xE2\x80\x9D",
         "<p dir=\"auto\"><a href=\"https://e.com/a\">https://e.com/a</a>\xE3\x80\x82\xE2\x80\x9D</p>"},
        {"a no-break space ends it", "https://e.com/a\xC2\xA0" "b", "<p dir=\"auto\"><a href=\"https://e.com/a\">https://e.com/a</a>\xC2\xA0" "b</p>"},
        {"an address in an image's text is not linked", "![see https://x.org/\xC3\xA5](i.png)", "<p dir=\"auto\">see https://x.org/\xC3\xA5</p>"},
        {"nor a path", "![/tmp/a.png](i.png)", "<p dir=\"auto\">/tmp/a.png</p>"},
        {"javascript stays text", "javascript:alert('\xC3\xA5')", "<p dir=\"auto\">javascript:alert(&#39;\xC3\xA5&#39;)</p>"},
        {"a quote cannot leave the target", "https://e.com/\xC3\xA5\"onclick=x",
         "<p dir=\"auto\"><a href=\"https://e.com/%C3%A5\">https://e.com/\xC3\xA5</a>&quot;onclick=x</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

// Raw HTML is escaped and shown, not passed through, but Markdown around inline tags still works.
// An HTML block is different: its stars stay stars, since the block is taken as source text,
// though addresses in it are linked.
TEST(AnswerMarkdownTest, RawHTMLAndBadBytesAreShownAsText) {
    // U+0001 must come out as U+FFFD whether it arrives as a byte, as a character reference or in
    // a table cell; the links in the first two cases would show a mix-up with the text around
    // them. The NUL case passes its length because a literal would otherwise end at the NUL.
    // Literals are split after some hex escapes because the escape takes every hex digit that
    // follows: 01 and then 0 would be read as the single value 10 hex. A truncated sequence of two
    // bytes gives two replacement characters.
    const Case cases[] = {
        {"tags", "<script>alert(1)</script>", "<p dir=\"auto\">&lt;script&gt;alert(1)&lt;/script&gt;</p>"},
        {"an HTML block is a paragraph of its source text", "<div>\n*x*\n</div>", "<p dir=\"auto\">&lt;div&gt;\n*x*\n&lt;/div&gt;</p>"},
        {"an address in an HTML block is still linked", "<div>\nhttps://e.com/x\n</div>",
         "<p dir=\"auto\">&lt;div&gt;\n<a href=\"https://e.com/x\">https://e.com/x</a>\n&lt;/div&gt;</p>"},
        {"inline tags around emphasis", "<b>*x*</b>", "<p dir=\"auto\">&lt;b&gt;<em>x</em>&lt;/b&gt;</p>"},
        {"attribute quotes", "<a href='x'>", "<p dir=\"auto\">&lt;a href=&#39;x&#39;&gt;</p>"},
        {"ampersand", "a & b", "<p dir=\"auto\">a &amp; b</p>"},
        {"placeholder mark cannot inject a token", "https://e.com/x \x01" "0\x01",
         "<p dir=\"auto\"><a href=\"https://e.com/x\">https://e.com/x</a> \xEF\xBF\xBD" "0\xEF\xBF\xBD</p>"},
        {"placeholder mark from a character reference", "/tmp/x &#1;0&#1;",
         "<p dir=\"auto\"><a href=\"velmora-path:/tmp/x\">/tmp/x</a> \xEF\xBF\xBD" "0\xEF\xBF\xBD</p>"},
        {"placeholder mark in a table cell", "a|b\n---|---\n\x01" "0\x01|x",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>\xEF\xBF\xBD" "0\xEF\xBF\xBD</td><td>x</td></tr></tbody></table></div>"},
        {"NUL", std::string("a\0b", 3), "<p dir=\"auto\">a\xEF\xBF\xBD" "b</p>"},
        {"NUL by reference", "a&#0;b", "<p dir=\"auto\">a\xEF\xBF\xBD" "b</p>"},
        {"malformed UTF-8 becomes U+FFFD", "a\xC3(\xFF", "<p dir=\"auto\">a\xEF\xBF\xBD(\xEF\xBF\xBD</p>"},
        {"truncated sequence at the end", "x\xE2\x82", "<p dir=\"auto\">x\xEF\xBF\xBD\xEF\xBF\xBD</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
    // Called directly to pin both kinds of quote: escaped single and double quotes keep the result
    // from ending an attribute value whichever quote surrounds it.
    EXPECT_EQ(AnswerMarkdown::escape("<a href='x'>"), "&lt;a href=&#39;x&#39;&gt;");
    EXPECT_EQ(AnswerMarkdown::escape("\"q\""), "&quot;q&quot;");
}

// A headline is plain text, not HTML: markup is dropped, links shrink to their labels, and nothing
// is wrapped in tags. A heading wins even when it stands after other lines; otherwise the first
// line that has text is used, passing over blank lines and fence lines.
TEST(AnswerMarkdownTest, Headline) {
    struct HeadlineCase {
        const char* name;
        const char* input;
        // Counted in graphemes, with the ellipsis on top of it: ten letters with a limit of 4 give
        // four letters and the ellipsis, while exactly four letters come back unchanged. Four
        // Korean syllables take twelve bytes, yet a limit of 2 keeps two whole syllables.
        int limit;
        const char* expected;
    };
    const HeadlineCase cases[] = {
        {"a heading anywhere wins", "plain first\nsecond\n## ab", 120, "ab"},
        {"else the first line", "\n  First **bold** line\nnext", 120, "First bold line"},
        {"code fence lines are skipped", "```js\ncode", 120, "code"},
        {"list item text", "- item `x`", 120, "item x"},
        {"links become labels", "see [the doc](https://x.y/z) now", 120, "see the doc now"},
        {"strike and underscores go", "~~old~~ __new__", 120, "old new"},
        {"cut after exactly the limit", "abcdefghij", 4, "abcd\xE2\x80\xA6"},
        {"at the limit nothing is cut", "abcd", 4, "abcd"},
        {"graphemes count, not bytes", "가나다라", 2, "가나\xE2\x80\xA6"},
        {"empty text", "", 32, ""},
        {"only a fence", "```", 32, ""},
    };
    for (const HeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerMarkdown::headline(c.input, c.limit), c.expected);
    }
    // A line that begins with the voice marker is passed over, so a text with nothing else gives
    // an empty headline and callers have to cope with that. The next line takes its place when
    // there is one. Inside a fence the marker has no meaning and the line is used as it stands.
    EXPECT_EQ(AnswerMarkdown::headline("[voice] spoken line", 32), "");
    EXPECT_EQ(AnswerMarkdown::headline("[voice] spoken\nTitle line", 32), "Title line");
    EXPECT_EQ(AnswerMarkdown::headline("```\n[voice] in a fence\n```", 32), "[voice] in a fence");
}

// Bad input must come back as a fragment, without a crash and in linear time: a quadratic path
// would turn each of these into a time-out.
// Ten thousand nested levels take 100 MB of indentation; under AddressSanitizer, which checks
// every access, the two largest inputs shrink so the run stays within minutes.
#if defined(QOR_ADDRESS_SANITIZER)
constexpr std::size_t kNestedLevels = 1000;
// The answer test needs no exact size, only text large enough for repeated constructs; a smaller
// value shortens the run without changing what is checked.
constexpr std::size_t kLargeAnswerBytes = 200u * 1024;
#else
// Level k is indented by 2k spaces, so the input grows with the square of this value: 10000 levels
// write 10000 x 9999 = 99,990,000 spaces, while the 1000 used under the sanitizer write about one
// million. Either value must stay well above the number of levels that can nest, or the depth
// check in the test below would no longer reach the bound.
constexpr std::size_t kNestedLevels = 10000;
constexpr std::size_t kLargeAnswerBytes = 10u * 1024 * 1024;
#endif
TEST(AnswerMarkdownBadInputTest, TenThousandNestedListLevels) {
    std::string text;
    // Each marker stands two columns further right than the one before, exactly where the text of
    // the item above begins, so each line opens a list inside the previous item until the column
    // bound is passed.
    for (std::size_t level = 0; level < kNestedLevels; ++level) text += std::string(level * 2, ' ') + "- x\n";
    std::string html;
    html = md(text);
    std::size_t opened = 0;
    // Each nested list opens one such tag, so the count is the depth reached. With the bound at
    // column 128, the markers at columns 0, 2, 4 and so on to 128 count: 128 / 2 + 1 = 65 lists,
    // however many levels the input has.
    for (auto at = html.find("<ul dir=\"auto\">"); at != std::string::npos; at = html.find("<ul dir=\"auto\">", at + 1)) ++opened;
    // Items nest as deep as their markers stand up to column 128; deeper ones are text.
    EXPECT_EQ(opened, MarkdownGuards::kMaxListMarkerColumn / 2 + 1);
    // The last ten characters are the closing tags of the outermost item and list, which shows
    // that the lists were closed after the long run of text lines. For a fragment shorter than ten
    // characters the subtraction would wrap and substr would throw, failing the test.
    EXPECT_EQ(html.substr(html.size() - 10), "</li></ul>");
}

// Only the presence of output is checked, because the point is that both entry points return at
// all: growth with the square of the input would show as a run that takes far too long. Headline
// is included since it has to get through the same text.
TEST(AnswerMarkdownBadInputTest, DeepQuotesAndLongMarkerRunsStayLinear) {
    const std::string quotes(200000, '>');
    const std::string brackets(200000, '[');
    // Each pair of stars follows a space or the start and touches a letter, so it can open strong
    // text but not close it. The parser is left with 50,000 openers and no match for them.
    const std::string starsAndSpaces = [] {
        std::string s;
        for (int k = 0; k < 50000; ++k) s += "**a ";
        return s;
    }();
    // The single closing bracket comes after 50,000 openers, and the destination behind it has no
    // closing parenthesis, so no link is completed. This aims at a search that would walk back
    // over the openers or forward to the end again and again.
    const std::string linkOpeners = [] {
        std::string s;
        for (int k = 0; k < 50000; ++k) s += "[a";
        return s + "](b";
    }();
    // Pointers keep the loop from copying the inputs, as a list of strings would; the strings live
    // until the end of the test.
    for (const std::string* text : {&quotes, &brackets, &starsAndSpaces, &linkOpeners}) {
        EXPECT_FALSE(md(*text).empty());
        EXPECT_FALSE(AnswerMarkdown::headline(*text, 120).empty());
    }
}

TEST(AnswerMarkdownBadInputTest, TenMegabyteAnswerAndUnclosedFence) {
    std::string text;
    // The size is tested before each append, so the text ends at or just past the wanted size and
    // always on a whole unit. Each unit mixes a heading, strong text, a code span, an address,
    // list items and table lines, so that the different rules all have work throughout the answer.
    while (text.size() < kLargeAnswerBytes) {
        text += "## Step\nSome **bold** text with `code` and https://example.com/x.\n- item\n  - nested\n"
                "| a | b |\n|---|---|\n| 1 | 2 |\n";
    }
    // Appended last and left open: Markdown lets an unclosed fence run to the end of the text.
    text += "```\nnever closed\n";
    const std::string html = md(text);
    // Looks only for the final block, since comparing the whole fragment would be impractical at
    // this size. Finding it shows that the renderer got through all the units before it and closed
    // the code block by itself.
    EXPECT_NE(html.find("<pre><code>never closed\n</code></pre>"), std::string::npos);
}

}  // namespace
}  // namespace qor
