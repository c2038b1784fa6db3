// libFuzzer target for the answer-card Markdown renderer (cmark-gfm's tree through our writer):
// any input must render without a crash or sanitizer report into valid UTF-8 whose markup is
// only the renderer's own, properly nested, with no anchor inside an anchor, link targets only
// of the allowed schemes and no placeholder left behind.
#include "cards/answer_markdown.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 41> kTags = {
    "<p dir=\"auto\">", "<p dir=\"auto\" class=\"flow\">", "</p>", "<br>", "<hr>", "<h1 dir=\"auto\">", "</h1>",
    "<h2 dir=\"auto\">", "</h2>", "<h3 dir=\"auto\">", "</h3>", "<h4 dir=\"auto\">", "</h4>", "<h5 dir=\"auto\">",
    "</h5>", "<h6 dir=\"auto\">", "</h6>", "<pre>", "</pre>", "<code>", "</code>", "<blockquote>", "</blockquote>",
    "<div class=\"tw\">", "</div>", "<table>", "</table>", "<thead>", "</thead>", "<tbody>", "</tbody>", "<tr>",
    "</tr>", "</th>", "</td>", "<ul dir=\"auto\">", "</ul>", "<ol dir=\"auto\">", "</ol>", "</li>", "</a>"};
// Text blocks that may carry the language of Japanese or Chinese text before their ">".
constexpr std::array<std::string_view, 10> kTextBlocks = {
    "<p dir=\"auto\"", "<p dir=\"auto\" class=\"flow\"", "<h1 dir=\"auto\"", "<h2 dir=\"auto\"",
    "<h3 dir=\"auto\"", "<h4 dir=\"auto\"", "<h5 dir=\"auto\"", "<h6 dir=\"auto\"", "<li", "<th"};
constexpr std::array<std::string_view, 6> kInlineTags = {"<strong>", "</strong>", "<em>", "</em>", "<del>", "</del>"};
constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "velmora-path:"};

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

/// The length of the allowed tag at `at`, or 0.
std::size_t allowedTag(std::string_view html, std::size_t at) {
    for (std::string_view tag : kTags) {
        if (startsWith(html, at, tag)) return tag.size();
    }
    for (std::string_view tag : kInlineTags) {
        if (startsWith(html, at, tag)) return tag.size();
    }
    for (std::string_view block : kTextBlocks) {
        for (std::string_view language : {std::string_view(">"), std::string_view(" lang=\"ja\">"),
                                          std::string_view(" lang=\"zh\">")}) {
            if (startsWith(html, at, block) && startsWith(html, at + block.size(), language)) {
                return block.size() + language.size();
            }
        }
    }
    for (std::string_view language : {std::string_view("<td>"), std::string_view("<td lang=\"ja\">"),
                                      std::string_view("<td lang=\"zh\">")}) {
        if (startsWith(html, at, language)) return language.size();
    }
    constexpr std::string_view kOrderedStart = "<ol dir=\"auto\" start=\"";
    if (startsWith(html, at, kOrderedStart)) {
        std::size_t k = at + kOrderedStart.size();
        const std::size_t digits = k;
        while (k < html.size() && html[k] >= '0' && html[k] <= '9') ++k;
        return k > digits && startsWith(html, k, "\">") ? k + 2 - at : 0;
    }
    constexpr std::string_view kAnchor = "<a href=\"";
    if (!startsWith(html, at, kAnchor)) return 0;
    const std::size_t target = at + kAnchor.size();
    // Schemes in any case, as the link rules open them.
    std::string lowered(html.substr(target, 16));
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool schemeAllowed = false;
    for (std::string_view scheme : kSchemes) schemeAllowed = schemeAllowed || startsWith(lowered, 0, scheme);
    if (!schemeAllowed) return 0;
    // The address, then an optional title, each a quoted value without "<", ">" or a quote.
    const auto valueEnd = [&html](std::size_t from) -> std::size_t {
        for (std::size_t k = from; k < html.size(); ++k) {
            if (html[k] == '<' || html[k] == '>') return std::string_view::npos;
            if (html[k] == '"') return k;
        }
        return std::string_view::npos;
    };
    std::size_t end = valueEnd(target);
    if (end == std::string_view::npos) return 0;
    constexpr std::string_view kTitle = "\" title=\"";
    if (startsWith(html, end, kTitle)) {
        end = valueEnd(end + kTitle.size());
        if (end == std::string_view::npos) return 0;
    }
    return startsWith(html, end, "\">") ? end + 2 - at : 0;
}

