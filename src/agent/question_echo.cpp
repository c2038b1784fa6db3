#include "agent/question_echo.h"

#include "agent/agent_yes_no.h"
#include "platform/text/text.h"

#include <algorithm>
#include <vector>

namespace qor::QuestionEcho {

std::optional<std::string> answerPart(std::string_view question, std::string_view take) {
    const std::vector<std::string> questionWords = AgentYesNoClassifier::words(question);
    const auto closingStart =
        questionWords.end() - static_cast<std::ptrdiff_t>(std::min(questionWords.size(), kClosingWords));
    const auto closing = [&](const std::string& word) {
        return std::find(closingStart, questionWords.end(), word) != questionWords.end();
    };

    // Walks the take's words as `words` splits them, keeping where each one begins.
    const std::u32string text = platform::Text::toUtf32(take);
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !platform::Text::isLetterOrDigit(text[at])) ++at;
        if (at == text.size()) break;
        std::size_t end = at;
        while (end < text.size() && platform::Text::isLetterOrDigit(text[end])) ++end;
        const std::string word = platform::Text::lower(platform::Text::fromUtf32(text.substr(at, end - at)));
        if (!closing(word)) return platform::Text::trim(platform::Text::fromUtf32(text.substr(at)));
        at = end;
    }
    return std::nullopt;
}

}  // namespace qor::QuestionEcho
