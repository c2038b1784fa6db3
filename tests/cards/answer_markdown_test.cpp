#include "cards/answer_markdown.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qor {
namespace {

// No local path exists unless a case says so, so the cases do not depend on the machine.
const CardLinks::PathExists kNothingExists = [](const std::string&) { return false; };

std::string md(std::string_view text) { return AnswerMarkdown::render(text, kNothingExists); }

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

void runCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(md(c->input), c->expected);
    }
}

TEST(AnswerMarkdownTest, ParagraphsAndLineBreaks) {
    const Case cases[] = {
        {"empty text renders nothing", "", ""},
        {"blank lines only render nothing", "\n  \n\t\n", ""},
        {"two lines form one paragraph", "a\nb", "<p>a<br>b</p>"},
        {"a blank line separates paragraphs", "a\n\nb", "<p>a</p>\n<p>b</p>"},
        {"lines are trimmed", "  a  \n\tb\t", "<p>a<br>b</p>"},
        {"CR LF and lone CR are line breaks", "a\r\nb\rc", "<p>a<br>b<br>c</p>"},
        {"a trailing line break adds nothing", "a\n", "<p>a</p>"},
        {"no-break spaces are trimmed", "\xC2\xA0" "a\xE3\x80\x80", "<p>a</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Headings) {
    const Case cases[] = {
        {"level two", "## ab", "<h2>ab</h2>"},
        {"trailing hashes go, even without a space", "## C#", "<h2>C</h2>"},
        {"closing hashes and blanks", "### a ## ", "<h3>a</h3>"},
        {"six hashes", "###### x", "<h6>x</h6>"},
        {"no space after the hashes", "#ab", "<p>#ab</p>"},
        {"seven hashes", "####### ab", "<p>####### ab</p>"},
        {"a lone hash", "#", "<p>#</p>"},
        {"inline markup inside", "# **a** `b`", "<h1><strong>a</strong> <code>b</code></h1>"},
        {"a heading ends a paragraph", "a\n# b\nc", "<p>a</p>\n<h1>b</h1>\n<p>c</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, FencedCode) {
    const Case cases[] = {
        {"language name ignored, content escaped", "```swift\nx < 1\n```", "<pre><code>x &lt; 1</code></pre>"},
        {"raw lines keep indentation", "```\n  a\n\tb\n```", "<pre><code>  a\n\tb</code></pre>"},
        {"tilde fence", "~~~\n**a**\n~~~", "<pre><code>**a**</code></pre>"},
        {"unclosed fence takes every later line", "```\na\n\n# b", "<pre><code>a\n\n# b</code></pre>"},
        {"a backtick fence is not closed by tildes", "```\na\n~~~\nb\n```\nc",
         "<pre><code>a\n~~~\nb</code></pre>\n<p>c</p>"},
        {"closing line may carry text", "```\na\n```  trailing\nb", "<pre><code>a</code></pre>\n<p>b</p>"},
        {"empty block", "```\n```", "<pre><code></code></pre>"},
        {"no links or emphasis inside", "```\nhttps://example.com/a **b**\n```",
         "<pre><code>https://example.com/a **b**</code></pre>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Rules) {
    const Case cases[] = {
        {"dashes", "---", "<hr>"},
        {"stars", "***", "<hr>"},
        {"spaced dashes", "- - -", "<hr>"},
        {"spaced underscores", "_ _ _", "<hr>"},
        {"long run", "__________", "<hr>"},
        {"two dashes are text", "--", "<p>--</p>"},
        {"mixed marks are text", "-*-", "<p>-*-</p>"},
        {"a rule ends a paragraph", "a\n***\nb", "<p>a</p>\n<hr>\n<p>b</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, FlowLines) {
    const Case cases[] = {
        {"keeps its marker", "[flow] reading files", "<p class=\"flow\">[flow] reading files</p>"},
        {"each line is its own paragraph", "a\n[flow] x\n[flow] y\nb",
         "<p>a</p>\n<p class=\"flow\">[flow] x</p>\n<p class=\"flow\">[flow] y</p>\n<p>b</p>"},
        {"inline rules apply", "[flow] **x**", "<p class=\"flow\">[flow] <strong>x</strong></p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Tables) {
    const Case cases[] = {
        {"alignment colons accepted and ignored", "a | b\n:--- | ---:\n1 | 2",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr></tbody></table></div>"},
        {"short rows padded, long rows cut", "| a | b |\n|---|---|\n| 1 |\n| 1 | 2 | 3 |",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td></td></tr><tr><td>1</td><td>2</td></tr></tbody></table></div>"},
        {"a line of dashes after a pipe line is a table, not a rule", "a | b\n---",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "</tbody></table></div>"},
        {"escaped pipe is a literal pipe", "a | b\n--|--\nx \\| y | z",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>x | y</td><td>z</td></tr></tbody></table></div>"},
        {"rows end at a line without a pipe", "a|b\n-|-\n1|2\nafter",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>1</td><td>2</td></tr></tbody></table></div>\n<p>after</p>"},
        {"inline markup and escaping in cells", "`<b>` | **x**\n---|---\n<i> | y",
         "<div class=\"tw\"><table><thead><tr><th><code>&lt;b&gt;</code></th><th><strong>x</strong></th></tr>"
         "</thead><tbody><tr><td>&lt;i&gt;</td><td>y</td></tr></tbody></table></div>"},
        {"no separator, no table", "a | b\nc | d", "<p>a | b<br>c | d</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, TableHelpers) {
    EXPECT_EQ(AnswerMarkdown::cells("| a | b |"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(AnswerMarkdown::cells("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(AnswerMarkdown::cells("| a \\|"), (std::vector<std::string>{"a |"}));
    EXPECT_EQ(AnswerMarkdown::cells("x\x01y|z"), (std::vector<std::string>{"x\x01y", "z"}));
    EXPECT_TRUE(AnswerMarkdown::isTableSeparator("|:---:|--|"));
    EXPECT_TRUE(AnswerMarkdown::isTableSeparator("---"));
    EXPECT_FALSE(AnswerMarkdown::isTableSeparator("| --- | |"));
    EXPECT_FALSE(AnswerMarkdown::isTableSeparator("|:|:|"));
    EXPECT_FALSE(AnswerMarkdown::isTableSeparator("| -a- |"));
}

TEST(AnswerMarkdownTest, Quotes) {
    const Case cases[] = {
        {"consecutive lines form one quote", "> a\n> b", "<blockquote><p>a<br>b</p></blockquote>"},
        {"nested quotes", "> > a", "<blockquote><blockquote><p>a</p></blockquote></blockquote>"},
        {"no space after the marker", ">a", "<blockquote><p>a</p></blockquote>"},
        {"a line without the marker ends it", "> a\nb", "<blockquote><p>a</p></blockquote>\n<p>b</p>"},
        {"lists and code inside", "> - a\n> ```\n> x\n> ```",
         "<blockquote><ul><li>a</li></ul>\n<pre><code>x</code></pre></blockquote>"},
        {"a blank quote line separates paragraphs", "> a\n>\n> b",
         "<blockquote><p>a</p>\n<p>b</p></blockquote>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Lists) {
    const Case cases[] = {
        {"nested by two spaces", "- a\n  - b\n- c", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"},
        {"one space is the same level", "- a\n - b\n- c", "<ul><li>a</li><li>b</li><li>c</li></ul>"},
        {"ordered, numbers dropped", "1. a\n2) b", "<ol><li>a</li><li>b</li></ol>"},
        {"ordered starts at one", "7. a", "<ol><li>a</li></ol>"},
        {"four digits are a paragraph", "1234. a", "<p>1234. a</p>"},
        {"tasks", "- [ ] a\n- [x] b\n- [X] c", "<ul><li>\xE2\x98\x90 a</li><li>\xE2\x98\x91 b</li><li>\xE2\x98\x91 c</li></ul>"},
        {"a blank line before another item keeps one list", "- a\n\n- b", "<ul><li>a</li><li>b</li></ul>"},
        {"a blank line before an indented plain line ends it", "- a\n\n  b", "<ul><li>a</li></ul>\n<p>b</p>"},
        {"continuation lines join the item", "- a\n  more", "<ul><li>a more</li></ul>"},
        {"a continuation after a nested item belongs to the outer item", "- a\n  - b\n  more\n- c",
         "<ul><li>a more<ul><li>b</li></ul></li><li>c</li></ul>"},
        {"a plain line ends the list", "- a\nb", "<ul><li>a</li></ul>\n<p>b</p>"},
        {"other kind joins the same list", "- a\n1. b", "<ul><li>a</li><li>b</li></ul>"},
        {"nested ordered inside unordered", "* a\n    1. b\n    2. c",
         "<ul><li>a<ol><li>b</li><li>c</li></ol></li></ul>"},
        {"a tab is four columns", "- a\n\t- b", "<ul><li>a<ul><li>b</li></ul></li></ul>"},
        {"three levels and back", "- a\n  - b\n    - c\n- d",
         "<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li><li>d</li></ul>"},
        {"a shallower child stays in the nested list", "- a\n      - b\n   - c",
         "<ul><li>a<ul><li>b</li><li>c</li></ul></li></ul>"},
        {"plus items", "+ a", "<ul><li>a</li></ul>"},
        {"star rule is not an item", "* * *", "<hr>"},
        {"marker without a space", "-a", "<p>-a</p>"},
        {"inline markup in items", "- **a** [x](https://e.com)", "<ul><li><strong>a</strong> <a href=\"https://e.com\">x</a></li></ul>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, ListMarkerReadsItemsAndRejectsRules) {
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
        ASSERT_EQ(marker.has_value(), c.item);
        if (!marker) continue;
        EXPECT_EQ(marker->indent, c.indent);
        EXPECT_EQ(marker->ordered, c.ordered);
        EXPECT_EQ(marker->text, c.text);
    }
}

TEST(AnswerMarkdownTest, CodeSpans) {
    const Case cases[] = {
        {"escaped inside", "`a<b`", "<p><code>a&lt;b</code></p>"},
        {"content untouched by emphasis", "`**a**` **b**", "<p><code>**a**</code> <strong>b</strong></p>"},
        {"content not trimmed", "` a `", "<p><code> a </code></p>"},
        {"an unmatched backtick stays", "a ` b", "<p>a ` b</p>"},
        {"the unmatched last one stays after a pair", "`a` b `c", "<p><code>a</code> b `c</p>"},
        {"emphasis does not span a code span", "**a `x` b**", "<p>**a <code>x</code> b**</p>"},
        {"empty span", "``", "<p><code></code></p>"},
        {"addresses in code are linked", "`https://example.com/x`",
         "<p><code><a href=\"https://example.com/x\">https://example.com/x</a></code></p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Emphasis) {
    const Case cases[] = {
        {"strong, emphasis, strike", "**a** *b* ~~c~~", "<p><strong>a</strong> <em>b</em> <del>c</del></p>"},
        {"underscore strong", "__a b__", "<p><strong>a b</strong></p>"},
        {"star between digits stays", "2*3*4", "<p>2*3*4</p>"},
        {"single underscores stay", "snake_case_name", "<p>snake_case_name</p>"},
        {"strong needs no space inside", "** a**", "<p>** a**</p>"},
        {"lazy strong", "**a** and **b**", "<p><strong>a</strong> and <strong>b</strong></p>"},
        {"stars three deep nest as the rules order them", "***a***", "<p><strong><em>a</strong></em></p>"},
        {"emphasis beside a word does not open", "a*b* c", "<p>a*b* c</p>"},
        {"unclosed strong stays", "**a", "<p>**a</p>"},
        {"korean words", "**굵게** 보통", "<p><strong>굵게</strong> 보통</p>"},
        {"strike needs non-space", "~~ a~~", "<p>~~ a~~</p>"},
        {"many unclosed openers", "** ** ** **x", "<p>** ** ** **x</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, Links) {
    const Case cases[] = {
        {"https link", "[doc](https://example.com/a)", "<p><a href=\"https://example.com/a\">doc</a></p>"},
        {"http link", "[d](http://x.org)", "<p><a href=\"http://x.org\">d</a></p>"},
        {"mail link", "[me](mailto:a@b.c)", "<p><a href=\"mailto:a@b.c\">me</a></p>"},
        {"relative file keeps the label", "[notes](notes.md)", "<p>notes</p>"},
        {"javascript keeps the label", "[x](javascript:alert(1))", "<p>x)</p>"},
        {"own scheme in Markdown keeps the label", "[f](velmora-path:/tmp/a)", "<p>f</p>"},
        {"image shows its alt text", "![diagram](img.png)", "<p>diagram</p>"},
        {"image with an empty alt", "![](img.png)", "<p></p>"},
        {"emphasis in the label", "[**b**](https://e.com)", "<p><a href=\"https://e.com\"><strong>b</strong></a></p>"},
        {"emphasis never enters the address", "[x](https://e.com/a__b__c)",
         "<p><a href=\"https://e.com/a__b__c\">x</a></p>"},
        {"a quote cannot leave the attribute", "[x](https://e.com/\"onmouseover=alert(1))",
         "<p><a href=\"https://e.com/&quot;onmouseover=alert(1\">x</a>)</p>"},
        {"space in the target is no link", "[x](https://e.com/a b)", "<p>[x](<a href=\"https://e.com/a\">https://e.com/a</a> b)</p>"},
        {"empty label is no link", "[](https://e.com)", "<p>[](<a href=\"https://e.com\">https://e.com</a>)</p>"},
        {"brackets without a target stay", "[a] [b]", "<p>[a] [b]</p>"},
        {"a bracket link inside an address cannot eat the attribute's quote", "[doc](https://e[x](y)z)",
         "<p><a href=\"https://e[x](y\">doc</a>z)</p>"},
        {"a closing tag left behind by the other-link rule stays out of bare links", "[p](q[a)b](https://x/y)",
         "<p>pb</a></p>"},
        {"a later link rule may reach into a label but keeps the anchor whole", "[a [b](https://c.d) ](q)",
         "<p><a href=\"https://c.d\">a b</a> </p>"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(AnswerMarkdownTest, BareAddressesAndPaths) {
    std::set<std::string> existing = {"/tmp/build.log", "/Users/me/프로젝트"};
    const CardLinks::PathExists exists = [&existing](const std::string& path) { return existing.count(path) > 0; };
    struct LinkCase {
        const char* name;
        const char* input;
        const char* expected;
    };
    const LinkCase cases[] = {
        {"address with a full stop and balanced parentheses", "see https://en.wiki.org/a_(b).",
         "<p>see <a href=\"https://en.wiki.org/a_(b)\">https://en.wiki.org/a_(b)</a>.</p>"},
        {"address inside parentheses", "(https://e.com/x)", "<p>(<a href=\"https://e.com/x\">https://e.com/x</a>)</p>"},
        {"local server gets http", "서버: localhost:3000", "<p>서버: <a href=\"http://localhost:3000\">localhost:3000</a></p>"},
        {"address after @ is not linked", "a@https://e.com/x", "<p>a@https://e.com/x</p>"},
        {"address between escaped quotes", "\"https://e.com/q\"",
         "<p>&quot;<a href=\"https://e.com/q\">https://e.com/q</a>&quot;</p>"},
        {"emphasis marks around an address", "**https://e.com/a_b_c**",
         "<p><strong><a href=\"https://e.com/a_b_c\">https://e.com/a_b_c</a></strong></p>"},
        {"path with a Korean particle", "/tmp/build.log에서 확인",
         "<p><a href=\"velmora-path:/tmp/build.log\">/tmp/build.log</a>에서 확인</p>"},
        {"missing path still linked without the particle", "/tmp/nope.txt를",
         "<p><a href=\"velmora-path:/tmp/nope.txt\">/tmp/nope.txt</a>를</p>"},
        {"folder ending in Korean letters linked whole", "/Users/me/프로젝트",
         "<p><a href=\"velmora-path:/Users/me/%ED%94%84%EB%A1%9C%EC%A0%9D%ED%8A%B8\">/Users/me/프로젝트</a></p>"},
        {"not one of the top folders", "/usr/local/bin", "<p>/usr/local/bin</p>"},
        {"home alone is not linked", "~/", "<p>~/</p>"},
        {"ampersand in a path stays a character in the target", "/tmp/a&b",
         "<p><a href=\"velmora-path:/tmp/a&amp;b\">/tmp/a&amp;b</a></p>"},
        {"an existing anchor is kept and not linked again", "[https://a.com/x](https://a.com/x)",
         "<p><a href=\"https://a.com/x\">https://a.com/x</a></p>"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerMarkdown::render(c.input, exists), c.expected);
    }
}

TEST(AnswerMarkdownTest, EscapesEveryMarkupCharacterAndPlaceholderMark) {
    const Case cases[] = {
        {"tags", "<script>alert(1)</script>", "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"},
        {"attribute quotes", "<a href='x'>", "<p>&lt;a href=&#39;x&#39;&gt;</p>"},
        {"ampersand", "a & b &amp;", "<p>a &amp; b &amp;amp;</p>"},
        {"placeholder mark cannot inject a token", "https://e.com/x \x01" "0\x01",
         "<p><a href=\"https://e.com/x\">https://e.com/x</a> \xEF\xBF\xBD" "0\xEF\xBF\xBD</p>"},
        {"placeholder mark in a table cell", "a|b\n-|-\n\x01" "0\x01|x",
         "<div class=\"tw\"><table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>"
         "<tr><td>\xEF\xBF\xBD" "0\xEF\xBF\xBD</td><td>x</td></tr></tbody></table></div>"},
        {"NUL", std::string("a\0b", 3), "<p>a\xEF\xBF\xBD" "b</p>"},
        {"malformed UTF-8 becomes U+FFFD", "a\xC3(\xFF", "<p>a\xEF\xBF\xBD(\xEF\xBF\xBD</p>"},
        {"truncated sequence at the end", "x\xE2\x82", "<p>x\xEF\xBF\xBD\xEF\xBF\xBD</p>"},
    };
    runCases(std::begin(cases), std::end(cases));
    EXPECT_EQ(AnswerMarkdown::escape("<a href='x'>"), "&lt;a href=&#39;x&#39;&gt;");
    EXPECT_EQ(AnswerMarkdown::escape("\"q\""), "&quot;q&quot;");
    EXPECT_EQ(AnswerMarkdown::emphasis("\x01" "0\x01"), "\xEF\xBF\xBD" "0\xEF\xBF\xBD");
}

TEST(AnswerMarkdownTest, Headline) {
    struct HeadlineCase {
        const char* name;
        const char* input;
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
    EXPECT_EQ(AnswerMarkdown::headline("[voice] spoken line", 32), "");
    EXPECT_EQ(AnswerMarkdown::headline("[voice] spoken\nTitle line", 32), "Title line");
    EXPECT_EQ(AnswerMarkdown::headline("```\n[voice] in a fence\n```", 32), "[voice] in a fence");
}

// Bad input must come back as a fragment, without a crash and in linear time: a quadratic path
// would turn each of these into a time-out.
TEST(AnswerMarkdownBadInputTest, TenThousandNestedListLevels) {
    std::string text;
    for (int level = 0; level < 10000; ++level) text += std::string(static_cast<std::size_t>(level) * 2, ' ') + "- x\n";
    std::string html;
    html = md(text);
    std::size_t opened = 0;
    for (auto at = html.find("<ul>"); at != std::string::npos; at = html.find("<ul>", at + 1)) ++opened;
    EXPECT_EQ(opened, 10000u);
    EXPECT_EQ(html.substr(html.size() - 10), "</li></ul>");
}

TEST(AnswerMarkdownBadInputTest, DeepQuotesAndLongMarkerRunsStayLinear) {
    const std::string quotes(200000, '>');
    const std::string brackets(200000, '[');
    const std::string starsAndSpaces = [] {
        std::string s;
        for (int k = 0; k < 50000; ++k) s += "**a ";
        return s;
    }();
    const std::string linkOpeners = [] {
        std::string s;
        for (int k = 0; k < 50000; ++k) s += "[a";
        return s + "](b";
    }();
    for (const std::string* text : {&quotes, &brackets, &starsAndSpaces, &linkOpeners}) {
        EXPECT_FALSE(md(*text).empty());
        EXPECT_FALSE(AnswerMarkdown::headline(*text, 120).empty());
    }
}

TEST(AnswerMarkdownBadInputTest, TenMegabyteAnswerAndUnclosedFence) {
    std::string text;
    while (text.size() < 10u * 1024 * 1024) {
        text += "## Step\nSome **bold** text with `code` and https://example.com/x.\n- item\n  - nested\n"
                "| a | b |\n|---|---|\n| 1 | 2 |\n";
    }
    text += "```\nnever closed\n";
    const std::string html = md(text);
    EXPECT_NE(html.find("<pre><code>never closed\n</code></pre>"), std::string::npos);
}

}  // namespace
}  // namespace qor
