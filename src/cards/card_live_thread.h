#pragma once

#include "agent/card_sent_item.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The markup and the update script of a card's live reply section: one right-aligned bubble per
/// reply sent since the last answer, with its source and delivery marks, and a typing indicator
/// while the agent works.
/// Queue: any (pure functions).
namespace CardLiveThread {

/// The sent items the transcript thread does not show yet: each normalised text of the user
/// tail hides one item with the same normalised text.
std::vector<CardSentItem> visible(const std::vector<CardSentItem>& items, const std::vector<std::string>& threadUserTail);

/// The rows and, while `working`, the typing indicator. `sourceTip` gives the tool tip of a
/// spoken or terminal item's mark.
std::string html(const std::vector<CardSentItem>& items, bool working, bool animateLast, std::string_view pending,
                 std::string_view delivered, const std::function<std::string(CardSentSource)>& sourceTip);

/// A muted line about the replies: `<p dir="auto" class="rn">` (with the `lang` of Chinese or
/// Japanese text) and the escaped text; empty for an empty text.
std::string note(std::string_view text);

/// The live section element: `<div id="live" data-h="…">` holding the markup, whose attribute
/// always repeats what it shows.
std::string section(std::string_view html);

/// The script that replaces the live element's content when it differs and evaluates to
/// [changed, near the end, content height]. A page that holds its opening position (see
/// `CardThreadSection::kOpeningPositionScript`) keeps it and is never near the end.
std::string setScript(std::string_view html);

}  // namespace CardLiveThread

/// Text forms of sent replies.
/// Queue: any (pure functions).
namespace CardSentText {

/// The words joined by single spaces.
std::string normalized(std::string_view text);
/// "↳ " + the normalised text, cut to 79 characters and "…" beyond 80; none when empty.
std::optional<std::string> quoteLine(std::string_view text);
/// "↳ " + the normalised text, uncut; none when empty.
std::optional<std::string> quoteFull(std::string_view text);

}  // namespace CardSentText

}  // namespace qor
