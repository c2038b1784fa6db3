#pragma once

namespace qor {

/// How the application presents itself: a menu-bar application without a Dock entry
/// (`accessory`) or a regular one that can own a key window (`regular`, while the settings
/// window is open). This host has no Dock, so the policy is recorded for the window's own
/// logic and for tests; switching always succeeds.
/// Queue: main.
namespace AppActivation {

enum class Policy { regular, accessory };

Policy policy();
/// True when the policy is now `policy`.
bool setPolicy(Policy policy);

}  // namespace AppActivation

}  // namespace qor
