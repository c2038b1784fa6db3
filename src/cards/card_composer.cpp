/*
 * Builds the reply text a card sends, and turns texts and key presses into what the reply field
 * shows or does. `message` writes attachment lines with their full paths, and `displayText` finds
 * those lines again by the same prefix and shortens them, so both depend on one line format.
 * `quote` works on code points and `displayText` on "\n" alone. Nothing here keeps state between
 * calls.
 */
#include "cards/card_composer.h"

#include "cards/markup_text.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor::CardComposer {

namespace {

/// The last path component the way file managers name it: trailing slashes ignored, "/" alone
/// stays "/".
std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The loop stops at one character, so "///" ends up here as "/"; without this return the name
    // would be empty.
    if (path == "/") return path;
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::string> message(std::string_view text, const std::vector<std::string>& attachments) {
    const std::string trimmed = platform::Text::trim(text);
    std::vector<std::string_view> kept;
    for (const std::string& path : attachments) {
        // The views in `kept` point into `attachments`, which outlives them, so paths are compared
        // without copies.
        if (path.empty() || std::find(kept.begin(), kept.end(), path) != kept.end()) continue;
        kept.push_back(path);
    }
    if (trimmed.empty() && kept.empty()) return std::nullopt;
    std::string reply = trimmed;
    for (std::string_view path : kept) {
        if (!reply.empty()) reply.push_back('\n');
        reply.append(kAttachmentPrefix).append(path);
    }
    return reply;
}

std::string quote(std::string_view text) {
    const std::string trimmed = platform::Text::trim(text);
    if (trimmed.empty()) return {};
    std::string out = "> ";
    for (std::size_t at = 0; at < trimmed.size();) {
        const MarkupText::CodePoint cp = MarkupText::decodeAt(trimmed, at);
        // Steps by whole code points, so a line break of several bytes is replaced as one. An
        // empty line keeps its mark: "a\n\nb" becomes "> a\n> \n> b\n".
        if (MarkupText::isNewline(cp.value)) {
            out.append("\n> ");
        } else {
            out.append(trimmed, at, cp.length);
        }
        at += cp.length;
    }
    out.push_back('\n');
    return out;
}

std::string displayText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        const auto end = text.find('\n', from);
        std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        // The strict size test keeps the look at the character after the prefix in range. "첨부:
        // /tmp/a.png" becomes "첨부: a.png", while a relative path or the bare prefix stays as it
        // is.
        if (line.size() > kAttachmentPrefix.size() && line.substr(0, kAttachmentPrefix.size()) == kAttachmentPrefix &&
            line[kAttachmentPrefix.size()] == '/') {
            out.append(kAttachmentPrefix).append(lastPathComponent(line.substr(kAttachmentPrefix.size())));
        } else {
            out.append(line);
        }
        // Leaves before the "\n" is added, so the result ends in a line break only when the text
        // did.
        if (end == std::string_view::npos) break;
        out.push_back('\n');
        from = end + 1;
    }
    return out;
}

bool canSend(std::optional<CardReplyState> state) {
    // An empty optional equals neither state, so no separate test is needed.
    return state == CardReplyState::listening || state == CardReplyState::working;
}

CardKeyAction action(std::uint16_t keyCode, bool shift, bool hasMarkedText) {
    // Must come first: while an input method is composing, Return and Escape belong to it and must
    // not send the reply or leave the field.
    if (hasMarkedText) return CardKeyAction::pass;
    if (keyCode == kKeyReturn || keyCode == kKeyPadEnter) return shift ? CardKeyAction::newline : CardKeyAction::send;
    if (keyCode == kKeyEscape) return CardKeyAction::leave;
    return CardKeyAction::pass;
}

}  // namespace qor::CardComposer
