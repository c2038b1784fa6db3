#pragma once

#include "dictation/ptt_hotkey.h"
#include "platform/desktop/portal_global_shortcuts.h"

#include <string>

namespace qor {

/// The push-to-talk key as a desktop's global shortcut (Wayland desktops bind keys for their
/// clients through the global-shortcuts portal).
/// Queue: any (pure).
namespace PTTPortalShortcut {

/// The trigger a desktop portal takes for a global shortcut: the combination's modifiers (CTRL, ALT, SHIFT,
/// LOGO for Command) and the key's xkbcommon name joined by "+" ("CTRL+ALT+space"), a modifier
/// alone by its own key name ("Super_R"); empty for a key without a name there (Fn, Caps Lock,
/// codes of no key).
std::string trigger(const PTTHotkey& hotkey);

/// The shortcut to bind for `hotkey`: its trigger as the preferred one, and as press and release
/// the events the key itself makes for the push-to-talk monitors (the modifier's flag on and off
/// for a modifier alone; the key down with its modifiers, then up, for a combination).
platform::PortalShortcut forHotkey(const PTTHotkey& hotkey);

}  // namespace PTTPortalShortcut

}  // namespace qor
