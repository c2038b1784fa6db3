// Every CommonMark reference example (npm package commonmark-spec, installed by
// scripts/setup into tests/commonmark_examples) through the answer-card renderer, compared after
// the normalisation CommonMark's own test runner applies (white space between blocks,
// attribute order, character references). The card's output rules are applied to the expected
// HTML first: raw HTML is text (a raw block a paragraph of it), images are their alt text, code
// blocks carry no language class, a link to anything but http, https or mailto shows its label
// only, tables sit in their wrapper, task check boxes are glyphs and paragraphs, headings and
// lists carry dir="auto". The few examples that still
// differ by design are listed below with the reason; every other example must match.
#include "cards/answer_markdown.h"
#include "cards/html_entities.h"
#include "cards/markup_text.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qor {
namespace {

struct Example {
    int number = 0;
    std::string section;
    std::string tag;  // what follows "example" on the opening line ("table", "autolink" …)
    std::string markdown;
    std::string html;
};

std::filesystem::path specPath() {
    return std::filesystem::path(testing::testDataFolder()).parent_path() / "commonmark_examples" / "node_modules" /
           "commonmark-spec" / "spec.txt";
}

void replaceArrows(std::string& text) {
    // The examples write tabs as "→".
    for (auto at = text.find("\xE2\x86\x92"); at != std::string::npos; at = text.find("\xE2\x86\x92", at + 1)) {
        text.replace(at, 3, "\t");
    }
}

std::vector<Example> readExamples(const std::filesystem::path& path) {
    std::ifstream in(path);
    const std::string fence(32, '`');
    std::vector<Example> examples;
    std::string line;
    std::string section;
    enum class State { text, markdown, html } state = State::text;
    Example current;
    while (std::getline(in, line)) {
        if (state == State::text) {
            if (line.rfind(fence + " example", 0) == 0) {
                const std::string tag = line.size() > fence.size() + 9 ? line.substr(fence.size() + 9) : "";
                current = Example{static_cast<int>(examples.size()) + 1, section, tag, "", ""};
                state = State::markdown;
            } else if (line.rfind("#", 0) == 0) {
                section = line.substr(line.find_first_not_of("# "));
            }
            continue;
        }
        if (state == State::markdown) {
            if (line == ".") {
                state = State::html;
                continue;
            }
            current.markdown += line + "\n";
            continue;
        }
        if (line == fence) {
            replaceArrows(current.markdown);
            replaceArrows(current.html);
            examples.push_back(current);
            state = State::text;
            continue;
        }
        current.html += line + "\n";
    }
    return examples;
}

// ---------------------------------------------------------------------------------------------
// Normalisation

struct Token {
    bool tag = false;
    bool closing = false;
    bool opaque = false;  // comment, declaration, processing instruction: kept as written
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // text tokens: decoded characters; opaque tokens: the source
    std::string source;  // tags: as written
};

const std::set<std::string>& blockTags() {
    static const std::set<std::string> tags = {
        "article", "header", "aside", "hgroup", "blockquote", "hr", "iframe", "body", "li", "map", "button",
        "object", "canvas", "ol", "caption", "output", "col", "p", "colgroup", "pre", "dd", "progress", "div",
        "section", "dl", "table", "td", "dt", "tbody", "embed", "textarea", "fieldset", "tfoot", "figcaption",
        "th", "figure", "thead", "footer", "tr", "form", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "video",
        "script", "style"};
    return tags;
}

std::string decodeReferences(std::string_view text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '&') {
            const auto end = text.find(';', k);
            if (end != std::string_view::npos && end - k <= 33) {
                const std::string_view reference = text.substr(k, end - k + 1);
                const std::string decoded = HtmlEntities::decode(reference);
                if (decoded != reference) {
                    out += decoded;
                    k = end;
                    continue;
                }
            }
        }
        out.push_back(text[k]);
    }
    return out;
}

std::string escapeNormal(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out.push_back(c);
    }
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

