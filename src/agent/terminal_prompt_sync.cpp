/*
 * Filters a prompt payload down to the text worth showing, and works on a conversation already
 * parsed into messages. The functions share no state and signal nothing to show with nullopt.
 * Comparison ignores differences in white space, so a prompt that was wrapped or indented
 * differently still matches its copy.
 */
#include "agent/terminal_prompt_sync.h"

#include "platform/text/text.h"

#include <nlohmann/json.hpp>

namespace qor {

namespace {

namespace Text = platform::Text;

/// The pieces between runs of white space (line breaks included), joined by single blanks.
std::string collapsedWhitespace(std::string_view text) {
    std::u32string out;
    bool pendingBlank = false;
    for (const char32_t c : Text::toUtf32(text)) {
        if (Text::isWhitespace(c)) {
            // A blank is only noted here and written before the next visible character, so leading
            // and trailing runs vanish: "  a \n b " becomes "a b".
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out.push_back(U' ');
        pendingBlank = false;
        out.push_back(c);
    }
    return Text::fromUtf32(out);
}

}  // namespace

std::optional<std::string> TerminalPromptSync::accepts(const nlohmann::json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto type = payload.find("user_input_type");
    // A missing or non-string type does not reject the prompt; only this exact value does.
    if (type != payload.end() && type->is_string() && type->get<std::string>() == "resumption") return std::nullopt;
    const auto prompt = payload.find("prompt");
    if (prompt == payload.end() || !prompt->is_string()) return std::nullopt;
    std::string trimmed = Text::trim(prompt->get<std::string>());
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::vector<TranscriptMessage> TerminalPromptSync::dropEcho(std::vector<TranscriptMessage> messages,
                                                            const std::string& prompt) {
    // Only the very last message is a candidate. Once an assistant message follows the prompt, the
    // list is returned unchanged, so an earlier identical prompt stays.
    if (messages.empty() || messages.back().role == TranscriptMessage::Role::assistant) return messages;
    if (collapsedWhitespace(messages.back().text) == collapsedWhitespace(prompt)) messages.pop_back();
    return messages;
}

std::optional<std::string> TerminalPromptSync::lastAnswer(const std::vector<TranscriptMessage>& messages) {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->role == TranscriptMessage::Role::assistant) return it->text;
    }
    return std::nullopt;
}

}  // namespace qor
