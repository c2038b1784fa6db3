#include "output/app_name_matcher.h"

#include "output/installed_apps.h"

namespace qor {

namespace {

bool isSpacedNonAscii(const AppCandidate& c) { return !c.isAscii && c.keySpaced.find(' ') != std::string::npos; }

// The text any match of the candidate must hold in the text it is looked for in: an ASCII key's
// first word (its words may stand apart or together), the key itself otherwise.
std::string requiredText(const AppCandidate& c) {
    if (c.isAscii) return c.keySpaced.substr(0, c.keySpaced.find(' '));
    return c.key;
}

}  // namespace

AppNameMatcher::AppNameMatcher(std::vector<AppCandidate> candidates) : all(std::move(candidates)) {
    std::vector<std::string> loweredWords;
    std::vector<std::string> compactWords;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto owner = static_cast<std::uint32_t>(i);
        if (isSpacedNonAscii(all[i])) {
            compactWords.push_back(all[i].key);
            compactOwner.push_back(owner);
        } else {
            loweredWords.push_back(requiredText(all[i]));
            loweredOwner.push_back(owner);
        }
    }
    inLowered = KeywordAutomaton(loweredWords);
    inCompact = KeywordAutomaton(compactWords);
}

AppNameMatcher::~AppNameMatcher() = default;

std::optional<std::string> AppNameMatcher::match(std::string_view lowered, std::string_view compact) const {
    std::vector<char> occurs(all.size(), 0);
    bool any = false;
    inLowered.forEachMatch(lowered, [&](std::uint32_t k, std::size_t) { occurs[loweredOwner[k]] = any = true; });
    inCompact.forEachMatch(compact, [&](std::uint32_t k, std::size_t) { occurs[compactOwner[k]] = any = true; });
    if (!any) return std::nullopt;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!occurs[i]) continue;
        const AppCandidate& c = all[i];
        bool hit;
        if (c.isAscii) hit = InstalledApps::asciiBoundaryMatch(lowered, c.keySpaced);
        else if (isSpacedNonAscii(c)) hit = true;  // a plain substring of the compact text: found
        else hit = InstalledApps::nonAsciiRunMatch(lowered, c.key);
        if (hit) return c.launchName;
    }
    return std::nullopt;
}

}  // namespace qor