/// Reads `<name attr="v" …>` or `</name>` at `at`; false when the "<" opens no tag.
bool readTag(std::string_view html, std::size_t& at, Token& token) {
    std::size_t k = at + 1;
    token = Token{};
    token.tag = true;
    if (k < html.size() && (html[k] == '!' || html[k] == '?')) {
        const auto end = html.find('>', k);
        if (end == std::string_view::npos) return false;
        token.opaque = true;
        token.text = std::string(html.substr(at, end + 1 - at));
        token.source = token.text;
        at = end + 1;
        return true;
    }
    if (k < html.size() && html[k] == '/') {
        token.closing = true;
        ++k;
    }
    const std::size_t nameBegin = k;
    while (k < html.size() && (std::isalnum(static_cast<unsigned char>(html[k])) || html[k] == '-')) ++k;
    if (k == nameBegin) return false;
    for (char c : html.substr(nameBegin, k - nameBegin)) token.name.push_back(static_cast<char>(std::tolower(c)));
    while (k < html.size()) {
        while (k < html.size() && (isSpace(html[k]) || html[k] == '/')) ++k;
        if (k >= html.size()) return false;
        if (html[k] == '>') {
            token.source = std::string(html.substr(at, k + 1 - at));
            at = k + 1;
            std::sort(token.attributes.begin(), token.attributes.end());
            return true;
        }
        const std::size_t attrBegin = k;
        while (k < html.size() && !isSpace(html[k]) && html[k] != '=' && html[k] != '>' && html[k] != '/') ++k;
        std::string name;
        for (char c : html.substr(attrBegin, k - attrBegin)) name.push_back(static_cast<char>(std::tolower(c)));
        std::string value;
        if (k < html.size() && html[k] == '=') {
            ++k;
            if (k < html.size() && (html[k] == '"' || html[k] == '\'')) {
                const char quote = html[k];
                const auto end = html.find(quote, k + 1);
                if (end == std::string_view::npos) return false;
                value = decodeReferences(html.substr(k + 1, end - k - 1));
                k = end + 1;
            } else {
                const std::size_t valueBegin = k;
                while (k < html.size() && !isSpace(html[k]) && html[k] != '>') ++k;
                value = decodeReferences(html.substr(valueBegin, k - valueBegin));
            }
        }
        token.attributes.emplace_back(name, value);
    }
    return false;
}

std::vector<Token> tokenize(std::string_view html) {
    std::vector<Token> tokens;
    std::string text;
    const auto flushText = [&] {
        if (text.empty()) return;
        Token t;
        t.text = decodeReferences(text);
        tokens.push_back(t);
        text.clear();
    };
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] == '<') {
            std::size_t next = at;
            Token tag;
            if (readTag(html, next, tag)) {
                flushText();
                tokens.push_back(tag);
                at = next;
                continue;
            }
        }
        text.push_back(html[at++]);
    }
    flushText();
    return tokens;
}

std::string serialise(const std::vector<Token>& tokens) {
    // Merge adjacent text tokens first (a dropped tag may leave two side by side).
    std::vector<Token> merged;
    for (const Token& t : tokens) {
        if (!t.tag && !merged.empty() && !merged.back().tag) {
            merged.back().text += t.text;
            continue;
        }
        merged.push_back(t);
    }
    std::string out;
    int preDepth = 0;
    for (std::size_t k = 0; k < merged.size(); ++k) {
        const Token& t = merged[k];
        if (t.tag) {
            if (t.opaque) {
                out += t.text;
                continue;
            }
            if (t.name == "pre") preDepth += t.closing ? -1 : 1;
            out += t.closing ? "</" : "<";
            out += t.name;
            for (const auto& [name, value] : t.attributes) out += " " + name + "=\"" + escapeNormal(value) + "\"";
            out += ">";
            continue;
        }
        std::string text = t.text;
        if (preDepth == 0) {
            std::string collapsed;
            for (char c : text) {
                if (isSpace(c)) {
                    if (collapsed.empty() || collapsed.back() != ' ') collapsed.push_back(' ');
                } else {
                    collapsed.push_back(c);
                }
            }
            const bool blockBefore = k == 0 || (merged[k - 1].tag && blockTags().count(merged[k - 1].name));
            const bool blockAfter = k + 1 == merged.size() || (merged[k + 1].tag && blockTags().count(merged[k + 1].name));
            if (blockBefore && !collapsed.empty() && collapsed.front() == ' ') collapsed.erase(0, 1);
            if (blockAfter && !collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
            text = collapsed;
        }
        out += escapeNormal(text);
    }
    return out;
}

bool isCardDestination(const std::string& href) {
    std::string lower;
    for (char c : href.substr(0, 8)) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (lower.rfind(scheme, 0) == 0 && href.size() > scheme.size()) return true;
    }
    return false;
}

