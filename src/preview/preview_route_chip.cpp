#include "preview/preview_route_chip.h"

#include <array>
#include <utility>

namespace qor {

namespace {

constexpr std::array<std::pair<std::string_view, PreviewRouteState>, 4> kStates = {{
    {"confirm", PreviewRouteState::confirm},
    {"hint", PreviewRouteState::hint},
    {"named", PreviewRouteState::named},
    {"cancelled", PreviewRouteState::cancelled},
}};

}  // namespace

std::optional<PreviewRouteState> PreviewRouteStates::fromRaw(std::string_view raw) {
    for (const auto& [name, state] : kStates) {
        if (name == raw) return state;
    }
    return std::nullopt;
}

std::string_view PreviewRouteStates::rawValue(PreviewRouteState state) {
    for (const auto& [name, candidate] : kStates) {
        if (candidate == state) return name;
    }
    return "named";
}

}  // namespace qor
