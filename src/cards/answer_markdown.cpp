#include "cards/answer_markdown.h"

#include "cards/markup_text.h"
#include "platform/text/text.h"
#include "tts/voice_summary.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qor::AnswerMarkdown {

namespace {

using MarkupText::CodePoint;
using MarkupText::decodeAt;
using MarkupText::decodeBefore;
using MarkupText::trimHorizontal;

// Quotes nest through the whole block pass again; beyond this depth a ">" line is plain text, so
// a line of thousands of ">" costs neither stack nor quadratic copying.
constexpr int kMaxQuoteDepth = 32;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// ---------------------------------------------------------------------------------------------
// Escaping

// 1: an ASCII byte that becomes an entity or U+FFFD; 2: a non-ASCII byte (needs decoding).
constexpr std::array<unsigned char, 256> kEscapeClass = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c : {0u, 1u, unsigned('&'), unsigned('<'), unsigned('>'), unsigned('"'), unsigned('\'')}) table[c] = 1;
    for (unsigned c = 0x80; c < 256; ++c) table[c] = 2;
    return table;
}();

/// `validUtf8`: the text is known to be valid UTF-8 (everything inside the renderer, whose entry
/// points sanitise their input), so multi-byte sequences are copied without decoding.
void appendEscaped(std::string& out, std::string_view text, bool validUtf8 = true) {
    std::size_t from = 0;
    std::size_t at = 0;
    const std::size_t n = text.size();
    while (at < n) {
        const auto b = static_cast<unsigned char>(text[at]);
        const unsigned char cls = kEscapeClass[b];
        if (cls == 0 || (cls == 2 && validUtf8)) {
            ++at;
            continue;
        }
        if (cls == 2) {
            const CodePoint cp = decodeAt(text, at);
            if (cp.value != 0xFFFD || cp.length != 1) {
                at += cp.length;
                continue;
            }
        }
        out.append(text.substr(from, at - from));
        switch (b) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&#39;"); break;
            default: out.append(kReplacementUtf8); break;  // U+0000, U+0001, a malformed byte
        }
        ++at;
        from = at;
    }
    out.append(text.substr(from));
}

void appendPlaceholder(std::string& out, std::size_t index) {
    out.push_back('\x01');
    out.append(std::to_string(index));
    out.push_back('\x01');
}

// ---------------------------------------------------------------------------------------------
// Links (rules 1 to 3 of the emphasis pass)

enum class BracketRule { image, webLink, otherLink };

