/*
 * Fills a spoken-sentence template and tidies it into one line; when nothing readable is left, the
 * interface language's default sentence, which uses only the project, takes its place.
 */
#include "agent/agent_phrase.h"

#include "platform/text/regex.h"
#include "platform/text/text.h"
#include "settings/ui_strings.h"

namespace qor::AgentPhrase {

namespace {

void replaceAll(std::string& text, std::string_view from, const std::string& to) {
    // The search resumes past the inserted text, so a value containing its own placeholder cannot
    // loop forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool hasReadableCharacter(const std::string& text) {
    for (const char32_t c : platform::Text::toUtf32(text)) {
        const std::string category = platform::Text::generalCategory(c);
        if (!category.empty() && (category[0] == 'L' || category[0] == 'M' || category[0] == 'N')) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> render(const std::string& templateText, const std::string& project,
                                  const std::string& result, const std::string& request) {
    std::string text = platform::Text::trim(templateText);
    if (text.empty()) return std::nullopt;
    replaceAll(text, "{project}", project);
    replaceAll(text, "{result}", result);
    replaceAll(text, "{request}", request);
    static const platform::Regex* const blanks = new platform::Regex(*platform::Regex::compile("\\s+"));
    // Collapsing after filling also flattens line breaks inside the values; the second trim turns
    // "Done {result}" with an empty result into "Done".
    text = platform::Text::trim(blanks->replaceAll(text, " "));
    // "{result}!" with an empty result leaves only "!", which counts as nothing to say.
    if (!hasReadableCharacter(text)) return std::nullopt;
    return text;
}

std::string needsInput(const std::string& templateText, const std::string& project, const std::string& result,
                       const std::string& request) {
    if (auto rendered = render(templateText, project, result, request)) return *rendered;
    return UIStrings::t(LKey::agentNeedsInputFmt, project);
}

// Passing the placeholder as the project name yields a sentence that render can fill later.
std::string defaultNeedsTemplate() { return UIStrings::t(LKey::agentNeedsInputFmt, std::string("{project}")); }

}  // namespace qor::AgentPhrase
