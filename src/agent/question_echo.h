#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Tells a spoken answer from the spoken question's own echo, for a take that began while the
/// question's last second was still sounding through the speakers: the microphone hears the
/// speakers then. An echo says the question's closing words again ("… Allow it?"), an answer
/// says something else ("Yes.", "No, deny it."), and where both were heard the echo comes first.
/// Words are compared as `AgentYesNoClassifier::words` splits them.
/// Queue: any (pure functions).
namespace QuestionEcho {

/// The question's last words that a take beginning in its last second can have heard.
inline constexpr std::size_t kClosingWords = 8;

/// The take after its leading words that are among the question's last `kClosingWords`,
/// from its first other word on, as recognised; nullopt when no other word is left: the take
/// is the question's echo.
std::optional<std::string> answerPart(std::string_view question, std::string_view take);

}  // namespace QuestionEcho

}  // namespace qor