std::string attribute(const Token& t, std::string_view name) {
    for (const auto& [key, value] : t.attributes) {
        if (key == name) return value;
    }
    return {};
}

/// The elements Markdown itself makes (CommonMark and the GitHub extensions): any other tag in
/// the reference, and every comment, declaration or processing instruction, is raw HTML.
bool isMarkdownElement(const std::string& name) {
    static const std::set<std::string> names = {"p", "em", "strong", "code", "pre", "a", "img", "h1", "h2", "h3",
                                                "h4", "h5", "h6", "ul", "ol", "li", "blockquote", "hr", "br",
                                                "table", "thead", "tbody", "tr", "th", "td", "del", "input"};
    return names.count(name) > 0;
}

bool isBlockContainer(const std::string& name) { return name == "blockquote" || name == "li"; }

/// Raw HTML is shown as text: a raw tag becomes the text it was written as, and raw HTML that
/// stands as a block of its own becomes a paragraph of that text, as the card shows it.
std::vector<Token> withRawHTMLAsText(std::vector<Token> tokens) {
    std::vector<Token> out;
    std::vector<std::string> open;  // the Markdown elements around the current token
    bool inRawParagraph = false;
    const auto closeRawParagraph = [&] {
        if (!inRawParagraph) return;
        Token close;
        close.tag = true;
        close.closing = true;
        close.name = "p";
        out.push_back(close);
        inRawParagraph = false;
    };
    for (Token& t : tokens) {
        const bool raw = t.tag && (t.opaque || !isMarkdownElement(t.name));
        if (!raw) {
            if (t.tag && inRawParagraph && (blockTags().count(t.name) || t.name == "hr")) closeRawParagraph();
            if (t.tag && !t.closing && t.name != "br" && t.name != "hr" && t.name != "img" && t.name != "input") {
                open.push_back(t.name);
            } else if (t.tag && t.closing && !open.empty()) {
                open.pop_back();
            }
            out.push_back(std::move(t));
            continue;
        }
        const bool blockLevel = open.empty() || isBlockContainer(open.back());
        if (blockLevel && !inRawParagraph) {
            Token paragraph;
            paragraph.tag = true;
            paragraph.name = "p";
            out.push_back(paragraph);
            inRawParagraph = true;
        }
        Token text;
        text.text = t.source;
        out.push_back(std::move(text));
    }
    closeRawParagraph();
    return out;
}

/// Whether the reference's raw HTML is read as the card shows it (as text) or as written, the
/// way a runner that knows only CommonMark's own rules reads it.
enum class RawHTML { asText, asWritten };

bool isDirectionBlock(const std::string& name) {
    return name == "p" || name == "ul" || name == "ol" ||
           (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
}

/// Paragraphs, headings, list items and cells of Japanese or Chinese text carry its language.
std::vector<Token> withCJKLanguages(std::vector<Token> tokens) {
    const std::set<std::string> textBlocks = {"p", "li", "th", "td", "h1", "h2", "h3", "h4", "h5", "h6"};
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Token& open = tokens[k];
        if (!open.tag || open.opaque || open.closing || !textBlocks.count(open.name)) continue;
        std::string text;
        int depth = 0;
        for (std::size_t j = k + 1; j < tokens.size(); ++j) {
            const Token& t = tokens[j];
            if (t.tag && !t.opaque && t.name == open.name) {
                if (!t.closing) ++depth;
                else if (depth-- == 0) break;
            }
            if (!t.tag) text += t.text;
        }
        const std::string_view language = MarkupText::cjkLanguage(text);
        if (language.empty()) continue;
        open.attributes.emplace_back("lang", std::string(language));
        std::sort(open.attributes.begin(), open.attributes.end());
    }
    return tokens;
}

