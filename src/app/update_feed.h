#pragma once

#include "app/software_updater.h"

#include <string>
#include <string_view>

namespace qor {

/// The update feed of a build: a JSON document at the address the build was configured with
/// (`QOR_UPDATE_FEED_URL`), listing the published versions:
///   {"items": [{"version": "0.2.0", "displayVersion": "0.2.0"}, …]}
/// `version` is what builds compare by; `displayVersion` is shown (defaults to `version`).
namespace UpdateFeed {

/// The items of a feed document; a failure naming the fault when it is not one. Items without a
/// text `version` are skipped.
UpdateFeedResult parse(std::string_view document);

/// The updater's actions for a build: with an empty `feedURL` none (this build checks for no
/// updates), else a reader that fetches the feed over HTTP(S) and parses it.
StandardUpdaterController::Actions actions(const std::string& feedURL, const std::string& currentVersion);

}  // namespace UpdateFeed

}  // namespace qor
