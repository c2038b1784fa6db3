#include "cards/card_live_thread.h"

#include "cards/answer_card_page.h"
#include "cards/answer_markdown.h"
#include "cards/card_composer.h"
#include "cards/markup_text.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor {

namespace CardLiveThread {

namespace {

constexpr std::string_view kVoiceMark = "\xF0\x9F\x8E\x99\xEF\xB8\x8E";     // U+1F399 U+FE0E
constexpr std::string_view kTerminalMark = "\xE2\x8C\xA8\xEF\xB8\x8E";      // U+2328 U+FE0E
constexpr std::string_view kTypingIndicator =
    "<div class=\"tt\" aria-label=\"\xE2\x80\xA6\"><i></i><i></i><i></i></div>";

std::string bubbleText(std::string_view text) {
    const std::string escaped = AnswerMarkdown::escape(CardComposer::displayText(text));
    std::string out;
    out.reserve(escaped.size() + 16);
    for (char c : escaped) {
        if (c == '\n') out.append("<br>");
        else out.push_back(c);
    }
    return out;
}

}  // namespace

std::vector<CardSentItem> visible(const std::vector<CardSentItem>& items, const std::vector<std::string>& threadUserTail) {
    std::vector<std::string> tail;
    tail.reserve(threadUserTail.size());
    for (const std::string& text : threadUserTail) tail.push_back(CardSentText::normalized(text));
    std::vector<CardSentItem> shown;
    for (const CardSentItem& item : items) {
        const auto found = std::find(tail.begin(), tail.end(), CardSentText::normalized(item.text));
        if (found != tail.end()) {
            tail.erase(found);
            continue;
        }
        shown.push_back(item);
    }
    return shown;
}

std::string html(const std::vector<CardSentItem>& items, bool working, bool animateLast, std::string_view pending,
                 std::string_view delivered, const std::function<std::string(CardSentSource)>& sourceTip) {
    std::string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const CardSentItem& item = items[k];
        out.append("<div class=\"tu lv");
        if (animateLast && k + 1 == items.size()) out.append(" nw");
        out.append("\"><span class=\"lst\">");
        if (item.source != CardSentSource::typed) {
            out.append("<span class=\"ls\" title=\"");
            out.append(AnswerMarkdown::escape(sourceTip ? sourceTip(item.source) : std::string()));
            out.append("\">").append(item.source == CardSentSource::voice ? kVoiceMark : kTerminalMark).append("</span>");
        }
        if (item.delivered) {
            out.append("<span class=\"ld\" title=\"").append(AnswerMarkdown::escape(delivered)).append("\">\xE2\x9C\x93</span>");
        } else {
            out.append("<span class=\"lp\">").append(AnswerMarkdown::escape(pending)).append("</span>");
        }
        out.append("</span><div class=\"tb\">").append(bubbleText(item.text)).append("</div></div>");
    }
    if (working) out.append(kTypingIndicator);
    return out;
}

std::string note(std::string_view text) {
    if (text.empty()) return {};
    // Written the way the answer's own blocks are: its direction from its text, and Chinese or
    // Japanese broken between characters rather than at spaces only.
    const std::string_view language = MarkupText::cjkLanguage(text);
    const std::string lang = language.empty() ? std::string() : " lang=\"" + std::string(language) + "\"";
    return "<p dir=\"auto\" class=\"rn\"" + lang + ">" + AnswerMarkdown::escape(text) + "</p>";
}

std::string section(std::string_view html) {
    std::string out = "<div id=\"live\" data-h=\"";
    out.append(AnswerMarkdown::escape(html)).append("\">").append(html).append("</div>");
    return out;
}

std::string setScript(std::string_view html) {
    return "(function(h){var d=document.documentElement,m=document.querySelector('main');if(!m)return [0,1,0];"
           "var l=document.getElementById('live');if(!l){l=document.createElement('div');l.id='live';m.appendChild(l);}"
           "var near=!window.__qorNewest&&window.scrollY+window.innerHeight>=d.scrollHeight-48;"
           "var ch=l.getAttribute('data-h')!==h;"
           "if(ch){l.innerHTML=h;l.setAttribute('data-h',h);if(window.__qorNewest)window.__qorNewest();}"
           "return [ch?1:0,near?1:0,Math.ceil(m.getBoundingClientRect().height)]})(" +
           AnswerCardPage::jsonStringArray(html) + "[0])";
}

}  // namespace CardLiveThread

namespace CardSentText {

namespace {

constexpr std::string_view kArrow = "\xE2\x86\xB3 ";  // "↳ "

}  // namespace

std::string normalized(std::string_view text) {
    const std::string clean = MarkupText::sanitizeUtf8(text);
    std::string out;
    bool pendingSpace = false;
    for (std::size_t at = 0; at < clean.size();) {
        const MarkupText::CodePoint cp = MarkupText::decodeAt(clean, at);
        if (platform::Text::isWhitespace(cp.value) || MarkupText::isNewline(cp.value)) {
            pendingSpace = !out.empty();
        } else {
            if (pendingSpace) out.push_back(' ');
            pendingSpace = false;
            out.append(clean, at, cp.length);
        }
        at += cp.length;
    }
    return out;
}

std::optional<std::string> quoteLine(std::string_view text) {
    std::string line = normalized(text);
    if (line.empty()) return std::nullopt;
    if (platform::Text::graphemeCount(line) > 80) line = platform::Text::graphemePrefix(line, 79) + "\xE2\x80\xA6";
    return std::string(kArrow) + line;
}

std::optional<std::string> quoteFull(std::string_view text) {
    const std::string line = normalized(text);
    if (line.empty()) return std::nullopt;
    return std::string(kArrow) + line;
}

}  // namespace CardSentText

}  // namespace qor
