#include "output/excluded_apps_catalog.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/workspace.h"
#include "platform/text/text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

namespace qor::ExcludedAppsCatalog {

namespace {

// Compares names as the user's locale sorts them, ignoring letter case. Falls back to case
// folding when ICU has no collator for the locale.
class NameOrder final {
public:
    NameOrder() {
        UErrorCode status = U_ZERO_ERROR;
        // The POSIX locale's collation puts every capital before every small letter; the user
        // of a C locale gets the root order instead.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX" || std::string_view(locale.getName()) == "c") {
            locale = icu::Locale::getRoot();
        }
        collator.reset(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            collator.reset();
            return;
        }
        collator->setStrength(icu::Collator::SECONDARY);
    }

    bool less(const std::string& a, const std::string& b) const {
        if (!collator) return platform::Text::foldCase(a) < platform::Text::foldCase(b);
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compareUTF8(a, b, status);
        if (U_FAILURE(status)) return platform::Text::foldCase(a) < platform::Text::foldCase(b);
        return result == UCOL_LESS;
    }

private:
    std::unique_ptr<icu::Collator> collator;
};

std::string removeAll(std::string text, std::string_view needle) {
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) {
        text.erase(at, needle.size());
    }
    return text;
}

}  // namespace

std::vector<RunningAppInfo> runningRegularApps() {
    std::vector<RunningAppInfo> entries;
    std::set<std::string> seen;
    for (const platform::RunningApplication& app : platform::Desktop::current().workspace().runningApplications()) {
        if (app.activationPolicy != platform::ActivationPolicy::regular) continue;
        if (!app.bundleID || app.bundleID->empty()) continue;
        if (!seen.insert(*app.bundleID).second) continue;
        entries.push_back({app.localizedName.value_or(*app.bundleID), *app.bundleID});
    }
    const NameOrder order;
    std::stable_sort(entries.begin(), entries.end(), [&order](const RunningAppInfo& a, const RunningAppInfo& b) {
        return order.less(a.name, b.name);
    });
    return entries;
}

std::string displayName(const std::string& bundleID) {
    platform::Workspace& workspace = platform::Desktop::current().workspace();
    for (const platform::RunningApplication& app : workspace.runningApplications()) {
        if (app.activationPolicy != platform::ActivationPolicy::regular) continue;
        if (app.bundleID == bundleID && app.localizedName) return *app.localizedName;
    }
    if (const auto url = workspace.urlForApplication(bundleID)) {
        const std::string shown = workspace.displayName(*url);
        if (!shown.empty()) return removeAll(shown, ".app");
        return url->stem().string();
    }
    return bundleID;
}

}  // namespace qor::ExcludedAppsCatalog
