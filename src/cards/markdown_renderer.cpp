#include "cards/markdown_renderer.h"

#include "cards/markdown_guards.h"
#include "cards/parser_memory.h"
#include "cards/markup_text.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// The node types of the table and strike-through extensions: exported by the extensions
// library (and assigned when the extensions register) but not declared by its headers.
extern "C" {
extern cmark_node_type CMARK_NODE_TABLE;
extern cmark_node_type CMARK_NODE_TABLE_ROW;
extern cmark_node_type CMARK_NODE_TABLE_CELL;
extern cmark_node_type CMARK_NODE_STRIKETHROUGH;
}

namespace qor::MarkdownRenderer {

namespace {

constexpr std::string_view kOpenTask = "\xE2\x98\x90 ";  // "☐ "
constexpr std::string_view kDoneTask = "\xE2\x98\x91 ";  // "☑ "
constexpr std::string_view kFlowMarker = "[flow]";

/// The extensions the cards use. Bare addresses are not among them: `CardLinks` links them in
/// linear time, where the parser's own search is quadratic on an address followed by many ")".
struct Extensions {
    cmark_syntax_extension* table = nullptr;
    cmark_syntax_extension* strikethrough = nullptr;
    cmark_syntax_extension* tasklist = nullptr;
};

const Extensions& extensions() {
    // Registration is global to the library and not thread-safe: once, before any parse.
    static const Extensions found = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return Extensions{cmark_find_syntax_extension("table"), cmark_find_syntax_extension("strikethrough"),
                          cmark_find_syntax_extension("tasklist")};
    }();
    return found;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(text[k])) != prefix[k]) return false;
    }
    return true;
}

/// Web and mail destinations only; everything else (relative files, other schemes, our own
/// path scheme written by hand) is no anchor.
bool isAllowedDestination(std::string_view href) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://"), std::string_view("mailto:")}) {
        if (startsWithNoCase(href, scheme)) return href.size() > scheme.size();
    }
    return false;
}

/// The characters a link destination keeps in the attribute as they are; every other byte is
/// percent-encoded, so the attribute can hold no quote, "<", ">" or blank.
constexpr std::array<bool, 256> kHrefSafe = [] {
    std::array<bool, 256> table{};
    for (unsigned c = '0'; c <= '9'; ++c) table[c] = true;
    for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = true;
    for (unsigned c = 'A'; c <= 'Z'; ++c) table[c] = true;
    for (char c : std::string_view("-_.+!*'(),%#@?=;:/$~&")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

void appendHref(std::string& out, std::string_view href) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : href) {
        const auto b = static_cast<unsigned char>(ch);
        if (!kHrefSafe[b]) {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        } else if (b == '&') {
            out.append("&amp;");
        } else if (b == '\'') {
            out.append("&#39;");
        } else {
            out.push_back(ch);
        }
    }
}

std::string_view literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return text ? std::string_view(text) : std::string_view();
}

/// Whether the text that starts at `node` and runs on through its text siblings begins with
/// "[flow]" (the parser may hand the bracket out as a node of its own).
bool beginsFlowLine(cmark_node* node) {
    std::string start;
    for (; node && cmark_node_get_type(node) == CMARK_NODE_TEXT && start.size() < kFlowMarker.size();
         node = cmark_node_next(node)) {
        start.append(literal(node).substr(0, kFlowMarker.size() - start.size()));
    }
    return start == kFlowMarker;
}

/// Replaces every placeholder of `CardLinks::autolink` by its anchor. Placeholder marks cannot
/// come from the text (escaping turned every U+0001 into U+FFFD), so one walk suffices.
void appendRestored(std::string& out, std::string_view s, const std::vector<std::string>& tokens) {
    std::size_t from = 0;
    for (auto at = s.find('\x01'); at != std::string_view::npos; at = s.find('\x01', from)) {
        std::size_t q = at + 1;
        std::size_t index = 0;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9') index = index * 10 + static_cast<std::size_t>(s[q++] - '0');
        if (q >= s.size() || s[q] != '\x01' || q == at + 1 || index >= tokens.size()) {
            out.append(s.substr(from, at + 1 - from));
            from = at + 1;
            continue;
        }
        out.append(s.substr(from, at - from)).append(tokens[index]);
        from = q + 1;
    }
    out.append(s.substr(from));
}

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

