#pragma once

#include "output/nav_edit_draft.h"
#include "settings/nav_target.h"

#include <optional>

namespace qor {

/// Validation of the navigation-target edit sheet.
/// Queue: any (pure functions).
namespace NavEditModel {

/// The terminal application whose sessions can be targets.
inline constexpr const char* kItermBundleID = "com.googlecode.iterm2";

/// Trims every field; an unknown kind becomes "app"; an "itermTab" draft without a bundle id
/// gets the terminal's; only "itermTab" keeps a (non-empty) tmux window; "app" drops `param`.
NavEditDraft normalize(NavEditDraft draft);
/// The target of a normalised draft; nullopt when its name or bundle id is empty.
std::optional<NavTarget> makeTarget(const NavEditDraft& draft);

}  // namespace NavEditModel

}  // namespace qor