/// One global replacement pass of a bracket rule over `s`. false (and `out` untouched) when
/// nothing matched.
bool replaceBracketLinks(std::string_view s, BracketRule rule, std::vector<std::string>& tokens, std::string& out) {
    const std::string_view opener = rule == BracketRule::image ? "![" : "[";
    std::size_t from = 0;
    bool changed = false;
    // The label of every "[" ends at the first "]" after it, so the search for it and the scan of
    // the target after "](" are shared by all openers before that "]": each byte is looked at a
    // bounded number of times however many "[" stand in a row.
    std::size_t nextClose = 0;
    bool nextCloseValid = false;
    std::size_t targetFor = std::string_view::npos;
    std::size_t targetEnd = 0;
    bool targetClosed = false;

    for (std::size_t p = s.find(opener); p != std::string_view::npos; p = s.find(opener, p + 1)) {
        const std::size_t labelBegin = p + opener.size();
        if (!nextCloseValid || nextClose < labelBegin) {
            nextClose = s.find(']', labelBegin);
            nextCloseValid = true;
        }
        if (nextClose == std::string_view::npos) break;  // no "]" anywhere after: nothing more matches
        const std::size_t close = nextClose;
        if (rule != BracketRule::image && close == labelBegin) continue;  // the label needs a character
        if (close + 1 >= s.size() || s[close + 1] != '(') continue;
        const std::size_t targetBegin = close + 2;
        if (targetFor != close) {
            targetFor = close;
            std::size_t q = targetBegin;
            while (q < s.size() && s[q] != ')') {
                const CodePoint cp = decodeAt(s, q);
                if (MarkupText::isRegexSpace(cp.value)) break;
                q += cp.length;
            }
            targetEnd = q;
            targetClosed = q < s.size() && s[q] == ')';
        }
        if (!targetClosed) continue;
        const std::string_view label = s.substr(labelBegin, close - labelBegin);
        const std::string_view target = s.substr(targetBegin, targetEnd - targetBegin);
        if (rule == BracketRule::webLink) {
            std::size_t scheme = 0;
            if (startsWith(target, "http://")) scheme = 7;
            else if (startsWith(target, "https://")) scheme = 8;
            else if (startsWith(target, "mailto:")) scheme = 7;
            if (scheme == 0 || target.size() <= scheme) continue;
        }
        if (!changed) {
            out.clear();
            out.reserve(s.size() + 32);
            changed = true;
        }
        out.append(s.substr(from, p - from));
        if (rule == BracketRule::webLink) {
            // The opening tag goes in as a placeholder at once: the other-link rule that runs
            // next must not find "[…](…)" inside the address and eat the attribute's quote.
            appendPlaceholder(out, tokens.size());
            tokens.push_back("<a href=\"" + std::string(target) + "\">");
            out.append(label).append("</a>");
        } else {
            out.append(label);
        }
        from = targetEnd + 1;
        p = targetEnd;  // the next search starts after the match
    }
    if (!changed) return false;
    out.append(s.substr(from));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Placeholders


/// Replaces every placeholder by its token. Tokens hold no U+0001 and input U+0001 was turned
/// into U+FFFD before any rule ran, so one left-to-right walk equals replacing the last token
/// first.
std::string restorePlaceholders(std::string_view s, const std::vector<std::string>& tokens) {
    if (tokens.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size() + tokens.size() * 32);
    std::size_t from = 0;
    for (auto at = s.find('\x01'); at != std::string_view::npos; at = s.find('\x01', from)) {
        std::size_t q = at + 1;
        std::size_t index = 0;
        bool digits = false;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9' && index < tokens.size()) {
            index = index * 10 + static_cast<std::size_t>(s[q] - '0');
            digits = true;
            ++q;
        }
        if (!digits || q >= s.size() || s[q] != '\x01' || index >= tokens.size()) {
            out.append(s.substr(from, at + 1 - from));
            from = at + 1;
            continue;
        }
        out.append(s.substr(from, at - from));
        out.append(tokens[index]);
        from = q + 1;
    }
    out.append(s.substr(from));
    return out;
}

