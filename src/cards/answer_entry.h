#pragma once

#include "cards/card_surface.h"
#include "platform/clock/clock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// One agent answer as a card and the recent-answers menu show it. Built by the card centre on
/// its post queue and handed to the main queue by value.
struct AnswerEntry {
    std::string id;       // made when the entry is built; the history is de-duplicated by it
    std::string key;      // the agent session key; empty: no session, never merged
    std::string project;  // project name of the working folder
    platform::WallTime time{};
    std::string markdown;  // trimmed, spoken-summary lines removed
    std::string html;      // `markdown` rendered
    std::shared_ptr<CardThreadSource> thread;  // the session transcript's backward loader
    std::optional<std::string> threadHTML;      // markup of the turns loaded with the entry
    std::vector<std::string> threadUserTail;    // user texts among the last 8 messages

    /// The title of the entry in the recent-answers menu: project (or "Claude"), short time
    /// and a 32-character headline, the non-empty parts joined by " · ".
    std::string menuTitle() const;
};

/// The recent-answers history.
/// Queue: any (pure).
namespace AnswerStackModel {

inline constexpr std::size_t kHistoryLimit = 20;

/// The new entry first, then the old ones whose id differs, cut to 20.
std::vector<AnswerEntry> pushHistory(const std::vector<AnswerEntry>& history, const AnswerEntry& entry);

}  // namespace AnswerStackModel

/// The project name a card shows: the entry's project, or "Claude" when it is empty.
std::string cardTitle(const AnswerEntry& entry);

/// The entry's time without a date in the short time style of the interface language ("HH:mm").
std::string shortTime(platform::WallTime time);

}  // namespace qor
