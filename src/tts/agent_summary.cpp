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

/// The steps of `clean`, in order; compiled once.
const std::vector<Replacement>& cleanSteps() {
    static const std::vector<Replacement>* const steps = new std::vector<Replacement>{
        {compiled(R"(```[\s\S]*?(```|$))"), " "},  // fenced code, also one left open
        {compiled(R"(`[^`\n]*`)"), " "},           // inline code
        {compiled(R"(\[([^\]]*)\]\([^)]*\))"), "$1"},  // a link keeps its text
        {compiled(R"((https?|file)://\S+)"), " "},     // bare addresses
        {compiled(R"((?m)^\s*(#+|>|[-*+]\s|\d+\.\s|\|))"), " "},  // line-start marks
        {compiled(R"([*_~|])"), " "},
        {compiled(R"(\s+)"), " "},
    };
    return *steps;
}

const Regex& fencePattern() { return cleanSteps()[0].pattern; }

const Regex& whitespaceRun() { return cleanSteps().back().pattern; }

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
    std::string result(text);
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

std::string firstSentence(std::string_view text) {
    const std::string withoutCode = fencePattern().replaceAll(text, "\n");
    std::string line;
    for (const std::string_view raw : splitLines(withoutCode)) {
        line = clean(raw);
        if (!line.empty()) break;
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