/// Rule 4: bare links everywhere except inside the anchors of the web-link rule, whose opening
/// tags are placeholders here. The link rules never see markup: the text is cut at every
/// placeholder and every "</a>" (the other-link rule can leave one behind when it swallows an
/// anchor's opening), and an anchor's label is not linked a second time.
std::string linkOutsideAnchors(std::string_view s, std::vector<std::string>& tokens,
                               const CardLinks::PathExists& exists) {
    if (tokens.empty()) return CardLinks::autolink(s, tokens, exists);
    constexpr std::string_view kClose = "</a>";
    std::string out;
    out.reserve(s.size() + 16);
    std::size_t from = 0;
    while (from < s.size()) {
        const std::size_t mark = s.find('\x01', from);
        const std::size_t close = s.find(kClose, from);
        const std::size_t next = std::min(mark, close);
        out.append(CardLinks::autolink(s.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from),
                                       tokens, exists));
        if (next == std::string_view::npos) break;
        std::size_t end = next + kClose.size();
        if (next == mark) {
            const std::size_t markEnd = s.find('\x01', mark + 1);
            const std::size_t labelEnd = markEnd == std::string_view::npos ? std::string_view::npos : s.find(kClose, markEnd + 1);
            end = labelEnd != std::string_view::npos ? labelEnd + kClose.size()
                  : markEnd != std::string_view::npos ? markEnd + 1
                                                      : s.size();
        }
        out.append(s.substr(next, end - next));
        from = end;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Emphasis (rules 5 to 8)

/// Byte offset of the first line terminator at or after `from`, or the text size.
std::size_t nextTerminator(std::string_view s, std::size_t from) {
    // The terminators as UTF-8 bytes: U+000A to U+000D, C2 85 (U+0085), E2 80 A8 and E2 80 A9.
    for (std::size_t q = from; q < s.size(); ++q) {
        const auto b = static_cast<unsigned char>(s[q]);
        if (b >= 0x0A && b <= 0x0D) return q;
        if (b == 0xC2 && q + 1 < s.size() && static_cast<unsigned char>(s[q + 1]) == 0x85) return q;
        if (b == 0xE2 && q + 2 < s.size() && static_cast<unsigned char>(s[q + 1]) == 0x80 &&
            (static_cast<unsigned char>(s[q + 2]) == 0xA8 || static_cast<unsigned char>(s[q + 2]) == 0xA9)) {
            return q;
        }
    }
    return s.size();
}

bool isSpaceBefore(std::string_view s, std::size_t at) {
    return MarkupText::isRegexSpace(decodeBefore(s, at).value);
}

/// `<delim>(?=\S)(.+?)(?<=\S)<delim>` with a two-character delimiter, replaced by
/// `<tag>$1</tag>`. The closing candidates are found once, so a line full of unclosed openers
/// stays linear.
bool wrapPairs(std::string_view s, std::string_view delim, std::string_view openTag, std::string_view closeTag,
               std::string& out) {
    if (s.find(delim) == std::string_view::npos) return false;
    std::vector<std::size_t> closings;
    for (auto at = s.find(delim, 1); at != std::string_view::npos; at = s.find(delim, at + 1)) {
        if (!isSpaceBefore(s, at)) closings.push_back(at);
    }
    if (closings.empty()) return false;
    std::size_t next = 0;  // index of the first closing candidate not yet passed
    std::size_t terminator = nextTerminator(s, 0);
    std::size_t from = 0;
    bool changed = false;
    for (std::size_t p = s.find(delim); p != std::string_view::npos; p = s.find(delim, p + 1)) {
        const std::size_t content = p + 2;
        if (content >= s.size()) break;
        const CodePoint first = decodeAt(s, content);
        if (MarkupText::isRegexSpace(first.value) || MarkupText::isLineTerminator(first.value)) continue;
        while (next < closings.size() && closings[next] <= content) ++next;
        if (next == closings.size()) break;
        if (terminator < content) terminator = nextTerminator(s, content);
        const std::size_t close = closings[next];
        if (terminator < close) continue;  // "." never crosses a line terminator
        if (!changed) {
            out.clear();
            out.reserve(s.size() + 32);
            changed = true;
        }
        out.append(s.substr(from, p - from)).append(openTag);
        out.append(s.substr(content, close - content)).append(closeTag);
        from = close + 2;
        p = close + 1;
    }
    if (!changed) return false;
    out.append(s.substr(from));
    return true;
}

bool isStarOrWord(const CodePoint& cp) { return cp.length > 0 && (cp.value == '*' || MarkupText::isRegexWord(cp.value)); }

/// `(?<![\*\w])\*(?=[^\s\*])(.+?)(?<=[^\s\*])\*(?![\*\w])` replaced by `<em>$1</em>`.
bool wrapEmphasis(std::string_view s, std::string& out) {
    if (s.find('*') == std::string_view::npos) return false;
    std::vector<std::size_t> closings;
    for (auto at = s.find('*', 1); at != std::string_view::npos; at = s.find('*', at + 1)) {
        const CodePoint before = decodeBefore(s, at);
        if (before.value == '*' || MarkupText::isRegexSpace(before.value)) continue;
        if (isStarOrWord(decodeAt(s, at + 1))) continue;
        closings.push_back(at);
    }
    if (closings.empty()) return false;
    std::size_t next = 0;
    std::size_t terminator = nextTerminator(s, 0);
    std::size_t from = 0;
    bool changed = false;
    for (std::size_t p = s.find('*'); p != std::string_view::npos; p = s.find('*', p + 1)) {
        if (isStarOrWord(decodeBefore(s, p))) continue;
        const std::size_t content = p + 1;
        if (content >= s.size()) break;
        const CodePoint first = decodeAt(s, content);
        if (first.value == '*' || MarkupText::isRegexSpace(first.value) || MarkupText::isLineTerminator(first.value)) {
            continue;
        }
        while (next < closings.size() && closings[next] <= content) ++next;
        if (next == closings.size()) break;
        if (terminator < content) terminator = nextTerminator(s, content);
        const std::size_t close = closings[next];
        if (terminator < close) continue;
        if (!changed) {
            out.clear();
            out.reserve(s.size() + 32);
            changed = true;
        }
        out.append(s.substr(from, p - from)).append("<em>");
        out.append(s.substr(content, close - content)).append("</em>");
        from = close + 1;
        p = close;
    }
    if (!changed) return false;
    out.append(s.substr(from));
    return true;
}

/// Runs one pass that may rewrite `text` through the scratch buffer.
template <typename Pass>
void applyPass(std::string& text, std::string& scratch, Pass&& pass) {
    if (pass(std::string_view(text), scratch)) text.swap(scratch);
}

std::string emphasisWith(std::string_view escaped, const CardLinks::PathExists& exists) {
    std::string text;
    if (escaped.find('\x01') != std::string_view::npos) {
        // Text that did not come through `escape` must not bring placeholders of its own.
        text.reserve(escaped.size() + 8);
        for (char c : escaped) {
            if (c == '\x01') text.append(kReplacementUtf8);
            else text.push_back(c);
        }
    } else {
        text.assign(escaped);
    }
    std::string scratch;
    std::vector<std::string> tokens;
    if (text.find('[') != std::string::npos) {
        applyPass(text, scratch, [&tokens](std::string_view s, std::string& o) { return replaceBracketLinks(s, BracketRule::image, tokens, o); });
        applyPass(text, scratch, [&tokens](std::string_view s, std::string& o) { return replaceBracketLinks(s, BracketRule::webLink, tokens, o); });
        applyPass(text, scratch, [&tokens](std::string_view s, std::string& o) { return replaceBracketLinks(s, BracketRule::otherLink, tokens, o); });
    }
    text = linkOutsideAnchors(text, tokens, exists);
    applyPass(text, scratch, [](std::string_view s, std::string& o) { return wrapPairs(s, "**", "<strong>", "</strong>", o); });
    applyPass(text, scratch, [](std::string_view s, std::string& o) { return wrapPairs(s, "__", "<strong>", "</strong>", o); });
    applyPass(text, scratch, [](std::string_view s, std::string& o) { return wrapEmphasis(s, o); });
    applyPass(text, scratch, [](std::string_view s, std::string& o) { return wrapPairs(s, "~~", "<del>", "</del>", o); });
    return restorePlaceholders(text, tokens);
}

// ---------------------------------------------------------------------------------------------
// Inline pass

void appendInline(std::string& out, std::string_view text, const CardLinks::PathExists& exists) {
    std::string escaped;
    auto plain = [&](std::string_view segment, bool backtick) {
        escaped.clear();
        if (backtick) escaped.push_back('`');
        appendEscaped(escaped, segment);
        out.append(emphasisWith(escaped, exists));
    };
    if (text.find('`') == std::string_view::npos) {
        plain(text, false);
        return;
    }
    std::size_t ticks = 0;
    for (char c : text) ticks += c == '`' ? 1 : 0;
    const bool endsInsideCode = ticks % 2 == 1;
    std::size_t index = 0;
    std::size_t from = 0;
    while (true) {
        const auto tick = text.find('`', from);
        const std::string_view segment =
            text.substr(from, tick == std::string_view::npos ? std::string_view::npos : tick - from);
        const bool last = tick == std::string_view::npos;
        if (index % 2 == 0) {
            plain(segment, false);
        } else if (last && endsInsideCode) {
            plain(segment, true);
        } else {
            escaped.clear();
            appendEscaped(escaped, segment);
            std::vector<std::string> tokens;
            const std::string linked = CardLinks::autolink(escaped, tokens, exists);
            out.append("<code>").append(restorePlaceholders(linked, tokens)).append("</code>");
        }
        if (last) break;
        from = tick + 1;
        ++index;
    }
}

// ---------------------------------------------------------------------------------------------
// Lists

struct ListNode {
    std::string text;
    std::vector<std::size_t> children;
    bool childrenOrdered = false;  // the kind of the nested list, from its first item
};

void appendItemContent(std::string& out, std::string_view text, const CardLinks::PathExists& exists) {
    if (startsWith(text, "[ ] ")) {
        out.append("\xE2\x98\x90 ");  // ☐
        appendInline(out, text.substr(4), exists);
    } else if (startsWith(text, "[x] ") || startsWith(text, "[X] ")) {
        out.append("\xE2\x98\x91 ");  // ☑
        appendInline(out, text.substr(4), exists);
    } else {
        appendInline(out, text, exists);
    }
}

/// Builds the item tree first (a continuation line may extend an outer item after its nested
/// list has begun) and writes it without recursion, so ten thousand levels cost no stack.
void appendList(std::string& out, std::span<const std::string_view> lines, const CardLinks::PathExists& exists) {
    if (lines.empty()) return;
    const auto first = listMarker(lines[0]);
    if (!first) return;

    struct Level {
        int base = 0;
        std::size_t owner = 0;     // node whose nested list this level is (0: the list itself)
        std::size_t lastItem = 0;  // newest item of this level
    };
    std::vector<ListNode> nodes(1);
    nodes[0].childrenOrdered = first->ordered;
    std::vector<Level> levels{{first->indent, 0, 0}};
    auto addItem = [&nodes](std::size_t owner, std::string_view text, bool ordered) {
        if (nodes[owner].children.empty()) nodes[owner].childrenOrdered = ordered;
        nodes.push_back(ListNode{std::string(text), {}, false});
        nodes[owner].children.push_back(nodes.size() - 1);
        return nodes.size() - 1;
    };

    for (std::string_view line : lines) {
        const auto marker = listMarker(line);
        if (!marker) {
            if (levels[0].lastItem == 0) continue;
            ListNode& outer = nodes[levels[0].lastItem];
            outer.text.push_back(' ');
            outer.text.append(trimHorizontal(line));
            continue;
        }
        std::size_t level = 0;
        while (level < levels.size() && marker->indent > levels[level].base + 1) ++level;
        if (level < levels.size()) {
            levels.resize(level + 1);
            levels[level].lastItem = addItem(levels[level].owner, marker->text, marker->ordered);
            continue;
        }
        const std::size_t owner = levels.back().lastItem;
        const std::size_t item = addItem(owner, marker->text, marker->ordered);
        levels.push_back({marker->indent, owner, item});
    }

    auto openTag = [](bool ordered) { return ordered ? "<ol>" : "<ul>"; };
    auto closeTag = [](bool ordered) { return ordered ? "</ol>" : "</ul>"; };
    struct Frame {
        std::size_t node;
        std::size_t next;
    };
    std::vector<Frame> stack{{0, 0}};
    out.append(openTag(nodes[0].childrenOrdered));
    while (!stack.empty()) {
        Frame& top = stack.back();
        const ListNode& owner = nodes[top.node];
        if (top.next < owner.children.size()) {
            const std::size_t child = owner.children[top.next++];
            out.append("<li>");
            appendItemContent(out, nodes[child].text, exists);
            if (nodes[child].children.empty()) {
                out.append("</li>");
            } else {
                out.append(openTag(nodes[child].childrenOrdered));
                stack.push_back({child, 0});
            }
            continue;
        }
        out.append(closeTag(owner.childrenOrdered));
        stack.pop_back();
        if (!stack.empty()) out.append("</li>");
    }
}

// ---------------------------------------------------------------------------------------------
// Tables

void appendRow(std::string& out, const std::vector<std::string>& row, std::string_view open, std::string_view close,
               const CardLinks::PathExists& exists) {
    for (const std::string& cell : row) {
        out.append(open);
        appendInline(out, cell, exists);
        out.append(close);
    }
}

void appendTable(std::string& out, std::string_view header, std::span<const std::string_view> body,
                 const CardLinks::PathExists& exists) {
    const std::vector<std::string> head = cells(header);
    out.append("<div class=\"tw\"><table><thead><tr>");
    appendRow(out, head, "<th>", "</th>", exists);
    out.append("</tr></thead><tbody>");
    for (std::string_view line : body) {
        std::vector<std::string> values = cells(line);
        values.resize(head.size());
        out.append("<tr>");
        appendRow(out, values, "<td>", "</td>", exists);
        out.append("</tr>");
    }
    out.append("</tbody></table></div>");
}

// ---------------------------------------------------------------------------------------------
// Block pass

bool isRule(std::string_view t) {
    std::size_t count = 0;
    char mark = 0;
    for (char c : t) {
        if (c == ' ') continue;
        if (count == 0) {
            if (c != '-' && c != '*' && c != '_') return false;
            mark = c;
        } else if (c != mark) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

bool isBlank(std::string_view line) { return trimHorizontal(line).empty(); }

void appendBlocks(std::string& out, std::span<const std::string_view> lines, int quoteDepth,
                  const CardLinks::PathExists& exists) {
    std::size_t blockCount = 0;
    std::vector<std::string_view> paragraph;
    auto beginBlock = [&] {
        if (blockCount++ > 0) out.push_back('\n');
    };
    auto flush = [&] {
        if (paragraph.empty()) return;
        beginBlock();
        out.append("<p>");
        for (std::size_t k = 0; k < paragraph.size(); ++k) {
            if (k > 0) out.append("<br>");
            appendInline(out, paragraph[k], exists);
        }
        out.append("</p>");
        paragraph.clear();
    };

    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n) {
        const std::string_view raw = lines[i];
        const std::string_view t = trimHorizontal(raw);
        if (t.empty()) {
            flush();
            ++i;
            continue;
        }
        if (startsWith(t, "```") || startsWith(t, "~~~")) {
            flush();
            const std::string_view fence = t.substr(0, 3);
            std::size_t j = i + 1;
            while (j < n && !startsWith(trimHorizontal(lines[j]), fence)) ++j;
            beginBlock();
            out.append("<pre><code>");
            for (std::size_t k = i + 1; k < j; ++k) {
                if (k > i + 1) out.push_back('\n');
                appendEscaped(out, lines[k]);
            }
            out.append("</code></pre>");
            i = j < n ? j + 1 : n;
            continue;
        }
        if (const auto h = heading(t)) {
            flush();
            beginBlock();
            const char level = static_cast<char>('0' + h->level);
            out.append("<h").push_back(level);
            out.push_back('>');
            appendInline(out, h->text, exists);
            out.append("</h").push_back(level);
            out.push_back('>');
            ++i;
            continue;
        }
        if (isRule(t)) {
            flush();
            beginBlock();
            out.append("<hr>");
            ++i;
            continue;
        }
        if (startsWith(t, "[flow]")) {
            flush();
            beginBlock();
            out.append("<p class=\"flow\">");
            appendInline(out, t, exists);
            out.append("</p>");
            ++i;
            continue;
        }
        if (t.find('|') != std::string_view::npos && i + 1 < n && isTableSeparator(lines[i + 1])) {
            flush();
            std::size_t j = i + 2;
            while (j < n && lines[j].find('|') != std::string_view::npos && !isBlank(lines[j])) ++j;
            beginBlock();
            appendTable(out, raw, lines.subspan(i + 2, j - (i + 2)), exists);
            i = j;
            continue;
        }
        if (t[0] == '>' && quoteDepth < kMaxQuoteDepth) {
            flush();
            std::vector<std::string_view> quoted;
            std::size_t j = i;
            while (j < n) {
                std::string_view q = trimHorizontal(lines[j]);
                if (q.empty() || q[0] != '>') break;
                q.remove_prefix(1);
                if (!q.empty() && q[0] == ' ') q.remove_prefix(1);
                quoted.push_back(q);
                ++j;
            }
            beginBlock();
            out.append("<blockquote>");
            appendBlocks(out, quoted, quoteDepth + 1, exists);
            out.append("</blockquote>");
            i = j;
            continue;
        }
        if (listMarker(raw)) {
            flush();
            std::vector<std::string_view> taken;
            std::size_t j = i;
            while (j < n) {
                const std::string_view line = lines[j];
                if (isBlank(line)) {
                    if (j + 1 < n && listMarker(lines[j + 1])) {
                        ++j;
                        continue;
                    }
                    break;
                }
                if (!listMarker(line) && leadingSpaces(line) < 2) break;
                taken.push_back(line);
                ++j;
            }
            beginBlock();
            appendList(out, taken, exists);
            i = j;
            continue;
        }
        paragraph.push_back(t);
        ++i;
    }
    flush();
}

/// Owned copies of `lines` with malformed UTF-8 replaced, for the entry points that take lines.
std::vector<std::string> sanitizedLines(std::span<const std::string_view> lines) {
    std::vector<std::string> clean;
    clean.reserve(lines.size());
    for (std::string_view line : lines) clean.push_back(MarkupText::sanitizeUtf8(line));
    return clean;
}

const CardLinks::PathExists& defaultExists() {
    static const CardLinks::PathExists exists = CardLinks::pathExists;
    return exists;
}

}  // namespace

std::string render(std::string_view markdown) { return render(markdown, defaultExists()); }

std::string render(std::string_view markdown, const CardLinks::PathExists& exists) {
    std::string text = MarkupText::sanitizeUtf8(markdown);
    if (text.find('\r') != std::string::npos) {
        std::string unified;
        unified.reserve(text.size());
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] != '\r') {
                unified.push_back(text[k]);
                continue;
            }
            unified.push_back('\n');
            if (k + 1 < text.size() && text[k + 1] == '\n') ++k;
        }
        text.swap(unified);
    }
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::string_view rest(text);
    while (true) {
        const auto at = rest.find('\n');
        if (at == std::string_view::npos) {
            lines.push_back(rest);
            break;
        }
        lines.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4 + 16);
    appendBlocks(out, lines, 0, exists);
    return out;
}

