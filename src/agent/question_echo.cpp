#include "agent/question_echo.h"

#include "agent/agent_yes_no.h"
#include "platform/text/text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qor::QuestionEcho {

std::optional<std::string> answerPart(std::string_view question, std::string_view take) {
    const std::vector<std::string> questionWords = AgentYesNoClassifier::words(question);
    const std::size_t closingStart = questionWords.size() - std::min(questionWords.size(), kClosingWords);

    // The take's words as `words` splits them, with where each one begins.
    const std::u32string text = platform::Text::toUtf32(take);
    std::vector<std::pair<std::string, std::size_t>> takeWords;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && !platform::Text::isLetterOrDigit(text[at])) ++at;
        if (at == text.size()) break;
        std::size_t end = at;
        while (end < text.size() && platform::Text::isLetterOrDigit(text[end])) ++end;
        takeWords.emplace_back(platform::Text::lower(platform::Text::fromUtf32(text.substr(at, end - at))), at);
        at = end;
    }

    // The echo repeats the closing words in their order: the longest run of the take's leading
    // words that follows the question word for word from one of its closing words on.
    std::size_t echoed = 0;
    for (std::size_t from = closingStart; from < questionWords.size(); ++from) {
        std::size_t run = 0;
        while (run < takeWords.size() && from + run < questionWords.size() &&
               takeWords[run].first == questionWords[from + run]) {
            ++run;
        }
        echoed = std::max(echoed, run);
    }
    if (takeWords.empty()) return std::nullopt;
    const auto from = [&](std::size_t word) {
        return platform::Text::trim(platform::Text::fromUtf32(text.substr(takeWords[word].second)));
    };
    // Only consent may be taken for an echo: an answer that begins "No," to a question that
    // ended on "no" keeps its refusal, and a refusal heard twice does no harm.
    const std::size_t echoEnd = echoed < takeWords.size() ? takeWords[echoed].second : text.size();
    if (echoed > 0 && AgentYesNoClassifier::refuses(platform::Text::fromUtf32(text.substr(0, echoEnd)))) return from(0);
    if (echoed == takeWords.size()) return std::nullopt;
    return from(echoed);
}

}  // namespace qor::QuestionEcho