bool validUtf8(std::string_view text) {
    std::size_t k = 0;
    while (k < text.size()) {
        const auto b = static_cast<unsigned char>(text[k]);
        std::size_t need = 0;
        if (b >= 0x80) {
            if (b >= 0xC2 && b <= 0xDF) need = 1;
            else if (b >= 0xE0 && b <= 0xEF) need = 2;
            else if (b >= 0xF0 && b <= 0xF4) need = 3;
            else return false;
        }
        if (k + need >= text.size() && need > 0) return false;
        for (std::size_t j = 1; j <= need; ++j) {
            if ((static_cast<unsigned char>(text[k + j]) & 0xC0) != 0x80) return false;
        }
        k += need + 1;
    }
    return true;
}

std::string_view tagName(std::string_view tag) {
    const std::size_t begin = tag[1] == '/' ? 2 : 1;
    std::size_t end = begin;
    while (end < tag.size() && tag[end] != '>' && tag[end] != ' ') ++end;
    return tag.substr(begin, end - begin);
}

/// The bidi controls and the other invisible format characters a link text could hide behind.
bool holdsInvisibleFormatCharacter(std::string_view text) {
    for (std::string_view control : {"\xD8\x9C", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB",
                                     "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7",
                                     "\xE2\x81\xA8", "\xE2\x81\xA9", "\xE2\x80\x8B", "\xE2\x80\x8C", "\xE2\x80\x8D",
                                     "\xE2\x81\xA0", "\xEF\xBB\xBF", "\xC2\xAD"}) {
        if (text.find(control) != std::string_view::npos) return true;
    }
    return false;
}

/// Only the renderer's own tags, properly nested; no bare ">" (unescaped source text); table
/// cells only inside rows and rows only inside a table's head or body; link texts without
/// invisible format characters.
void check(std::string_view html) {
    if (html.find('\x01') != std::string_view::npos) std::abort();
    if (!validUtf8(html)) std::abort();
    std::vector<std::string_view> open;
    std::size_t anchorText = std::string_view::npos;
    for (std::size_t at = 0; at < html.size(); ++at) {
        if (html[at] == '>') std::abort();
        if (html[at] != '<') continue;
        const std::size_t length = allowedTag(html, at);
        if (length == 0) std::abort();
        const std::string_view tag = html.substr(at, length);
        const std::string_view name = tagName(tag);
        if (tag[1] == '/') {
            if (open.empty() || open.back() != name) std::abort();
            if (name == "a" && anchorText == std::string_view::npos) std::abort();
            open.pop_back();
            if (name == "a") {
                if (holdsInvisibleFormatCharacter(html.substr(anchorText, at - anchorText))) std::abort();
                anchorText = std::string_view::npos;
            }
        } else if (name != "br" && name != "hr") {
            const std::string_view parent = open.empty() ? std::string_view() : open.back();
            if ((name == "td" || name == "th") && parent != "tr") std::abort();
            if (name == "tr" && parent != "thead" && parent != "tbody") std::abort();
            if ((name == "thead" || name == "tbody") && parent != "table") std::abort();
            if (name == "a") {
                if (anchorText != std::string_view::npos) std::abort();  // anchors never nest
                anchorText = at + length;
            }
            open.push_back(name);
        }
        at += length - 1;
    }
    if (!open.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Paths exist by a rule of the input's own, so the path rules run without touching the disk.
    const qor::CardLinks::PathExists exists = [](const std::string& path) { return path.size() % 3 == 0; };
    check(qor::AnswerMarkdown::render(input, exists));
    const std::string escaped = qor::AnswerMarkdown::escape(input);
    if (escaped.find_first_of("<>\"'\x01") != std::string::npos) std::abort();
    const std::string title = qor::AnswerMarkdown::headline(input, 32);
    if (!validUtf8(title)) std::abort();
    return 0;
}