/// The card's output rules applied to the reference HTML.
std::vector<Token> asCardRenders(std::vector<Token> tokens, RawHTML rawHTML = RawHTML::asText) {
    if (rawHTML == RawHTML::asText) tokens = withRawHTMLAsText(std::move(tokens));
    std::vector<Token> out;
    std::vector<bool> anchorKept;
    const auto tag = [](std::string name, bool closing, std::vector<std::pair<std::string, std::string>> attributes = {}) {
        Token t;
        t.tag = true;
        t.closing = closing;
        t.name = std::move(name);
        t.attributes = std::move(attributes);
        return t;
    };
    bool tableHasBody = false;
    for (Token& t : tokens) {
        // Tables sit in their scrolling wrapper, always with a body, every cell left-aligned.
        if (t.tag && !t.opaque && t.name == "table") {
            if (!t.closing) {
                out.push_back(tag("div", false, {{"class", "tw"}}));
                out.push_back(std::move(t));
                tableHasBody = false;
            } else {
                if (!tableHasBody) {
                    out.push_back(tag("tbody", false));
                    out.push_back(tag("tbody", true));
                }
                out.push_back(std::move(t));
                out.push_back(tag("div", true));
            }
            continue;
        }
        if (t.tag && !t.opaque && t.name == "tbody" && !t.closing) tableHasBody = true;
        if (t.tag && !t.opaque && (t.name == "th" || t.name == "td")) {
            std::erase_if(t.attributes, [](const auto& a) { return a.first == "align" || a.first == "style"; });
        }
        // Task items show a glyph where the page would have a check box.
        if (t.tag && !t.opaque && t.name == "input" && attribute(t, "type") == "checkbox") {
            Token glyph;
            const bool checked = std::any_of(t.attributes.begin(), t.attributes.end(),
                                             [](const auto& a) { return a.first == "checked"; });
            glyph.text = checked ? "\xE2\x98\x91 " : "\xE2\x98\x90 ";
            out.push_back(glyph);
            continue;
        }
        if (t.tag && !t.opaque && t.name == "img") {
            Token alt;
            alt.text = attribute(t, "alt");
            out.push_back(alt);
            continue;
        }
        if (t.tag && !t.opaque && t.name == "code" && !t.closing) {
            std::erase_if(t.attributes, [](const auto& a) { return a.first == "class"; });
        }
        if (t.tag && !t.opaque && t.name == "a") {
            if (!t.closing) {
                anchorKept.push_back(isCardDestination(attribute(t, "href")));
                if (!anchorKept.back()) continue;
            } else if (!anchorKept.empty()) {
                const bool kept = anchorKept.back();
                anchorKept.pop_back();
                if (!kept) continue;
            }
        }
        // Text blocks carry dir="auto", as GitHub's do, so right-to-left paragraphs read as such.
        if (t.tag && !t.opaque && !t.closing && isDirectionBlock(t.name)) {
            t.attributes.emplace_back("dir", "auto");
            std::sort(t.attributes.begin(), t.attributes.end());
        }
        out.push_back(std::move(t));
    }
    return withCJKLanguages(std::move(out));
}

std::string normalised(std::string_view html) { return serialise(tokenize(html)); }

// ---------------------------------------------------------------------------------------------

struct ExpectedDifference {
    int number;
    const char* reason;
};

constexpr const char* kRawHTML = "raw HTML is shown as text, with a tag the reference cannot tell from Markdown's own";
constexpr const char* kBareAddress = "bare addresses are linked (GFM autolinks; in code spans too, by the card's link rules)";

// The two sections about raw HTML may differ wherever an example holds some; the examples below
// differ elsewhere, each for the reason given.
constexpr std::string_view kRawHTMLSections[] = {"HTML blocks", "Raw HTML"};
constexpr ExpectedDifference kExpectedDifferences[] = {
    {21, kRawHTML}, {31, kRawHTML}, {344, kRawHTML}, {475, kRawHTML}, {476, kRawHTML}, {477, kRawHTML},
    {642, kRawHTML}, {643, kRawHTML},
    {345, kBareAddress}, {602, kBareAddress}, {606, kBareAddress}, {608, kBareAddress}, {611, kBareAddress},
    {612, kBareAddress},
    // The parser follows CommonMark 0.29 here, which reads a numeric reference of any length.
    {28, "a numeric character reference of eight digits is read as U+FFFD"},
    // The parser follows CommonMark 0.29 here, where currency symbols are no punctuation.
    {354, "a currency symbol beside \"*\" does not keep it from opening emphasis"},
};

