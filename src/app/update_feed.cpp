/*
 * Turns a feed address into the updater's actions and a feed document into update items. The
 * reader made by actions runs later, when the updater checks: it fetches the document and passes
 * the body to parse. A failed fetch, a status other than 200 or a malformed document comes back as
 * a failure with its reason.
 */
#include "app/update_feed.h"

#include "platform/http/http_client.h"

#include <nlohmann/json.hpp>

namespace qor::UpdateFeed {

namespace {

// A feed lists versions, never more than a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFeedBytes = 1024 * 1024;

}  // namespace

UpdateFeedResult parse(std::string_view document) {
    // With exceptions off, broken JSON gives a discarded value, which is tested next.
    const nlohmann::json feed = nlohmann::json::parse(document, nullptr, false);
    if (feed.is_discarded() || !feed.is_object()) return UpdateFeedResult::failure("the update feed is not a JSON object");
    const auto found = feed.find("items");
    if (found == feed.end() || !found->is_array()) return UpdateFeedResult::failure("the update feed has no \"items\" list");
    std::vector<UpdateItem> items;
    // A bad entry drops only itself. A list without one usable entry is still a success with no
    // items, which the updater reports as up to date.
    for (const auto& entry : *found) {
        if (!entry.is_object()) continue;
        const auto version = entry.find("version");
        if (version == entry.end() || !version->is_string() || version->get_ref<const std::string&>().empty()) continue;
        UpdateItem item;
        item.version = version->get<std::string>();
        const auto display = entry.find("displayVersion");
        item.displayVersion = display != entry.end() && display->is_string() ? display->get<std::string>() : item.version;
        items.push_back(std::move(item));
    }
    return UpdateFeedResult(std::move(items));
}

StandardUpdaterController::Actions actions(const std::string& feedURL, const std::string& currentVersion) {
    StandardUpdaterController::Actions result;
    result.currentVersion = currentVersion;
    // Leaves readFeed unset, which is how the updater knows there is no feed.
    if (feedURL.empty()) return result;
    result.feedURL = feedURL;
    // The address is copied because the reader outlives this call.
    result.readFeed = [feedURL]() -> UpdateFeedResult {
        platform::HttpClientOptions options;
        options.requestTimeoutSec = 30.0;
        options.resourceTimeoutSec = 60.0;
        options.maxResponseBytes = kMaxFeedBytes;
        const platform::HttpClient client(options);
        platform::HttpRequest request;
        request.url = feedURL;
        const platform::HttpResult reply = client.perform(request);
        if (!reply.hasResponse()) {
            return UpdateFeedResult::failure("the update feed could not be read: " + reply.errorDescription);
        }
        if (reply.response->status != 200) {
            return UpdateFeedResult::failure("the update feed answered HTTP " + std::to_string(reply.response->status));
        }
        return parse(reply.response->body);
    };
    return result;
}

}  // namespace qor::UpdateFeed
