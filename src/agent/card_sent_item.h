#pragma once

#include <string>

namespace qor {

/// Where a reply sent to a waiting or working agent came from.
enum class CardSentSource { typed, voice, terminal };

/// One reply sent to an agent session since its last answer: the text as sent (attachment lines
/// included), whether the agent has taken it, and its source.
struct CardSentItem {
    std::string text;
    bool delivered = false;
    CardSentSource source = CardSentSource::typed;

    friend bool operator==(const CardSentItem&, const CardSentItem&) = default;
};

}  // namespace qor
