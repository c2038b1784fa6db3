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

/// The take from its first word after the echo, as recognised: the echo is the longest run of
/// its leading words that repeats the question word for word from one of its last
/// `kClosingWords` on. nullopt when nothing else is left: the take is the question's echo. An
/// echo that refuses ("… yes or no?" heard as "no") is kept as the user's: only consent is
/// ever taken off.
std::optional<std::string> answerPart(std::string_view question, std::string_view take);

}  // namespace QuestionEcho

}  // namespace qor
