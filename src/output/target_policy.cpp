#include "output/target_policy.h"

#include <algorithm>
#include <array>

namespace qor::TargetPolicy {

namespace {

constexpr std::array<std::string_view, 11> kMessagingApps = {
    kKakaoBundleIDs[0],       kKakaoBundleIDs[1],          "com.tinyspeck.slackmacgap", "com.apple.MobileSMS",
    "com.hnc.Discord",        "ru.keepcoder.Telegram",     "net.whatsapp.WhatsApp",
    "jp.naver.line.mac",      "com.apple.mail",            "com.microsoft.Outlook",
    "com.microsoft.teams2",
};

constexpr std::array<std::string_view, 4> kDocumentApps = {
    "com.apple.Notes", "com.apple.iWork.Pages", "com.microsoft.Word", "com.apple.TextEdit",
};

// A delay that means "Return at once" when the user turns an application on while the
// global setting is off.
constexpr double kOverrideOnFallbackDelay = 1.0;

}  // namespace

std::string_view rawValue(Reason reason) {
    switch (reason) {
    case Reason::global: return "global";
    case Reason::userOn: return "userOn";
    case Reason::userOff: return "userOff";
    case Reason::messaging: return "messaging";
    case Reason::document: return "document";
    }
    return "global";
}

bool isMessagingApp(std::string_view bundleID) {
    return std::find(kMessagingApps.begin(), kMessagingApps.end(), bundleID) != kMessagingApps.end();
}

bool isDocumentApp(std::string_view bundleID) {
    return std::find(kDocumentApps.begin(), kDocumentApps.end(), bundleID) != kDocumentApps.end();
}

EffectiveDelay effectiveDelay(double globalDelay, const std::optional<std::string>& bundleID,
                              const std::map<std::string, bool>& overrides) {
    if (!bundleID || bundleID->empty()) return {globalDelay, Reason::global};
    if (const auto it = overrides.find(*bundleID); it != overrides.end()) {
        if (it->second) return {globalDelay >= 0 ? globalDelay : kOverrideOnFallbackDelay, Reason::userOn};
        return {-1.0, Reason::userOff};
    }
    if (isMessagingApp(*bundleID)) return {-1.0, Reason::messaging};
    if (isDocumentApp(*bundleID)) return {-1.0, Reason::document};
    return {globalDelay, Reason::global};
}

}  // namespace qor::TargetPolicy
