/*
 * Prepares markdown for the renderer and picks apart single lines to find headings, list items and
 * a short headline. The `render` overloads all end in the one taking a `PathLookup`, which repairs
 * broken UTF-8 before rendering. `headline` splits the text into trimmed lines, relies on
 * `heading` and `listMarker` to choose and unwrap one, then strips inline marks and shortens it.
 */
#include "cards/answer_markdown.h"

#include "cards/markdown_renderer.h"
#include "cards/markup_text.h"
#include "platform/text/text.h"
#include "tts/voice_summary.h"

namespace qor::AnswerMarkdown {

namespace {

using MarkupText::CodePoint;
using MarkupText::decodeAt;
using MarkupText::trimHorizontal;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Built on the first call and kept from then on, so the returned reference stays valid for later
// renders.
const CardLinks::PathLookup& defaultLookup() {
    static const CardLinks::PathLookup lookup = CardLinks::lookUpPath;
    return lookup;
}

/// Links become their labels: "\[([^\]]+)\]\([^)]*\)" replaced by "$1", in linear time.
std::string withLinkLabels(const std::string& title) {
    // A link always contains "](", so most titles leave here without a scan.
    if (title.find("](") == std::string::npos) return title;
    std::string kept;
    std::size_t start = 0;
    // Openers before one "]" share its search, and every search for ")" starts where the last
    // one ended, so runs of "[" or of "[a](" stay linear.
    std::size_t close = std::string::npos;
    std::size_t paren = 0;
    bool parenSearched = false;
    std::size_t p = title.find('[');
    while (p != std::string::npos) {
        // One "]" serves every "[" before it; a new search is needed just when the opener has
        // moved past it. With no "]" left, no further link can exist.
        if (close == std::string::npos || close <= p) {
            close = title.find(']', p + 1);
            if (close == std::string::npos) break;
        }
        std::size_t end = std::string::npos;
        if (close + 1 < title.size() && title[close + 1] == '(') {
            // A found ")" is reused until the wanted start lies beyond it. A failed search is not
            // repeated, since later starts could not find one either.
            if (!parenSearched || (paren != std::string::npos && paren < close + 2)) {
                paren = title.find(')', close + 2);
                parenSearched = true;
            }
            end = paren;
        }
        // An empty label or a missing "(…)" makes this "[" plain text; it stays in place because
        // `start` does not move.
        if (close == p + 1 || end == std::string::npos) {
            p = title.find('[', p + 1);
            continue;
        }
        kept.append(title, start, p - start);
        // The label runs from the first "[" to the next "]", so "[a [b](u)" becomes "a [b".
        kept.append(title, p + 1, close - p - 1);
        start = end + 1;
        p = title.find('[', start);
    }
    kept.append(title, start);
    return kept;
}

}  // namespace

std::string render(std::string_view markdown) { return render(markdown, defaultLookup()); }

std::string render(std::string_view markdown, const CardLinks::PathExists& exists) {
    return render(markdown, CardLinks::lookupFrom(exists));
}

std::string render(std::string_view markdown, const CardLinks::PathLookup& lookup, MarkdownRenderer::RenderWork* work) {
    // Valid text goes through without a copy; only broken text pays for a cleaned one.
    if (MarkupText::isValidUtf8(markdown)) return MarkdownRenderer::render(markdown, lookup, work);
    return MarkdownRenderer::render(MarkupText::sanitizeUtf8(markdown), lookup, work);
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    MarkupText::appendEscapedHtml(out, text, /*validUtf8=*/false);
    return out;
}

// "### Title ##" gives level 3 and "Title": the closing marks go first, then the space before
// them. "#7" is no heading for lack of a space. The line must begin with "#", so indented text has
// to be trimmed by the caller.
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
        // It takes three marks to make a rule, so "* *" is still an item with the text "*". "+"
        // never forms a rule.
        if (same && count > 2 && first != '+') return std::nullopt;  // a rule such as "- - -"
        return ListMarker{indent, false, t.substr(2)};
    }
    std::size_t digits = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
    // The length check makes both reads on the next line valid. More than three digits, as in
    // "2024. ", is read as ordinary text.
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

// The first heading anywhere wins, even below a paragraph; otherwise the first line that is
// neither empty nor a code fence is taken. The collected lines are views into `stripped`, which
// must stay alive and unchanged until the title is copied out.
std::string headline(std::string_view markdown, int limit) {
    const std::string stripped = VoiceSummary::strip(MarkupText::sanitizeUtf8(markdown));

    std::vector<std::string_view> lines;
    std::size_t from = 0;
    // The bound includes the end position so that a last line without a line break is collected
    // too.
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
    // Marks go before links, so "[**Fix**](u)" turns into "[Fix](u)" and then "Fix". They are
    // removed wherever they stand, paired or not.
    for (std::string_view mark : {std::string_view("**"), std::string_view("__"), std::string_view("`"), std::string_view("~~")}) {
        MarkupText::replaceAll(title, mark, "");
    }
    title = withLinkLabels(title);
    title = std::string(trimHorizontal(title));
    // A negative limit would become a huge number in the unsigned type, so it counts as 0.
    const auto max = static_cast<std::size_t>(limit < 0 ? 0 : limit);
    if (platform::Text::graphemeCount(title) > max) {
        // The ellipsis comes on top of the limit: a cut at 32 yields 32 graphemes plus "…", while
        // a title of exactly 32 stays whole.
        return platform::Text::graphemePrefix(title, max) + "\xE2\x80\xA6";
    }
    return title;
}

}  // namespace qor::AnswerMarkdown
