#pragma once

#include <optional>
#include <string_view>

namespace qor {

/// The reply state of one agent session's card: the agent waits for a reply, is working (replies
/// become additions), or rests (no reply can be taken). A session without an entry has no state.
enum class CardReplyState { listening, working, resting };

namespace CardReplyStates {

constexpr std::string_view rawValue(CardReplyState state) {
    switch (state) {
        case CardReplyState::listening: return "listening";
        case CardReplyState::working: return "working";
        case CardReplyState::resting: return "resting";
    }
    return "resting";
}

constexpr std::optional<CardReplyState> fromRawValue(std::string_view raw) {
    if (raw == "listening") return CardReplyState::listening;
    if (raw == "working") return CardReplyState::working;
    if (raw == "resting") return CardReplyState::resting;
    return std::nullopt;
}

}  // namespace CardReplyStates

}  // namespace qor