/// One render: walks the document's nodes and writes into `out`.
class Writer final {
public:
    Writer(std::size_t sourceSize, const CardLinks::PathLookup& pathLookup, const Extensions& found, bool breakMarks)
        : lookup(pathLookup), ext(found), dropBreakMarks(breakMarks) {
        // The fragment of an agent's answer runs to about 1.6 times its text (anchors, table
        // wrappers, escapes): reserved once, so a large answer's output is not copied as it grows.
        out.reserve(sourceSize + sourceSize * 3 / 4 + 64);
    }

    std::string write(cmark_node* document);

    std::size_t nodes = 0;
    CardLinks::PathBudget pathBudget;

private:
    void enter(cmark_node* node);
    void leave(cmark_node* node);

    /// Before a block: a line break after an earlier sibling block, as the fragment's blocks
    /// are joined.
    void beginBlock() {
        if (!siblings.empty()) {
            if (siblings.back()) out.push_back('\n');
            siblings.back() = true;
        }
    }
    void writeTaskGlyph() {
        if (taskGlyph.empty()) return;
        out.append(taskGlyph);
        taskGlyph = {};
    }
    /// Before any inline markup or text: the task glyph of the item it opens.
    void beforeInline() { writeTaskGlyph(); }

    void appendText(std::string_view piece) {
        if (pending.empty()) beforeInline();
        pending.append(piece);
    }
    /// Writes the collected text: escaped, with bare addresses and paths linked outside links.
    void flushText();
    void writeCode(std::string_view code);
    void softBreak(cmark_node* node);
    /// A node's text without the guards' break marks; valid until the next call with the same
    /// buffer.
    std::string_view withoutBreakMarks(const char* text, std::string& buffer) const;
    /// Notes the text block whose opening tag `out` ends with, for `closeTextBlock`.
    void openTextBlock() {
        noteScripts();
        textBlocks.push_back({out.size() - 1, {}});
    }
    /// Adds the scripts of what `out` gained since the last call to the innermost open text
    /// block's, so each byte is looked at once however deep the blocks nest.
    void noteScripts() {
        if (textBlocks.empty()) {
            scannedTo = out.size();
            return;
        }
        scannedTo += textBlocks.back().scripts.add(std::string_view(out).substr(scannedTo));
    }
    /// Gives the block just written a "lang" of "ja" or "zh" when its text is Japanese or
    /// Chinese: the card breaks Korean lines only between words, and those two scripts between
    /// any two characters.
    void closeTextBlock();
    std::string_view literalOf(cmark_node* node) { return withoutBreakMarks(cmark_node_get_literal(node), cleanLiteral); }

    const CardLinks::PathLookup& lookup;
    const Extensions& ext;
    const bool dropBreakMarks;
    std::string out;
    std::string cleanLiteral, cleanURL, cleanTitle;

    std::string pending;
    std::vector<std::string> tokens;
    std::string scratch;

    std::vector<bool> siblings;      // per open container: a block was written in it
    std::vector<bool> wroteAnchor;   // per open link: its anchor tag is in the output
    std::vector<bool> paragraphTag;  // per open paragraph: written as "<p>" (not in a tight item)
    struct OpenTextBlock {
        std::size_t tagEnd;              // where its opening tag's ">" is in `out`
        MarkupText::CjkScripts scripts;  // of its text in `out` before `scannedTo`
    };
    std::vector<OpenTextBlock> textBlocks;
    std::size_t scannedTo = 0;  // `out` up to here is in the open text blocks' scripts
    int imageDepth = 0;
    int linkDepth = 0;    // open links, anchors or not: their text is not linked again
    int anchorDepth = 0;  // open links written as anchors
    bool paragraphFlow = false;
    bool inHeaderRow = false;
    bool bodyOpen = false;
    std::string_view taskGlyph;
};

