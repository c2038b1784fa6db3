#pragma once

#include "agent/transcript_message.h"

#include <string>
#include <vector>

namespace qor {

/// The conversation shown above an answer on its card: user bubbles and rendered answers.
/// Queue: any (pure functions).
namespace CardThreadHTML {

/// Every message's markup in list order: a user text escaped with its line breaks as "<br>",
/// an answer rendered as Markdown without its spoken-summary lines.
std::string html(const std::vector<TranscriptMessage>& messages);
/// The list ending with the newest answer: an answer that extends (or is part of) the last
/// assistant message replaces it with the longer text; a blank answer changes nothing.
std::vector<TranscriptMessage> withLatest(std::vector<TranscriptMessage> messages, const std::string& latest);

}  // namespace CardThreadHTML

}  // namespace qor
