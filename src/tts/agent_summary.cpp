#include "tts/agent_summary.h"

#include "platform/text/regex.h"
#include "platform/text/text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <vector>

namespace qor::AgentSummary {

namespace {

constexpr std::size_t kSummaryCharacters = 80;
constexpr std::size_t kToolBriefCharacters = 60;
constexpr std::string_view kFlowMarker = "[flow]";
constexpr std::string_view kArrow = "→";
constexpr std::string_view kEllipsis = "…";

using platform::Regex;

struct Replacement {
    Regex pattern;
    const char* with;
};

Regex compiled(std::string_view pattern) {
    // The patterns are fixed and known to compile; a failure would be a broken build.
    return *Regex::compile(pattern);
}

/// The steps of `clean`, in order; compiled once. Nothing that is code, a path or an address
/// is read out as words: it goes whole, and the punctuation it leaves is tidied.
const std::vector<Replacement>& cleanSteps() {
    static const std::vector<Replacement>* const steps = new std::vector<Replacement>{
        {compiled(R"(```[\s\S]*?(```|$))"), " "},  // fenced code within a line, also one left open
        {compiled(R"(~~~[\s\S]*?(~~~|$))"), " "},
        {compiled(R"(``[^\n]*?``)"), " "},          // inline code, also with a backtick inside
        {compiled(R"(`[^`\n]*`?)"), " "},           // inline code, also one left open
        {compiled(R"(!\[[^\]]*\]\([^)]*\))"), " "},    // a picture
        {compiled(R"(\[([^\]]*)\]\([^)]*\))"), "$1"},  // a link keeps its text (cleaned on)
        {compiled(R"(<[a-zA-Z][a-zA-Z0-9+.-]*:[^>\s]*>)"), " "},  // an autolink
        {compiled(R"(\b[a-zA-Z][a-zA-Z0-9+.-]*://\S+)"), " "},    // bare addresses of any scheme
        {compiled(R"(\bwww\.\S+)"), " "},
        // Paths: from the root, the home folder, "." or "..", an elided "…/"; a relative one
        // of three parts or more, or of two that ends in a file name; a drive's.
        // A sentence's full stop after a path is no part of it.
        {compiled(R"((?<![\w/])(?:~|\.{1,2}|…)?/[\w.~@%+=-](?:[^\s,;)\]]*[^\s,;)\].:!?'"])?)"), " "},
        {compiled(R"(\b[\w.-]+/[\w.-]+/(?:[\w./-]*[\w-])?)"), " "},
        {compiled(R"(\b[\w-]+/[\w-]+\.[A-Za-z][A-Za-z0-9]{0,5}\b)"), " "},
        {compiled(R"(\b[A-Za-z]:\\\S*)"), " "},
        {compiled(R"((?m)^\s*(#+|>|[-*+]\s|\d+\.\s|\|))"), " "},  // line-start marks
        {compiled(R"([*_~|])"), " "},
        {compiled(R"(\(\s*\)|\[\s*\])"), " "},  // brackets whose content went
        {compiled(R"(\s+([,.;:!?。、，！？]))"), "$1"},  // punctuation left behind a gap
        {compiled(R"(^[\s,.;:!?—–-]+)"), ""},
        {compiled(R"(\s+)"), " "},
    };
    return *steps;
}

const Regex& whitespaceRun() { return cleanSteps().back().pattern; }

/// Whether the line opens or closes a fence: up to three blanks, then three or more of one
/// of "`" and "~"; `mark` receives the run.
bool fenceRun(std::string_view line, std::string_view& mark) {
    std::size_t at = 0;
    while (at < line.size() && at < 3 && line[at] == ' ') ++at;
    if (at >= line.size() || (line[at] != '`' && line[at] != '~')) return false;
    std::size_t end = at;
    while (end < line.size() && line[end] == line[at]) ++end;
    if (end - at < 3) return false;
    mark = line.substr(at, end - at);
    return true;
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

bool isIndentedCode(std::string_view line) { return line.starts_with("    ") || line.starts_with("\t"); }

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (newline == std::string_view::npos) return lines;
        text.remove_prefix(newline + 1);
    }
}

std::string trimBlanks(std::string_view text) { return platform::Text::trimChars(text, " \t"); }

bool endsSentenceAlways(std::string_view character) {
    return character == "。" || character == "！" || character == "？";
}

bool endsSentenceBeforeSpace(std::string_view character) {
    return character == "." || character == "!" || character == "?";
}

bool isWhitespaceCluster(std::string_view character) {
    const std::u32string scalars = platform::Text::toUtf32(character);
    return !scalars.empty() && platform::Text::isWhitespace(scalars.front());
}

}  // namespace