std::string Writer::write(cmark_node* document) {
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document));
    for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE;
         event = cmark_iter_next(iter.get())) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        if (event == CMARK_EVENT_ENTER) {
            ++nodes;
            enter(node);
        } else if (event == CMARK_EVENT_EXIT) {
            leave(node);
        }
    }
    flushText();
    return std::move(out);
}

void Writer::closeTextBlock() {
    if (textBlocks.empty()) return;
    noteScripts();
    const OpenTextBlock block = textBlocks.back();
    textBlocks.pop_back();
    // The enclosing block's text holds this one's.
    if (!textBlocks.empty()) textBlocks.back().scripts.add(block.scripts);
    const std::string_view language = block.scripts.language();
    if (language.empty()) return;
    const std::string attribute = std::string(" lang=\"").append(language).append("\"");
    out.insert(block.tagEnd, attribute);
    scannedTo += attribute.size();
}

std::string_view Writer::withoutBreakMarks(const char* text, std::string& buffer) const {
    const std::string_view view = text ? std::string_view(text) : std::string_view();
    if (!dropBreakMarks || view.find(MarkdownGuards::kBreakMark) == std::string_view::npos) return view;
    buffer.clear();
    for (char c : view) {
        if (c != MarkdownGuards::kBreakMark) buffer.push_back(c);
    }
    return buffer;
}

void Writer::flushText() {
    if (pending.empty()) return;
    const std::string_view text = pending;
    if (linkDepth > 0) {
        MarkupText::appendEscapedHtml(out, MarkupText::withoutInvisibleFormatCharacters(text), true);
    } else if (imageDepth > 0) {
        // An image's text stands for the image: an address in it is not a link.
        MarkupText::appendEscapedHtml(out, text, true);
    } else if (!CardLinks::mayHoldLink(text)) {
        MarkupText::appendEscapedHtml(out, text, true);
    } else {
        scratch.clear();
        MarkupText::appendEscapedHtml(scratch, text, true);
        tokens.clear();
        appendRestored(out, CardLinks::autolink(scratch, tokens, lookup, pathBudget), tokens);
    }
    pending.clear();
}

void Writer::writeCode(std::string_view code) {
    if (imageDepth > 0) {
        appendText(code);
        return;
    }
    flushText();
    beforeInline();
    out.append("<code>");
    pending.append(code);
    flushText();
    out.append("</code>");
}

void Writer::softBreak(cmark_node* node) {
    cmark_node* parent = cmark_node_parent(node);
    const bool paragraphLine = parent && cmark_node_get_type(parent) == CMARK_NODE_PARAGRAPH && !paragraphTag.empty() &&
                               paragraphTag.back();
    if (imageDepth > 0 || !paragraphLine) {
        appendText(imageDepth > 0 ? " " : "\n");
        return;
    }
    flushText();
    const bool nextFlow = beginsFlowLine(cmark_node_next(node));
    if (paragraphFlow || nextFlow) {
        // A "[flow]" line is a paragraph of its own, on either side.
        out.append("</p>\n").append(nextFlow ? "<p dir=\"auto\" class=\"flow\">" : "<p dir=\"auto\">");
        paragraphFlow = nextFlow;
        return;
    }
    out.push_back('\n');
}