std::string blocks(std::span<const std::string_view> lines) {
    const std::vector<std::string> clean = sanitizedLines(lines);
    const std::vector<std::string_view> views(clean.begin(), clean.end());
    std::string out;
    appendBlocks(out, views, 0, defaultExists());
    return out;
}

std::string inlineMarkup(std::string_view text) {
    std::string out;
    appendInline(out, MarkupText::sanitizeUtf8(text), defaultExists());
    return out;
}

std::string emphasis(std::string_view escaped) { return emphasisWith(MarkupText::sanitizeUtf8(escaped), defaultExists()); }

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    appendEscaped(out, text, /*validUtf8=*/false);
    return out;
}

std::optional<Heading> heading(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == '#') ++n;
    if (n < 1 || n > 6 || line.size() <= n || line[n] != ' ') return std::nullopt;
    std::string_view text = trimHorizontal(line.substr(n));
    while (!text.empty() && text.back() == '#') text.remove_suffix(1);
    return Heading{static_cast<int>(n), std::string(trimHorizontal(text))};
}

std::optional<ListMarker> listMarker(std::string_view line) {
    const int indent = leadingSpaces(line);
    const std::string_view t = trimHorizontal(line);
    if (t.empty()) return std::nullopt;
    const char first = t[0];
    if (first == '-' || first == '*' || first == '+') {
        if (t.size() < 2 || t[1] != ' ') return std::nullopt;
        std::size_t count = 0;
        bool same = true;
        for (char c : t) {
            if (c == ' ') continue;
            same = same && c == first;
            ++count;
        }
        if (same && count > 2 && first != '+') return std::nullopt;  // a rule such as "- - -"
        return ListMarker{indent, false, t.substr(2)};
    }
    std::size_t digits = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
    if (digits < 1 || digits > 3 || t.size() < digits + 2) return std::nullopt;
    if ((t[digits] != '.' && t[digits] != ')') || t[digits + 1] != ' ') return std::nullopt;
    return ListMarker{indent, true, t.substr(digits + 2)};
}