std::string projectName(const std::optional<std::string>& cwd) {
    if (!cwd) return "";
    std::string_view path = *cwd;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string clean(std::string_view text) {
    // Only fences count here: the text is one line or a few, already out of their blocks.
    std::string result = withoutCodeBlocks(platform::Text::trimChars(text, " \t"));
    if (!result.empty() && result.back() == '\n') result.pop_back();
    for (const Replacement& step : cleanSteps()) result = step.pattern.replaceAll(result, step.with);
    return platform::Text::trim(result);
}

std::string truncate(std::string_view text, std::size_t max) {
    if (platform::Text::graphemeCount(text) <= max) return std::string(text);
    std::string cut = platform::Text::graphemePrefix(text, max);
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\t')) cut.pop_back();
    return cut + std::string(kEllipsis);
}

std::optional<std::string> flowResult(std::string_view text) {
    std::optional<std::string> result;
    for (const std::string_view line : splitLines(text)) {
        const std::size_t marker = line.find(kFlowMarker);
        if (marker == std::string_view::npos) continue;
        const std::string_view after = line.substr(marker + kFlowMarker.size());
        const std::size_t arrow = after.find(kArrow);
        if (arrow == std::string_view::npos) continue;
        std::string rest = trimBlanks(after.substr(arrow + kArrow.size()));
        if (!rest.empty()) result = std::move(rest);
    }
    return result;
}

std::string withoutCodeBlocks(std::string_view text) {
    std::string kept;
    std::string_view open;  // the fence run of the block we are in; empty outside one
    bool afterBlank = true;
    bool inIndented = false;
    for (const std::string_view line : splitLines(text)) {
        std::string_view mark;
        if (!open.empty()) {
            // A fence closes with a run of its own character at least as long.
            if (fenceRun(line, mark) && mark.front() == open.front() && mark.size() >= open.size() &&
                isBlankLine(line.substr(line.find(mark) + mark.size()))) {
                open = {};
            }
            continue;
        }
        if (fenceRun(line, mark)) {
            open = mark;
            kept += "\n";
            continue;
        }
        // An indented block begins after a blank line and runs over blank lines.
        if (isIndentedCode(line) && (afterBlank || inIndented)) {
            inIndented = true;
            continue;
        }
        if (isBlankLine(line)) {
            afterBlank = true;
            kept += "\n";
            continue;
        }
        inIndented = false;
        afterBlank = false;
        kept.append(line);
        kept += "\n";
    }
    return kept;
}

namespace {

bool hasWords(std::string_view text) {
    for (const char32_t c : platform::Text::toUtf32(text)) {
        if (platform::Text::isLetterOrDigit(c)) return true;
    }
    return false;
}

}  // namespace

std::string firstSentence(std::string_view text) {
    const std::string withoutCode = withoutCodeBlocks(text);
    std::string line;
    for (const std::string_view raw : splitLines(withoutCode)) {
        line = clean(raw);
        if (hasWords(line)) break;
        line.clear();
    }
    const std::vector<std::string> characters = platform::Text::graphemes(line);
    std::string sentence;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        sentence += characters[i];
        if (endsSentenceAlways(characters[i])) break;
        // A point inside a number ("3.5") does not end the sentence.
        if (endsSentenceBeforeSpace(characters[i]) &&
            (i + 1 == characters.size() || isWhitespaceCluster(characters[i + 1]))) {
            break;
        }
    }
    return truncate(trimBlanks(sentence), kSummaryCharacters);
}

std::string summary(const std::optional<std::string>& lastMessage) {
    if (!lastMessage || lastMessage->empty()) return "";
    if (const auto result = flowResult(*lastMessage)) {
        const std::string cleaned = clean(*result);
        if (!cleaned.empty()) return truncate(cleaned, kSummaryCharacters);
    }
    return firstSentence(*lastMessage);
}

std::string toolBrief(const std::optional<std::string>& toolName, const nlohmann::json* toolInput) {
    static constexpr std::array<const char*, 7> kDetailKeys = {"description", "command", "file_path", "path",
                                                               "url",         "pattern", "query"};
    std::string detail;
    if (toolInput && toolInput->is_object()) {
        for (const char* key : kDetailKeys) {
            const auto it = toolInput->find(key);
            if (it == toolInput->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
            detail = it->get<std::string>();
            break;
        }
    }
    if (!detail.empty() && detail.front() == '/') detail = projectName(detail);
    detail = whitespaceRun().replaceAll(detail, " ");
    const std::string name = toolName.value_or("");
    std::string brief;
    if (!name.empty() && !detail.empty()) {
        brief = name + ": " + detail;
    } else {
        brief = name.empty() ? detail : name;
    }
    return truncate(brief, kToolBriefCharacters);
}

}  // namespace qor::AgentSummary
