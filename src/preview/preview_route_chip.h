#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// How the route chip is drawn. Raw values equal the names.
enum class PreviewRouteState { confirm, hint, named, cancelled };

namespace PreviewRouteStates {
std::optional<PreviewRouteState> fromRaw(std::string_view raw);
std::string_view rawValue(PreviewRouteState state);
}  // namespace PreviewRouteStates

/// The pill after the last word that names the coding agent an utterance goes to.
/// Queue: a plain value.
struct PreviewRouteChip {
    std::string name;
    PreviewRouteState state = PreviewRouteState::named;
    double progress = 0;  // `confirm`: 0 … 1

    /// Shown at all: not `cancelled` and a name.
    bool visible() const { return state != PreviewRouteState::cancelled && !name.empty(); }
    bool operator==(const PreviewRouteChip&) const = default;
};

}  // namespace qor
