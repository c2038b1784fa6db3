/*
 * Converts route chip states to their raw names and back through one table.
 */
#include "preview/preview_route_chip.h"

#include "preview/raw_value_table.h"

#include <array>
#include <utility>

namespace qor {

namespace {

// Both directions read this table, so a new state needs just one row here to convert either way.
constexpr std::array<std::pair<std::string_view, PreviewRouteState>, 4> kStates = {{
    {"confirm", PreviewRouteState::confirm},
    {"hint", PreviewRouteState::hint},
    {"named", PreviewRouteState::named},
    {"cancelled", PreviewRouteState::cancelled},
}};

}  // namespace

std::optional<PreviewRouteState> PreviewRouteStates::fromRaw(std::string_view raw) {
    return RawValueTable::find(kStates, raw);
}

std::string_view PreviewRouteStates::rawValue(PreviewRouteState state) { return RawValueTable::name(kStates, state); }

}  // namespace qor