void Writer::enter(cmark_node* node) {
    const cmark_node_type type = cmark_node_get_type(node);
    const bool inlineNode = (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE;
    if (type == CMARK_NODE_TEXT || type == CMARK_NODE_HTML_INLINE) {
        // Raw HTML is text like any other, so it is escaped and its addresses are linked.
        appendText(literalOf(node));
        return;
    }
    flushText();
    if (!inlineNode && type != CMARK_NODE_PARAGRAPH && type != CMARK_NODE_DOCUMENT) writeTaskGlyph();

    if (type == CMARK_NODE_DOCUMENT) {
        siblings.push_back(false);
    } else if (type == CMARK_NODE_BLOCK_QUOTE) {
        beginBlock();
        out.append("<blockquote>");
        siblings.push_back(false);
    } else if (type == CMARK_NODE_LIST) {
        beginBlock();
        if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
            const int start = cmark_node_get_list_start(node);
            out.append(start == 1 ? "<ol dir=\"auto\">" : "<ol dir=\"auto\" start=\"" + std::to_string(start) + "\">");
        } else {
            out.append("<ul dir=\"auto\">");
        }
        siblings.push_back(false);
    } else if (type == CMARK_NODE_ITEM) {
        out.append("<li>");
        openTextBlock();
        if (ext.tasklist && cmark_node_get_syntax_extension(node) == ext.tasklist) {
            taskGlyph = cmark_gfm_extensions_get_tasklist_item_checked(node) ? kDoneTask : kOpenTask;
        }
        siblings.push_back(false);
    } else if (type == CMARK_NODE_THEMATIC_BREAK) {
        beginBlock();
        out.append("<hr>");
    } else if (type == CMARK_NODE_HEADING) {
        beginBlock();
        out.append("<h").append(std::to_string(cmark_node_get_heading_level(node))).append(" dir=\"auto\">");
        openTextBlock();
    } else if (type == CMARK_NODE_CODE_BLOCK) {
        beginBlock();
        out.append("<pre><code>");
        MarkupText::appendEscapedHtml(out, literalOf(node), true);
        out.append("</code></pre>");
    } else if (type == CMARK_NODE_HTML_BLOCK) {
        // Shown as a paragraph of its source text.
        beginBlock();
        out.append("<p dir=\"auto\">");
        openTextBlock();
        writeTaskGlyph();
        std::string_view text = literalOf(node);
        while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        pending.append(text);
        flushText();
        closeTextBlock();
        out.append("</p>");
    } else if (type == CMARK_NODE_PARAGRAPH) {
        cmark_node* item = cmark_node_parent(node);
        cmark_node* list = item ? cmark_node_parent(item) : nullptr;
        const bool tight = item && cmark_node_get_type(item) == CMARK_NODE_ITEM && list && cmark_node_get_list_tight(list);
        paragraphTag.push_back(!tight);
        if (tight) return;
        beginBlock();
        paragraphFlow = beginsFlowLine(cmark_node_first_child(node));
        out.append(paragraphFlow ? "<p dir=\"auto\" class=\"flow\">" : "<p dir=\"auto\">");
        openTextBlock();
        writeTaskGlyph();
    } else if (type == CMARK_NODE_TABLE) {
        beginBlock();
        out.append("<div class=\"tw\"><table>");
        bodyOpen = false;
    } else if (type == CMARK_NODE_TABLE_ROW) {
        inHeaderRow = cmark_gfm_extensions_get_table_row_is_header(node) != 0;
        if (inHeaderRow) {
            out.append("<thead>");
        } else if (!bodyOpen) {
            out.append("<thead></thead><tbody>");
            bodyOpen = true;
        }
        out.append("<tr>");
    } else if (type == CMARK_NODE_TABLE_CELL) {
        out.append(inHeaderRow ? "<th>" : "<td>");
        openTextBlock();
    } else if (type == CMARK_NODE_SOFTBREAK) {
        softBreak(node);
    } else if (type == CMARK_NODE_LINEBREAK) {
        if (imageDepth > 0) {
            appendText(" ");
        } else {
            beforeInline();
            out.append("<br>\n");
        }
    } else if (type == CMARK_NODE_CODE) {
        writeCode(literalOf(node));
    } else if (type == CMARK_NODE_EMPH || type == CMARK_NODE_STRONG || type == CMARK_NODE_STRIKETHROUGH) {
        if (imageDepth > 0) return;
        beforeInline();
        out.append(type == CMARK_NODE_EMPH ? "<em>" : type == CMARK_NODE_STRONG ? "<strong>" : "<del>");
    } else if (type == CMARK_NODE_IMAGE) {
        // The page loads nothing: an image is its alt text, without markup.
        ++imageDepth;
    } else if (type == CMARK_NODE_LINK) {
        ++linkDepth;
        const std::string_view href = withoutBreakMarks(cmark_node_get_url(node), cleanURL);
        const bool anchor = imageDepth == 0 && anchorDepth == 0 && isAllowedDestination(href);
        wroteAnchor.push_back(anchor);
        if (!anchor) return;
        beforeInline();
        out.append("<a href=\"");
        appendHref(out, href);
        out.push_back('"');
        const std::string_view title = withoutBreakMarks(cmark_node_get_title(node), cleanTitle);
        if (!title.empty()) {
            out.append(" title=\"");
            MarkupText::appendEscapedHtml(out, title, true);
            out.push_back('"');
        }
        out.push_back('>');
        ++anchorDepth;
    }
    // Anything else (footnotes, custom nodes) is transparent: only its content is written.
}

