/*
 * Turns one parsed transcript entry into at most one displayable message, and holds the helpers
 * used around that step. The path runs from message, which picks a branch by entry type, through
 * the per-role functions to cleanUser and stripAppend, which peel wrappers off the user's text.
 * Anything of an unexpected shape yields nullopt instead of an exception, so callers can skip it.
 * No state is kept between calls apart from two compiled patterns.
 */
#include "agent/transcript_parse.h"

#include "platform/text/regex.h"
#include "platform/text/text.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace qor::TranscriptParse {

namespace fs = std::filesystem;

namespace {

// These strings are compared byte for byte, line feeds included, so they must stay identical to
// the text that was written around the user's words.
constexpr std::string_view kAppendPrefixes[] = {
    "[사용자가 작업 중 음성으로 덧붙인 말 / User added by voice while you work, in order]\n",
    "사용자가 음성으로 덧붙임(User added by voice, in order):\n",
};
constexpr std::string_view kAppendClosing = "\n— 사용자의 추가 지시다. 지금 작업에 반영하라(Apply this to the current work).";
constexpr std::string_view kStopFeedback = "Stop hook feedback:\n";

// Compiled once on first use and deliberately never deleted, so it stays usable while other
// statics are being destroyed. The lazy quantifier ends each match at the nearest closing tag,
// which keeps text standing between two reminders.
const platform::Regex& reminderRE() {
    static const platform::Regex* const re =
        new platform::Regex(*platform::Regex::compile("<system-reminder>[\\s\\S]*?</system-reminder>"));
    return *re;
}

// Matches only at the start and only a lowercase name followed by a blank or ">": "<task-id>"
// matches, while "<3 this" and "a <b>" do not.
const platform::Regex& internalTagRE() {
    static const platform::Regex* const re = new platform::Regex(*platform::Regex::compile("^<([a-z][a-z0-9_-]*)[ >]"));
    return *re;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A missing key and a value of another type both read as false, so "true" as a string does not
// count.
bool isTrue(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

// The pointer refers into entry and is valid only as long as that entry lives unchanged.
const nlohmann::json* objectAt(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_object() ? &*it : nullptr;
}

std::optional<std::string> stringAt(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

/// The "text" of every content item of type "text"; nullopt when `content` is not an array of
/// objects.
std::optional<std::vector<std::string>> textItems(const nlohmann::json& content) {
    if (!content.is_array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& item : content) {
        // One item that is not an object discards the whole array, whereas an object of another
        // type is just passed over. An array without text items therefore gives an empty list, not
        // nullopt.
        if (!item.is_object()) return std::nullopt;
        if (stringAt(item, "type") != "text") continue;
        if (auto text = stringAt(item, "text")) texts.push_back(std::move(*text));
    }
    return texts;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += separator;
        result += parts[i];
    }
    return result;
}

std::optional<TranscriptMessage> attachmentMessage(const nlohmann::json& entry) {
    const nlohmann::json* attachment = objectAt(entry, "attachment");
    if (!attachment || stringAt(*attachment, "type") != "hook_additional_context") return std::nullopt;
    const auto content = attachment->find("content");
    if (content == attachment->end() || !content->is_array()) return std::nullopt;
    std::vector<std::string> bodies;
    for (const auto& item : *content) {
        if (!item.is_string()) return std::nullopt;
        // Only strings that open with a known prefix contribute; other hook context is left out,
        // and if nothing remains there is no message.
        if (auto body = stripAppend(item.get<std::string>())) bodies.push_back(std::move(*body));
    }
    std::string text = platform::Text::trim(joined(bodies, "\n"));
    if (text.empty()) return std::nullopt;
    return TranscriptMessage{TranscriptMessage::Role::user, std::move(text)};
}

std::optional<TranscriptMessage> assistantMessage(const nlohmann::json& message) {
    if (stringAt(message, "model") == "<synthetic>") return std::nullopt;
    const auto content = message.find("content");
    if (content == message.end()) return std::nullopt;
    const auto texts = textItems(*content);
    if (!texts) return std::nullopt;
    // Separate text items become paragraphs. An entry holding only other kinds of items joins to
    // an empty string and is dropped.
    std::string text = platform::Text::trim(joined(*texts, "\n\n"));
    if (text.empty()) return std::nullopt;
    return TranscriptMessage{TranscriptMessage::Role::assistant, std::move(text)};
}

std::optional<TranscriptMessage> userMessage(const nlohmann::json& entry, const nlohmann::json& message) {
    if (isTrue(entry, "isCompactSummary") || isTrue(entry, "isVisibleInTranscriptOnly")) return std::nullopt;
    if (const nlohmann::json* origin = objectAt(entry, "origin")) {
        // An origin without a string kind is let through; only a kind that is present and differs
        // from "human" rejects the entry.
        if (const auto kind = stringAt(*origin, "kind"); kind && *kind != "human") return std::nullopt;
    }
    const auto content = message.find("content");
    if (content == message.end()) return std::nullopt;
    std::optional<std::string> text;
    if (content->is_string()) {
        std::string raw = content->get<std::string>();
        if (isTrue(entry, "isMeta")) {
            // The CLI writes the user's reply to a held Stop as feedback of the hook.
            if (!startsWith(raw, kStopFeedback)) return std::nullopt;
            raw.erase(0, kStopFeedback.size());
        }
        text = cleanUser(raw);
    } else {
        if (isTrue(entry, "isMeta") || !content->is_array()) return std::nullopt;
        // A single tool result rejects the entry even when text items stand beside it. This runs
        // before textItems, which would silently skip the result and keep the text.
        for (const auto& item : *content) {
            if (item.is_object() && stringAt(item, "type") == "tool_result") return std::nullopt;
        }
        const auto texts = textItems(*content);
        if (!texts || texts->empty()) return std::nullopt;
        text = cleanUser(joined(*texts, "\n"));
    }
    if (!text) return std::nullopt;
    return TranscriptMessage{TranscriptMessage::Role::user, std::move(*text)};
}

}  // namespace

std::optional<std::string> allowedPath(const std::optional<std::string>& path, const std::string& home) {
    if (!path || path->empty()) return std::nullopt;
    std::string candidate = *path;
    if (startsWith(candidate, "~/")) {
        // Dropping only the "~" keeps the slash: with home "/home/u", "~/a.jsonl" becomes
        // "/home/u/a.jsonl". Relative paths are refused, as they would depend on the working
        // directory.
        candidate = home + candidate.substr(1);
    } else if (!startsWith(candidate, "/")) {
        return std::nullopt;
    }
    std::error_code ec;
    // Symbolic links and ".." are resolved before the prefix test; otherwise "projects/../x.jsonl"
    // would pass as lying inside the folder. The projects folder is resolved the same way, because
    // home itself may contain a link and the two texts must be comparable.
    const fs::path resolved = fs::weakly_canonical(fs::path(candidate), ec);
    if (ec) return std::nullopt;
    const fs::path projects = fs::weakly_canonical(fs::path(home) / ".claude" / "projects", ec);
    if (ec) return std::nullopt;
    const std::string resolvedText = resolved.string();
    // The added slash keeps a sibling such as "projects-old" from matching the prefix.
    if (!startsWith(resolvedText, projects.string() + "/") || !endsWith(resolvedText, ".jsonl")) return std::nullopt;
    if (!fs::is_regular_file(resolved, ec)) return std::nullopt;
    return resolvedText;
}

// Sidechain entries are dropped before their type is looked at. An attachment carries its content
// outside "message", so it branches off before that object is required.
std::optional<TranscriptMessage> message(const nlohmann::json& entry) {
    if (!entry.is_object() || isTrue(entry, "isSidechain")) return std::nullopt;
    const auto type = stringAt(entry, "type");
    if (!type) return std::nullopt;
    if (*type == "attachment") return attachmentMessage(entry);
    if (*type != "user" && *type != "assistant") return std::nullopt;
    const nlohmann::json* body = objectAt(entry, "message");
    if (!body) return std::nullopt;
    return *type == "assistant" ? assistantMessage(*body) : userMessage(entry, *body);
}

// Reminders go first, so that a tag or prefix they stood in front of is at the start when the
// later tests look there. Trimming also brings the closing sentence to the very end, where
// stripAppend expects it. A text without an append prefix is kept as it is.
std::optional<std::string> cleanUser(const std::string& text) {
    std::string cleaned = platform::Text::trim(reminderRE().replaceAll(text, ""));
    if (cleaned.empty()) return std::nullopt;
    if (internalTagRE().firstMatch(cleaned)) return std::nullopt;
    if (startsWith(cleaned, "[Request interrupted")) return std::nullopt;
    if (auto body = stripAppend(cleaned)) cleaned = std::move(*body);
    if (platform::Text::trim(cleaned).empty()) return std::nullopt;
    return cleaned;
}

// Returns nullopt when no prefix matches, which lets callers tell ordinary text from an append
// with an empty body. The closing is optional and removed only at the very end.
std::optional<std::string> stripAppend(const std::string& text) {
    for (const std::string_view prefix : kAppendPrefixes) {
        if (!startsWith(text, prefix)) continue;
        std::string rest = text.substr(prefix.size());
        if (endsWith(rest, kAppendClosing)) rest.resize(rest.size() - kAppendClosing.size());
        return rest;
    }
    return std::nullopt;
}

// Joins neighbouring assistant messages with a blank line but leaves neighbouring user messages
// apart: user, A, B, user comes out as three messages, the middle one "A\n\nB".
std::vector<TranscriptMessage> merged(const std::vector<TranscriptMessage>& messages) {
    std::vector<TranscriptMessage> result;
    result.reserve(messages.size());
    for (const auto& m : messages) {
        if (m.role == TranscriptMessage::Role::assistant && !result.empty() &&
            result.back().role == TranscriptMessage::Role::assistant) {
            result.back().text += "\n\n" + m.text;
            continue;
        }
        result.push_back(m);
    }
    return result;
}

// A plain substring search on the raw line, with no JSON parsed. True means only that a marker
// occurs somewhere, perhaps inside quoted text, so message still has to decide.
bool mayHoldMessage(std::string_view line) {
    for (const std::string_view marker : kMarkers) {
        if (line.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace qor::TranscriptParse