TEST(CommonMarkExamplesTest, EveryExampleRendersAsTheReferenceApartFromTheCardRules) {
    const std::filesystem::path path = specPath();
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "the CommonMark examples are not installed (" << path
                     << "); scripts/setup installs them with npm";
    }
    const std::vector<Example> examples = readExamples(path);
    ASSERT_EQ(examples.size(), 652u);

    std::map<int, const char*> differences;
    for (const ExpectedDifference& d : kExpectedDifferences) differences[d.number] = d.reason;
    const CardLinks::PathExists nothingExists = [](const std::string&) { return false; };

    int matched = 0;
    int rawHTMLDifferences = 0;
    std::vector<int> unexpectedlyMatching;
    for (const Example& example : examples) {
        const std::string expected = serialise(asCardRenders(tokenize(example.html)));
        const std::string actual = normalised(AnswerMarkdown::render(example.markdown, nothingExists));
        const auto difference = differences.find(example.number);
        if (difference != differences.end()) {
            SCOPED_TRACE(::testing::Message() << "example " << example.number << ": " << difference->second);
            if (actual == expected) unexpectedlyMatching.push_back(example.number);
            if (difference->second == kRawHTML) {
                EXPECT_NE(example.markdown.find('<'), std::string::npos);
            }
            continue;
        }
        if (actual == expected) {
            ++matched;
            continue;
        }
        const bool rawHTMLSection = std::find(std::begin(kRawHTMLSections), std::end(kRawHTMLSections),
                                              example.section) != std::end(kRawHTMLSections);
        if (rawHTMLSection && example.markdown.find('<') != std::string::npos) {
            ++rawHTMLDifferences;
            continue;
        }
        ADD_FAILURE() << "example " << example.number << " (" << example.section << ")\nmarkdown:\n"
                      << example.markdown << "expected:\n" << expected << "\nactual:\n" << actual;
    }
    EXPECT_TRUE(unexpectedlyMatching.empty())
        << "listed as differing but matching: " << ::testing::PrintToString(unexpectedlyMatching);
    EXPECT_EQ(matched + rawHTMLDifferences + static_cast<int>(differences.size()), 652);
    // Everything but the listed cases and the raw HTML of its own sections that the reference
    // cannot tell from Markdown's own elements (an HTML block of a "<table>", a raw "<a>").
    EXPECT_EQ(matched, 612);
}

// An outside runner that compares with the reference's raw HTML as written counts 40 fewer: every
// one of them holds raw HTML and matches once that HTML is read as the text the card shows. The
// card's output of every other example is the reference's, so the two counts differ by raw HTML
// alone.
TEST(CommonMarkExamplesTest, ReferenceAsWrittenDiffersOnlyWhereRawHTMLIsShownAsText) {
    const std::filesystem::path path = specPath();
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "the CommonMark examples are not installed (" << path
                     << "); scripts/setup installs them with npm";
    }
    const std::vector<Example> examples = readExamples(path);
    ASSERT_EQ(examples.size(), 652u);
    const CardLinks::PathExists nothingExists = [](const std::string&) { return false; };

    int matchedAsWritten = 0;
    int matchedAsText = 0;
    std::vector<int> rawHTMLOnly;
    for (const Example& example : examples) {
        const std::string actual = normalised(AnswerMarkdown::render(example.markdown, nothingExists));
        const bool asWritten = actual == serialise(asCardRenders(tokenize(example.html), RawHTML::asWritten));
        const bool asText = actual == serialise(asCardRenders(tokenize(example.html), RawHTML::asText));
        matchedAsWritten += asWritten ? 1 : 0;
        matchedAsText += asText ? 1 : 0;
        if (asText && !asWritten) {
            rawHTMLOnly.push_back(example.number);
            EXPECT_NE(example.markdown.find('<'), std::string::npos) << "example " << example.number;
        }
        // Raw HTML read as text never loses an example the reference as written matches.
        EXPECT_TRUE(asText || !asWritten) << "example " << example.number;
    }
    EXPECT_EQ(matchedAsWritten, 572);
    EXPECT_EQ(matchedAsText, 612);
    EXPECT_EQ(static_cast<int>(rawHTMLOnly.size()), matchedAsText - matchedAsWritten);
    // Outside the two raw-HTML sections: a link reference, two lists and four links with a tag.
    const std::vector<int> outsideRawHTMLSections = {201, 308, 309, 491, 494, 524, 536};
    for (int number : outsideRawHTMLSections) {
        EXPECT_NE(std::find(rawHTMLOnly.begin(), rawHTMLOnly.end(), number), rawHTMLOnly.end()) << number;
    }
}

