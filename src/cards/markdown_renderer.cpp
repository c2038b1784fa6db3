#include "cards/markdown_renderer.h"

#include "cards/html_entities.h"
#include "cards/markup_text.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <md4c.h>

#include <array>
#include <cctype>
#include <limits>
#include <vector>

namespace qor::MarkdownRenderer {

namespace {

// Raw HTML is parsed as text (and so escaped); the GFM extensions agents write are on. Bare web
// addresses (with a scheme or "www.") are left to `CardLinks`: the parser's own search for them
// takes time quadratic in their number within a paragraph.
constexpr unsigned kParserFlags = MD_FLAG_NOHTML | MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS |
                                  MD_FLAG_PERMISSIVEEMAILAUTOLINKS;
constexpr std::string_view kOpenTask = "\xE2\x98\x90 ";  // "☐ "
constexpr std::string_view kDoneTask = "\xE2\x98\x91 ";  // "☑ "
constexpr std::string_view kFlowMarker = "[flow]";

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

/// An attribute (destination or title) as the characters it stands for.
std::string attributeText(const MD_ATTRIBUTE& attribute) {
    std::string text;
    if (attribute.size == 0 || attribute.substr_offsets == nullptr) return text;
    for (std::size_t k = 0; attribute.substr_offsets[k] < attribute.size; ++k) {
        const std::string_view part(attribute.text + attribute.substr_offsets[k],
                                    attribute.substr_offsets[k + 1] - attribute.substr_offsets[k]);
        switch (attribute.substr_types[k]) {
            case MD_TEXT_ENTITY: text.append(HtmlEntities::decode(part)); break;
            case MD_TEXT_NULLCHAR: text.append("\xEF\xBF\xBD"); break;
            default: text.append(part); break;
        }
    }
    return text;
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

/// One render: md4c's callbacks write into `out`.
class Writer final {
public:
    Writer(std::string_view source, const CardLinks::PathExists& pathExists) : doc(source), exists(pathExists) {
        out.reserve(source.size() + source.size() / 4 + 16);
    }

    std::string finish() {
        flushText();
        return std::move(out);
    }

    int enterBlock(MD_BLOCKTYPE type, void* detail);
    int leaveBlock(MD_BLOCKTYPE type, void* detail);
    int enterSpan(MD_SPANTYPE type, void* detail);
    int leaveSpan(MD_SPANTYPE type);
    int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size);

private:
    enum class Pending { none, plain, codeSpan };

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
    /// Before any inline content: the deferred soft break of a paragraph, the task glyph.
    void beforeInline(const MD_CHAR* nextText) {
        if (softBreakPending) {
            softBreakPending = false;
            const bool nextFlow = nextText != nullptr && isFlowLine(nextText);
            if (paragraphFlow || nextFlow) {
                // A "[flow]" line is a paragraph of its own, on either side.
                out.append("</p>\n").append(nextFlow ? "<p class=\"flow\">" : "<p>");
                paragraphFlow = nextFlow;
            } else {
                out.push_back('\n');
            }
        } else if (paragraphStart != std::string::npos) {
            if (nextText != nullptr && isFlowLine(nextText)) {
                out.replace(paragraphStart, 3, "<p class=\"flow\">");
                paragraphFlow = true;
            }
        }
        paragraphStart = std::string::npos;
        writeTaskGlyph();
    }
    /// Only source text can begin a flow line: md4c hands out pointers into the document for it.
    bool isFlowLine(const MD_CHAR* at) const {
        if (at < doc.data() || at >= doc.data() + doc.size()) return false;
        return doc.substr(static_cast<std::size_t>(at - doc.data())).substr(0, kFlowMarker.size()) == kFlowMarker;
    }

    void closeInnermostSpan();
    void appendPending(Pending kind, std::string_view piece) {
        if (pendingKind != kind) flushText();
        pendingKind = kind;
        pending.append(piece);
    }
    /// Writes the collected text: escaped, with bare addresses and paths linked outside links.
    void flushText();

    std::string_view doc;
    const CardLinks::PathExists& exists;
    std::string out;

    std::string pending;
    Pending pendingKind = Pending::none;
    std::vector<std::string> tokens;
    std::string scratch;

    struct OpenSpan {
        MD_SPANTYPE type;
        bool wroteTag;  // its opening tag is in the output
    };

    std::vector<bool> siblings;  // per open container: a block was written in it
    std::vector<OpenSpan> spans;
    int imageDepth = 0;
    int linkDepth = 0;    // open link spans, anchors or not: their text is not linked again
    int anchorDepth = 0;  // open link spans written as anchors
    bool inCodeBlock = false;
    bool inParagraph = false;
    bool paragraphFlow = false;
    bool softBreakPending = false;
    std::size_t paragraphStart = std::string::npos;  // "<p>" awaiting its first content
    std::string_view taskGlyph;
};

void Writer::flushText() {
    if (pending.empty()) {
        pendingKind = Pending::none;
        return;
    }
    const bool inLink = linkDepth > 0;
    const std::string_view text = pending;
    if (inLink) {
        MarkupText::appendEscapedHtml(out, MarkupText::withoutBidiControls(text), true);
    } else if (text.find(':') == std::string_view::npos && text.find('/') == std::string_view::npos &&
               text.find("www.") == std::string_view::npos) {
        // Every address holds a ":" or begins "www.", and every path holds a "/": nothing to link.
        MarkupText::appendEscapedHtml(out, text, true);
    } else {
        scratch.clear();
        MarkupText::appendEscapedHtml(scratch, text, true);
        tokens.clear();
        const std::string linked = CardLinks::autolink(scratch, tokens, exists);
        appendRestored(out, linked, tokens);
    }
    pending.clear();
    pendingKind = Pending::none;
}

int Writer::enterBlock(MD_BLOCKTYPE type, void* detail) {
    flushText();
    if (type != MD_BLOCK_P && type != MD_BLOCK_DOC) writeTaskGlyph();
    switch (type) {
        case MD_BLOCK_DOC: siblings.push_back(false); break;
        case MD_BLOCK_QUOTE:
            beginBlock();
            out.append("<blockquote>");
            siblings.push_back(false);
            break;
        case MD_BLOCK_UL:
            beginBlock();
            out.append("<ul>");
            siblings.push_back(false);
            break;
        case MD_BLOCK_OL: {
            beginBlock();
            const unsigned start = static_cast<const MD_BLOCK_OL_DETAIL*>(detail)->start;
            out.append(start == 1 ? "<ol>" : "<ol start=\"" + std::to_string(start) + "\">");
            siblings.push_back(false);
            break;
        }
        case MD_BLOCK_LI: {
            out.append("<li>");
            const auto* item = static_cast<const MD_BLOCK_LI_DETAIL*>(detail);
            if (item->is_task) taskGlyph = item->task_mark == ' ' ? kOpenTask : kDoneTask;
            siblings.push_back(false);
            break;
        }
        case MD_BLOCK_HR:
            beginBlock();
            out.append("<hr>");
            break;
        case MD_BLOCK_H:
            beginBlock();
            out.append("<h").append(std::to_string(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level)).append(">");
            break;
        case MD_BLOCK_CODE:
            beginBlock();
            out.append("<pre><code>");
            inCodeBlock = true;
            break;
        case MD_BLOCK_HTML:  // not produced with raw HTML off; shown as a paragraph of text
        case MD_BLOCK_P:
            beginBlock();
            paragraphStart = out.size();
            out.append("<p>");
            inParagraph = true;
            paragraphFlow = false;
            writeTaskGlyph();
            break;
        case MD_BLOCK_TABLE:
            beginBlock();
            out.append("<div class=\"tw\"><table>");
            break;
        case MD_BLOCK_THEAD: out.append("<thead>"); break;
        case MD_BLOCK_TBODY: break;  // the body is opened when the head closes, so it is never missing
        case MD_BLOCK_TR: out.append("<tr>"); break;
        case MD_BLOCK_TH: out.append("<th>"); break;
        case MD_BLOCK_TD: out.append("<td>"); break;
    }
    return 0;
}

int Writer::leaveBlock(MD_BLOCKTYPE type, void* detail) {
    flushText();
    // Spans never outlive their block; one the parser left open is closed here.
    while (!spans.empty()) closeInnermostSpan();
    switch (type) {
        case MD_BLOCK_DOC: siblings.pop_back(); break;
        case MD_BLOCK_QUOTE:
            out.append("</blockquote>");
            siblings.pop_back();
            break;
        case MD_BLOCK_UL:
            out.append("</ul>");
            siblings.pop_back();
            break;
        case MD_BLOCK_OL:
            out.append("</ol>");
            siblings.pop_back();
            break;
        case MD_BLOCK_LI:
            writeTaskGlyph();
            out.append("</li>");
            siblings.pop_back();
            break;
        case MD_BLOCK_HR: break;
        case MD_BLOCK_H:
            out.append("</h").append(std::to_string(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level)).append(">");
            break;
        case MD_BLOCK_CODE:
            out.append("</code></pre>");
            inCodeBlock = false;
            break;
        case MD_BLOCK_HTML:
        case MD_BLOCK_P:
            out.append("</p>");
            inParagraph = false;
            softBreakPending = false;
            paragraphStart = std::string::npos;
            break;
        case MD_BLOCK_TABLE: out.append("</tbody></table></div>"); break;
        case MD_BLOCK_THEAD: out.append("</thead><tbody>"); break;
        case MD_BLOCK_TBODY: break;
        case MD_BLOCK_TR: out.append("</tr>"); break;
        case MD_BLOCK_TH: out.append("</th>"); break;
        case MD_BLOCK_TD: out.append("</td>"); break;
    }
    return 0;
}

int Writer::enterSpan(MD_SPANTYPE type, void* detail) {
    flushText();
    beforeInline(nullptr);
    bool wroteTag = false;
    switch (type) {
        case MD_SPAN_IMG:
            // The page loads nothing: an image is its alt text, without markup.
            ++imageDepth;
            break;
        case MD_SPAN_EM:
        case MD_SPAN_STRONG:
        case MD_SPAN_DEL:
        case MD_SPAN_CODE:
            if (imageDepth > 0) break;
            out.append(type == MD_SPAN_EM ? "<em>" : type == MD_SPAN_STRONG ? "<strong>" : type == MD_SPAN_DEL ? "<del>" : "<code>");
            wroteTag = true;
            break;
        case MD_SPAN_A: {
            ++linkDepth;
            const auto* link = static_cast<const MD_SPAN_A_DETAIL*>(detail);
            const std::string href = attributeText(link->href);
            // An address inside a link's label is linked by the parser too; anchors do not nest.
            if (imageDepth > 0 || anchorDepth > 0 || !isAllowedDestination(href)) break;
            out.append("<a href=\"");
            appendHref(out, href);
            out.push_back('"');
            const std::string title = attributeText(link->title);
            if (!title.empty()) {
                out.append(" title=\"");
                MarkupText::appendEscapedHtml(out, title, true);
                out.push_back('"');
            }
            out.push_back('>');
            ++anchorDepth;
            wroteTag = true;
            break;
        }
        case MD_SPAN_LATEXMATH:
        case MD_SPAN_LATEXMATH_DISPLAY:
        case MD_SPAN_WIKILINK:
        case MD_SPAN_U:
            break;  // not enabled
    }
    spans.push_back({type, wroteTag});
    return 0;
}

int Writer::leaveSpan(MD_SPANTYPE type) {
    // md4c can report the end of a span it never opened (a "~" taken into a link destination):
    // only the end of the innermost open span counts, so the markup stays well nested.
    if (spans.empty() || spans.back().type != type) return 0;
    flushText();
    beforeInline(nullptr);
    closeInnermostSpan();
    return 0;
}

void Writer::closeInnermostSpan() {
    const OpenSpan span = spans.back();
    spans.pop_back();
    switch (span.type) {
        case MD_SPAN_IMG: --imageDepth; break;
        case MD_SPAN_A:
            --linkDepth;
            if (span.wroteTag) {
                --anchorDepth;
                out.append("</a>");
            }
            break;
        case MD_SPAN_EM:
        case MD_SPAN_STRONG:
        case MD_SPAN_DEL:
        case MD_SPAN_CODE:
            if (span.wroteTag) {
                out.append(span.type == MD_SPAN_EM       ? "</em>"
                           : span.type == MD_SPAN_STRONG ? "</strong>"
                           : span.type == MD_SPAN_DEL    ? "</del>"
                                                         : "</code>");
            }
            break;
        case MD_SPAN_LATEXMATH:
        case MD_SPAN_LATEXMATH_DISPLAY:
        case MD_SPAN_WIKILINK:
        case MD_SPAN_U:
            break;
    }
}

int Writer::text(MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size) {
    const std::string_view piece(chars, size);
    if (inCodeBlock) {
        MarkupText::appendEscapedHtml(out, piece, true);
        return 0;
    }
    switch (type) {
        case MD_TEXT_SOFTBR:
            flushText();
            if (inParagraph && spans.empty()) {
                beforeInline(nullptr);
                softBreakPending = true;
                return 0;
            }
            beforeInline(nullptr);
            out.push_back(imageDepth > 0 ? ' ' : '\n');
            return 0;
        case MD_TEXT_BR:
            flushText();
            beforeInline(nullptr);
            out.append(imageDepth > 0 ? " " : "<br>\n");
            return 0;
        case MD_TEXT_NORMAL:
            if (pending.empty()) beforeInline(chars);
            appendPending(Pending::plain, piece);
            return 0;
        case MD_TEXT_CODE:
            if (pending.empty()) beforeInline(nullptr);
            appendPending(Pending::codeSpan, piece);
            return 0;
        case MD_TEXT_ENTITY: {
            if (pending.empty()) beforeInline(nullptr);
            appendPending(Pending::plain, HtmlEntities::decode(piece));
            return 0;
        }
        case MD_TEXT_NULLCHAR:
            if (pending.empty()) beforeInline(nullptr);
            appendPending(Pending::plain, "\xEF\xBF\xBD");
            return 0;
        case MD_TEXT_HTML:  // not produced with raw HTML off; text like any other
        case MD_TEXT_LATEXMATH:
            if (pending.empty()) beforeInline(nullptr);
            appendPending(Pending::plain, piece);
            return 0;
    }
    return 0;
}

}  // namespace

std::string render(std::string_view markdown, const CardLinks::PathExists& exists) {
    Writer writer(markdown, exists);
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = kParserFlags;
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
        return static_cast<Writer*>(self)->enterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
        return static_cast<Writer*>(self)->leaveBlock(type, detail);
    };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
        return static_cast<Writer*>(self)->enterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE type, void*, void* self) { return static_cast<Writer*>(self)->leaveSpan(type); };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
        return static_cast<Writer*>(self)->text(type, text, size);
    };
    // md4c fails only when it runs out of memory, and its sizes are 32-bit: the answer is then
    // shown as escaped text rather than as a fragment with open elements.
    if (markdown.size() >= std::numeric_limits<MD_SIZE>::max() ||
        md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &writer) != 0) {
        logLine(fmt::format("답변 카드: 마크다운 해석 실패({}바이트), 글자 그대로 표시", markdown.size()));
        std::string fallback = "<p>";
        MarkupText::appendEscapedHtml(fallback, markdown, true);
        return fallback + "</p>";
    }
    return writer.finish();
}

}  // namespace qor::MarkdownRenderer