int leadingSpaces(std::string_view line) {
    int columns = 0;
    for (char c : line) {
        if (c == ' ') columns += 1;
        else if (c == '\t') columns += 4;
        else break;
    }
    return columns;
}

std::string list(std::span<const std::string_view> lines) {
    const std::vector<std::string> clean = sanitizedLines(lines);
    const std::vector<std::string_view> views(clean.begin(), clean.end());
    std::string out;
    appendList(out, views, defaultExists());
    return out;
}

bool isTableSeparator(std::string_view line) {
    if (line.find('-') == std::string_view::npos) return false;
    const std::vector<std::string> parts = cells(line);
    if (parts.empty()) return false;
    for (const std::string& cell : parts) {
        std::string_view core(cell);
        while (!core.empty() && core.front() == ':') core.remove_prefix(1);
        while (!core.empty() && core.back() == ':') core.remove_suffix(1);
        if (core.empty()) return false;
        for (char c : core) {
            if (c != '-') return false;
        }
    }
    return true;
}

std::vector<std::string> cells(std::string_view line) {
    std::string_view t = trimHorizontal(line);
    if (!t.empty() && t.front() == '|') t.remove_prefix(1);
    const bool escapedEnd = t.size() >= 2 && t.substr(t.size() - 2) == "\\|";
    if (!t.empty() && t.back() == '|' && !escapedEnd) t.remove_suffix(1);
    // "\|" is a literal pipe. The cell text is built directly rather than through a stand-in
    // character, so a U+0001 in the row stays what it is.
    std::vector<std::string> result;
    std::string cell;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k] == '\\' && k + 1 < t.size() && t[k + 1] == '|') {
            cell.push_back('|');
            ++k;
            continue;
        }
        if (t[k] == '|') {
            result.emplace_back(trimHorizontal(cell));
            cell.clear();
            continue;
        }
        cell.push_back(t[k]);
    }
    result.emplace_back(trimHorizontal(cell));
    return result;
}

