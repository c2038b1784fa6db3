#pragma once

#include "platform/clock/clock.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// One highlight the user made in an answer card.
struct CardScrap {
    std::string id;       // a fresh UUID string
    std::string session;  // session key of the agent session whose answer holds it
    std::string project;  // project name shown on that card
    platform::WallTime time;
    std::string msg;          // the page's identifier of the message that holds it
    std::int64_t start = 0;   // range within that message, as the page reports it
    std::int64_t end = 0;     // exclusive
    std::string text;

    friend bool operator==(const CardScrap&, const CardScrap&) = default;

    /// The first line that is not blank (the whole text when every line is), trimmed and cut
    /// to 60 characters: the scrap's title in menus.
    std::string firstLine() const;
};

/// A file sent as a reply attachment, with when the reply went out.
struct CardRecentAttachment {
    std::string path;
    platform::WallTime time;

    friend bool operator==(const CardRecentAttachment&, const CardRecentAttachment&) = default;
};

/// The whole content of "scraps.json": scraps and recent attachments, newest first.
/// Queue: any (a value).
struct CardScrapFile {
    static constexpr std::size_t kMaxScraps = 50;
    static constexpr std::size_t kMaxAttachments = 20;

    std::vector<CardScrap> scraps;
    std::vector<CardRecentAttachment> attachments;

    friend bool operator==(const CardScrapFile&, const CardScrapFile&) = default;

    /// The top-level keys this record owns in the file.
    static const std::set<std::string>& knownKeys();

    /// Puts `scrap` first after removing every stored scrap of the same session and message whose
    /// range overlaps it (ranges that only touch both stay); keeps at most 50.
    void add(CardScrap scrap);
    /// Puts `paths` first, in their order, all with `now`, without repeating a path; keeps at
    /// most 20.
    void addAttachments(const std::vector<std::string>& paths, platform::WallTime now);
    /// The scraps of one session, newest first.
    std::vector<CardScrap> highlights(std::string_view session) const;

    /// The JSON bytes (keys sorted, dates as seconds since 2001-01-01 UTC).
    std::optional<std::string> encoded() const;
    /// Strict: both arrays and every key of every element present with the right type; none on
    /// any failure.
    static std::optional<CardScrapFile> decode(std::string_view bytes);
};

}  // namespace qor