// The GitHub extension examples (tests/cards/gfm): the spec's tables, strike-through, task lists
// and extended autolinks, and cmark-gfm's own extension tests but for the two extensions the
// cards leave off (the HTML tag filter: raw HTML never passes; footnotes). Each is compared
// under the card rules as above; the few that differ by design are listed with the reason.
std::filesystem::path gfmPath(std::string_view file) {
    return std::filesystem::path(testing::testDataFolder()).parent_path() / "cards" / "gfm" / file;
}

struct GfmDifference {
    const char* file;
    int number;
    const char* reason;
};
constexpr GfmDifference kGfmDifferences[] = {
    {"extensions.txt", 12, "raw HTML in a cell is shown as text"},
};

TEST(CommonMarkExamplesTest, GitHubExtensionExamplesRenderAsTheReferenceApartFromTheCardRules) {
    struct Source {
        const char* file;
        std::size_t examples;
    };
    const Source sources[] = {{"gfm.txt", 673}, {"extensions.txt", 28}};
    const std::set<std::string> extensionTags = {"table", "strikethrough", "autolink", "disabled"};
    const std::set<std::string> sectionsLeftOff = {"HTML tag filter", "Footnotes"};
    const CardLinks::PathExists nothingExists = [](const std::string&) { return false; };

    int examplesRun = 0;
    int matched = 0;
    std::vector<std::string> unexpectedlyMatching;
    for (const Source& source : sources) {
        const std::vector<Example> examples = readExamples(gfmPath(source.file));
        ASSERT_EQ(examples.size(), source.examples) << source.file;
        const bool extensionsFile = std::string_view(source.file) == "extensions.txt";
        for (const Example& example : examples) {
            if (extensionsFile ? sectionsLeftOff.count(example.section) > 0 : extensionTags.count(example.tag) == 0) {
                continue;
            }
            ++examplesRun;
            const std::string html = AnswerMarkdown::render(example.markdown, nothingExists);
            const auto difference = std::find_if(std::begin(kGfmDifferences), std::end(kGfmDifferences), [&](const GfmDifference& d) {
                return std::string_view(d.file) == source.file && d.number == example.number;
            });
            // The reference leaves the output open; it must only render.
            const bool anyOutput = example.html == "<IGNORE>\n";
            const bool same = anyOutput ? !html.empty()
                                        : normalised(html) == serialise(asCardRenders(tokenize(example.html)));
            if (difference != std::end(kGfmDifferences)) {
                if (same) unexpectedlyMatching.push_back(std::string(source.file) + " " + std::to_string(example.number));
                continue;
            }
            if (same) {
                ++matched;
                continue;
            }
            ADD_FAILURE() << source.file << " example " << example.number << " (" << example.section << ")\nmarkdown:\n"
                          << example.markdown << "expected:\n" << serialise(asCardRenders(tokenize(example.html)))
                          << "\nactual:\n" << normalised(html);
        }
    }
    EXPECT_TRUE(unexpectedlyMatching.empty())
        << "listed as differing but matching: " << ::testing::PrintToString(unexpectedlyMatching);
    EXPECT_EQ(examplesRun, 49);
    EXPECT_EQ(matched, examplesRun - static_cast<int>(std::size(kGfmDifferences)));
}

}  // namespace
}  // namespace qor