std::string table(std::string_view header, std::span<const std::string_view> body) {
    const std::vector<std::string> clean = sanitizedLines(body);
    const std::vector<std::string_view> views(clean.begin(), clean.end());
    std::string out;
    appendTable(out, MarkupText::sanitizeUtf8(header), views, defaultExists());
    return out;
}

std::string headline(std::string_view markdown, int limit) {
    const std::string stripped = VoiceSummary::strip(MarkupText::sanitizeUtf8(markdown));

    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (std::size_t at = 0; at <= stripped.size();) {
        if (at == stripped.size()) {
            lines.push_back(trimHorizontal(std::string_view(stripped).substr(from)));
            break;
        }
        const CodePoint cp = decodeAt(stripped, at);
        if (MarkupText::isNewline(cp.value)) {
            lines.push_back(trimHorizontal(std::string_view(stripped).substr(from, at - from)));
            from = at + cp.length;
        }
        at += cp.length;
    }

    std::optional<std::string_view> picked;
    std::optional<Heading> pickedHeading;
    for (std::string_view line : lines) {
        if (auto h = heading(line)) {
            picked = line;
            pickedHeading = std::move(h);
            break;
        }
    }
    if (!picked) {
        for (std::string_view line : lines) {
            if (!line.empty() && !startsWith(line, "```")) {
                picked = line;
                break;
            }
        }
    }
    std::string title;
    if (pickedHeading) {
        title = pickedHeading->text;
    } else if (picked) {
        const auto marker = listMarker(*picked);
        title = marker ? std::string(marker->text) : std::string(*picked);
    }
    for (std::string_view mark : {std::string_view("**"), std::string_view("__"), std::string_view("`"), std::string_view("~~")}) {
        MarkupText::replaceAll(title, mark, "");
    }
    // Links become their labels: "\[([^\]]+)\]\([^)]*\)".
    if (title.find("](") != std::string::npos) {
        std::string kept;
        std::size_t start = 0;
        std::size_t p = title.find('[');
        // Openers before one "]" share its search and its target scan, so a long run of "["
        // stays linear.
        std::size_t close = std::string::npos;
        std::size_t end = std::string::npos;
        while (p != std::string::npos) {
            if (close == std::string::npos || close <= p) {
                close = title.find(']', p + 1);
                if (close == std::string::npos) break;
                end = close + 1 < title.size() && title[close + 1] == '(' ? title.find(')', close + 2) : std::string::npos;
            }
            if (close == p + 1 || end == std::string::npos) {
                p = title.find('[', p + 1);
                continue;
            }
            kept.append(title, start, p - start);
            kept.append(title, p + 1, close - p - 1);
            start = end + 1;
            p = title.find('[', start);
        }
        kept.append(title, start);
        title.swap(kept);
    }
    title = std::string(trimHorizontal(title));
    const auto max = static_cast<std::size_t>(limit < 0 ? 0 : limit);
    if (platform::Text::graphemeCount(title) > max) {
        return platform::Text::graphemePrefix(title, max) + "\xE2\x80\xA6";
    }
    return title;
}

}  // namespace qor::AnswerMarkdown
