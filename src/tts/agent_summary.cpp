#include "tts/agent_summary.h"

#include "platform/text/regex.h"
#include "platform/text/text.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace qor {

namespace {

using platform::Regex;
namespace Text = platform::Text;

struct Rule {
    const char* pattern;
    const char* replacement;
};

// Each a replacement over the whole text, in this order.
constexpr Rule kCleanRules[] = {
    {"```[\\s\\S]*?(```|$)", " "},
    {"`[^`\\n]*`", " "},
    {"\\[([^\\]]*)\\]\\([^)]*\\)", "$1"},
    {"(https?|file)://\\S+", " "},
    {"(?m)^\\s*(#+|>|[-*+]\\s|\\d+\\.\\s|\\|)", " "},
    {"[*_~|]", " "},
    {"\\s+", " "},
};

const std::vector<Regex>& cleanRegexes() {
    static const std::vector<Regex>* const compiled = [] {
        auto* list = new std::vector<Regex>();
        for (const Rule& rule : kCleanRules) {
            if (auto regex = Regex::compile(rule.pattern)) list->push_back(std::move(*regex));
        }
        return list;
    }();
    return *compiled;
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find('\n', start);
        result.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return result;
        start = at + 1;
    }
}

bool isBlankOrTab(char32_t c) { return c == U' ' || c == U'\t'; }

std::string trimBlanksAndTabs(std::string_view text) { return Text::trimChars(text, " \t"); }

}  // namespace

std::string AgentSummary::clean(std::string_view text) {
    std::string result(text);
    const auto& regexes = cleanRegexes();
    for (std::size_t i = 0; i < regexes.size(); ++i) result = regexes[i].replaceAll(result, kCleanRules[i].replacement);
    return Text::trim(result);
}

std::string AgentSummary::truncate(std::string_view text, std::size_t max) {
    if (Text::graphemeCount(text) <= max) return std::string(text);
    std::u32string head = Text::toUtf32(Text::graphemePrefix(text, max));
    while (!head.empty() && isBlankOrTab(head.back())) head.pop_back();
    return Text::fromUtf32(head) + "…";
}

std::optional<std::string> AgentSummary::flowResult(std::string_view text) {
    std::optional<std::string> result;
    constexpr std::string_view kMarker = "[flow]";
    constexpr std::string_view kArrow = "→";
    for (const std::string& line : lines(text)) {
        const auto marker = line.find(kMarker);
        if (marker == std::string::npos) continue;
        const std::string rest = line.substr(marker + kMarker.size());
        const auto arrow = rest.find(kArrow);
        if (arrow == std::string::npos) continue;
        std::string value = trimBlanksAndTabs(rest.substr(arrow + kArrow.size()));
        if (!value.empty()) result = std::move(value);
    }
    return result;
}

std::string AgentSummary::firstSentence(std::string_view text) {
    static const auto* const fence = new std::optional<Regex>(Regex::compile(kCleanRules[0].pattern));
    const std::string unfenced = *fence ? (*fence)->replaceAll(text, "\n") : std::string(text);
    std::string line;
    for (const std::string& candidate : lines(unfenced)) {
        line = clean(candidate);
        if (!line.empty()) break;
    }
    const std::u32string chars = Text::toUtf32(line);
    std::u32string sentence;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        sentence.push_back(c);
        if (c == U'。' || c == U'！' || c == U'？') break;
        if ((c == U'.' || c == U'!' || c == U'?') && (i + 1 == chars.size() || Text::isWhitespace(chars[i + 1]))) break;
    }
    return truncate(trimBlanksAndTabs(Text::fromUtf32(sentence)), 80);
}

std::string AgentSummary::summary(const std::optional<std::string>& lastMessage) {
    if (!lastMessage || lastMessage->empty()) return "";
    if (const auto result = flowResult(*lastMessage)) {
        const std::string cleaned = clean(*result);
        if (!cleaned.empty()) return truncate(cleaned, 80);
    }
    return firstSentence(*lastMessage);
}

std::string AgentSummary::projectName(const std::optional<std::string>& cwd) {
    if (!cwd) return "";
    std::string path = *cwd;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AgentSummary::toolBrief(const std::optional<std::string>& toolName, const nlohmann::json* toolInput) {
    std::string detail;
    if (toolInput && toolInput->is_object()) {
        for (const char* key : {"description", "command", "file_path", "path", "url", "pattern", "query"}) {
            const auto it = toolInput->find(key);
            if (it == toolInput->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
            detail = it->get<std::string>();
            break;
        }
    }
    if (!detail.empty() && detail.front() == '/') detail = projectName(detail);
    static const auto* const spaces = new std::optional<Regex>(Regex::compile("\\s+"));
    if (*spaces) detail = (*spaces)->replaceAll(detail, " ");
    const std::string name = toolName.value_or("");
    std::string brief;
    if (!name.empty() && !detail.empty()) brief = name + ": " + detail;
    else if (!name.empty()) brief = name;
    else brief = detail;
    return truncate(brief, 60);
}

}  // namespace qor
