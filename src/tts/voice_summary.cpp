/*
 * Asks the agent for a spoken summary line, then finds that line in the finished reply.
 * instruction writes the request, doneLine picks and shortens what is spoken, and strip takes the
 * marked lines out of the displayed text. The last two share outsideFences and summaryPattern, so
 * they agree on which lines carry the marker. The marker text in instruction must keep matching
 * that pattern.
 */
#include "tts/voice_summary.h"

#include "platform/text/regex.h"
#include "platform/text/text.h"
#include "settings/ui_strings.h"
#include "tts/agent_summary.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace qor {

namespace {

using platform::Regex;
namespace Text = platform::Text;

// Matches the marker at the start of a line, in any letter case, along with Markdown around it. In
// "> **[Voice]:** Done" the match covers everything up to "Done". The optional is empty if the
// pattern does not compile, so callers test it before use.
const std::optional<Regex>& summaryPattern() {
    // Compiled once and never destroyed, so it stays valid even while other static objects are
    // torn down at exit.
    static const auto* const pattern =
        new std::optional<Regex>(Regex::compile("^[\\s>*_\\-]*\\[voice\\][*_:]*\\s*", Regex::caseInsensitive));
    return *pattern;
}

struct FencedLine {
    std::string line;
    bool outside = false;
};

// Every line with whether it lies outside ``` and ~~~ fences (one flag for both kinds; a fence
// line itself is never outside).
std::vector<FencedLine> outsideFences(std::string_view text) {
    // Splits at each newline and keeps empty lines, so "a\n" gives "a" and "". Joining the entries
    // with newlines restores the text exactly, which strip depends on.
    std::vector<FencedLine> result;
    bool inside = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find('\n', start);
        std::string line(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        const std::string trimmed = Text::trimChars(line, " \t");
        if (trimmed.rfind("```", 0) == 0 || trimmed.rfind("~~~", 0) == 0) {
            // A fence that is never closed leaves the flag set, so every later line counts as
            // inside.
            inside = !inside;
            result.push_back({std::move(line), false});
        } else {
            result.push_back({std::move(line), !inside});
        }
        if (at == std::string_view::npos) return result;
        start = at + 1;
    }
}

// Returns a fragment without a closing full stop, because instruction places it between "Summary
// style: " and ". Length: ".
std::string styleText(const VoiceSummarySettings& settings) {
    constexpr const char* kOneLine = "one sentence with the conclusion (what was done or what the answer is)";
    switch (settings.style) {
        case VoiceSummarySettings::Style::oneLine: return kOneLine;
        case VoiceSummarySettings::Style::actions:
            return "the conclusion, then what the user needs to do next (if nothing, say so briefly)";
        case VoiceSummarySettings::Style::brief: return "a two- or three-sentence summary of the answer";
        case VoiceSummarySettings::Style::custom: {
            // Cleaned here as well, since `custom` is a public field that can be set without
            // fromJSON. Wording that is blank after cleaning falls back to the one-sentence style.
            const std::string wording = VoiceSummary::cleanCustom(settings.custom);
            if (wording.empty()) return kOneLine;
            return "follow the user's wording, quoted: \"" + wording + "\"";
        }
    }
    return kOneLine;
}

std::string lengthText(VoiceSummarySettings::Length length) {
    switch (length) {
        case VoiceSummarySettings::Length::short_: return "very short, about 10 words";
        case VoiceSummarySettings::Length::normal: return "about 25 words";
        case VoiceSummarySettings::Length::long_: return "about 50 words";
    }
    return "about 25 words";
}

}  // namespace

// lengthText merely asks for a number of words, while doneLine enforces these caps. They leave
// room above the request, for example 160 characters for about 25 words.
std::size_t VoiceSummary::lengthCap(VoiceSummarySettings::Length length) {
    switch (length) {
        case VoiceSummarySettings::Length::short_: return 80;
        case VoiceSummarySettings::Length::normal: return 160;
        case VoiceSummarySettings::Length::long_: return 320;
    }
    return 160;
}

std::string VoiceSummary::instruction(const VoiceSummarySettings& settings) {
    std::string text = "[Velmora voice summary]";
    text += " At the very end of your reply, add one line that starts with `";
    text += "[voice]";
    text += " ` ";
    text += "containing a summary that will be read aloud to the user: plain spoken text in the language of your reply, ";
    text += "no markdown, code, file paths or URLs. Summary style: ";
    text += styleText(settings);
    text += ". Length: ";
    text += lengthText(settings.length);
    text += ".";
    // doneLine puts the project name in front itself, so a summary that also began with it would
    // say the name twice.
    if (settings.projectFirst) text += " Do not start with the project name (it is added automatically).";
    text += " ";
    text += "These style instructions apply only to the ";
    text += "[voice]";
    text += " line; do not change anything else in your reply.";
    return text;
}

nlohmann::json VoiceSummary::promptHookObject(const VoiceSummarySettings& settings) {
    // The braces become objects because each inner list is a pair that starts with a string. A
    // list that breaks this form would turn into a JSON array.
    return nlohmann::json{{"hookSpecificOutput",
                           {{"hookEventName", "UserPromptSubmit"}, {"additionalContext", instruction(settings)}}}};
}

std::string VoiceSummary::doneLine(const std::optional<std::string>& message, std::string_view project,
                                   const VoiceSummarySettings& settings) {
    std::optional<std::string> candidate;
    if (message && summaryPattern()) {
        for (const FencedLine& entry : outsideFences(*message)) {
            if (!entry.outside) continue;
            const auto match = summaryPattern()->firstMatch(entry.line);
            if (!match) continue;
            std::string spoken = AgentSummary::clean(std::string_view(entry.line).substr(match->groups[0].end));
            // The loop runs on, so the last marked line wins. One that is empty after cleaning
            // does not replace an earlier good one.
            if (!spoken.empty()) candidate = std::move(spoken);
        }
    }
    if (candidate) {
        // The cut is made before the project name is added, so the name does not count towards the
        // cap. Project "demo" and summary "Tests pass" give "demo. Tests pass".
        const std::string cut = AgentSummary::truncate(*candidate, lengthCap(settings.length));
        return settings.projectFirst ? std::string(project) + ". " + cut : cut;
    }
    const std::string summary = AgentSummary::summary(message);
    if (!settings.projectFirst && !summary.empty()) return summary;
    // The summary may be empty here, and trimming removes a blank that the format would then leave
    // at an end.
    return Text::trimChars(UIStrings::t(LKey::agentDoneFmt, std::string(project), summary), " ");
}

std::string VoiceSummary::strip(std::string_view text) {
    // A quick way out that returns the text untouched, trailing white space included. Folding the
    // case first keeps it in step with the caseless pattern.
    if (Text::foldCase(text).find("[voice]") == std::string::npos) return std::string(text);
    std::string kept;
    bool first = true;
    for (const FencedLine& entry : outsideFences(text)) {
        if (entry.outside && summaryPattern() && summaryPattern()->firstMatch(entry.line)) continue;
        // A flag is used instead of testing `kept` for emptiness, because the first kept line may
        // itself be empty and its newline must survive.
        if (!first) kept += "\n";
        kept += entry.line;
        first = false;
    }
    // Works on whole code points, so white space that takes several bytes in UTF-8 is recognised
    // too.
    std::u32string chars = Text::toUtf32(kept);
    while (!chars.empty() && Text::isWhitespace(chars.back())) chars.pop_back();
    return Text::fromUtf32(chars);
}

std::string VoiceSummary::cleanCustom(std::string_view text) { return VoiceSummarySettings::cleanCustom(text); }

}  // namespace qor