void Writer::leave(cmark_node* node) {
    flushText();
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == CMARK_NODE_DOCUMENT) {
        siblings.pop_back();
    } else if (type == CMARK_NODE_BLOCK_QUOTE) {
        out.append("</blockquote>");
        siblings.pop_back();
    } else if (type == CMARK_NODE_LIST) {
        out.append(cmark_node_get_list_type(node) == CMARK_ORDERED_LIST ? "</ol>" : "</ul>");
        siblings.pop_back();
    } else if (type == CMARK_NODE_ITEM) {
        writeTaskGlyph();
        closeTextBlock();
        out.append("</li>");
        siblings.pop_back();
    } else if (type == CMARK_NODE_HEADING) {
        closeTextBlock();
        out.append("</h").append(std::to_string(cmark_node_get_heading_level(node))).append(">");
    } else if (type == CMARK_NODE_PARAGRAPH) {
        const bool tagged = paragraphTag.back();
        paragraphTag.pop_back();
        if (tagged) {
            closeTextBlock();
            out.append("</p>");
        }
        paragraphFlow = false;
    } else if (type == CMARK_NODE_TABLE) {
        if (!bodyOpen) out.append("<tbody>");
        out.append("</tbody></table></div>");
    } else if (type == CMARK_NODE_TABLE_ROW) {
        out.append("</tr>");
        if (inHeaderRow) {
            out.append("</thead><tbody>");
            bodyOpen = true;
            inHeaderRow = false;
        }
    } else if (type == CMARK_NODE_TABLE_CELL) {
        closeTextBlock();
        out.append(inHeaderRow ? "</th>" : "</td>");
    } else if (type == CMARK_NODE_EMPH || type == CMARK_NODE_STRONG || type == CMARK_NODE_STRIKETHROUGH) {
        if (imageDepth > 0) return;
        out.append(type == CMARK_NODE_EMPH ? "</em>" : type == CMARK_NODE_STRONG ? "</strong>" : "</del>");
    } else if (type == CMARK_NODE_IMAGE) {
        --imageDepth;
    } else if (type == CMARK_NODE_LINK) {
        --linkDepth;
        const bool anchor = wroteAnchor.back();
        wroteAnchor.pop_back();
        if (anchor) {
            --anchorDepth;
            out.append("</a>");
        }
    }
}

}  // namespace

std::string render(std::string_view answer, const CardLinks::PathLookup& lookup, RenderWork* work) {
    const std::optional<MarkdownGuards::Guarded> guarded = MarkdownGuards::guard(answer);
    const std::string_view markdown = guarded ? std::string_view(guarded->text) : answer;
    const Extensions& found = extensions();
    cmark_mem* const memory = ParserMemory::allocator();
    // Declared first, so the arena is emptied only after the parser and the document are freed.
    struct ArenaReset {
        ~ArenaReset() { ParserMemory::reset(); }
    } arenaReset;
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, memory));
    if (found.table && !MarkdownGuards::hasLineWiderThanAnyTable(markdown)) {
        cmark_parser_attach_syntax_extension(parser.get(), found.table);
    }
    if (found.strikethrough) cmark_parser_attach_syntax_extension(parser.get(), found.strikethrough);
    if (found.tasklist) cmark_parser_attach_syntax_extension(parser.get(), found.tasklist);
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    Writer writer(markdown.size(), lookup, found, guarded && guarded->hasBreakMarks);
    std::string html = writer.write(document.get());
    if (work) {
        *work = RenderWork{markdown.size(), ParserMemory::allocatedBytes(), writer.nodes, html.size(), writer.pathBudget.made};
    }
    return html;
}

}  // namespace qor::MarkdownRenderer
