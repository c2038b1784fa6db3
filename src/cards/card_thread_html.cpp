#include "cards/card_thread_html.h"

#include "cards/answer_markdown.h"
#include "platform/text/text.h"
#include "tts/voice_summary.h"

namespace qor::CardThreadHTML {

namespace {

std::string escapedWithBreaks(const std::string& text) {
    const std::string escaped = AnswerMarkdown::escape(text);
    std::string result;
    result.reserve(escaped.size());
    for (const char c : escaped) {
        if (c == '\n') {
            result += "<br>";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

std::string html(const std::vector<TranscriptMessage>& messages) {
    std::string markup;
    for (const auto& message : messages) {
        if (message.role == TranscriptMessage::Role::user) {
            markup += "<div class=\"tu\"><div class=\"tb\">" + escapedWithBreaks(message.text) + "</div></div>";
            continue;
        }
        // `render` makes "\r\n" and "\r" line feeds and splits the lines itself.
        markup += "<div class=\"ta\">" + AnswerMarkdown::render(VoiceSummary::strip(message.text)) + "</div>";
    }
    return markup;
}

std::vector<TranscriptMessage> withLatest(std::vector<TranscriptMessage> messages, const std::string& latest) {
    const std::string text = platform::Text::trim(latest);
    if (text.empty()) return messages;
    if (!messages.empty() && messages.back().role == TranscriptMessage::Role::assistant) {
        std::string& last = messages.back().text;
        if (last.find(text) != std::string::npos || text.find(last) != std::string::npos) {
            if (text.size() > last.size()) last = text;
            return messages;
        }
    }
    messages.push_back({TranscriptMessage::Role::assistant, text});
    return messages;
}

}  // namespace qor::CardThreadHTML
