#include "settings/lkey.h"

#include <string>
#include <unordered_map>

namespace qor {

std::optional<LKey> lkeyFromRawValue(std::string_view name) {
    // Built once; never destroyed so late look-ups during exit stay valid.
    static const auto* const byName = [] {
        auto* map = new std::unordered_map<std::string_view, LKey>();
        map->reserve(kLKeyCount);
        for (LKey key : kAllLKeys) map->emplace(rawValue(key), key);
        return map;
    }();
    const auto found = byName->find(name);
    if (found == byName->end()) return std::nullopt;
    return found->second;
}

}  // namespace qor
