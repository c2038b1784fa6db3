#pragma once

#include "settings/lkey.h"

#include <string>

namespace qor {

/// Interface texts that state facts of the desktop the build runs on: where API keys are kept,
/// what the modifier keys are called, where the computer's voices come from and what the
/// computer is called. The macOS wording on macOS; on a Linux desktop its own (the Secret
/// Service keyring, the Super, Alt, Ctrl and Shift keys, espeak-ng, "this computer"), in every
/// language.
/// Queue: any (stateless).
namespace HostTexts {

#if defined(__APPLE__)
inline constexpr bool kLinuxDesktop = false;
#else
inline constexpr bool kLinuxDesktop = true;
#endif

/// `key` itself on macOS; on Linux the key of its Linux wording when it has one, else `key`.
LKey forHost(LKey key);

/// The texts of `forHost` in one call: `UIStrings::t(forHost(key))`.
std::string t(LKey key);

enum class Modifier { command, option, control, shift };

/// A modifier key as the desktop names it: "⌘", "⌥", "⌃", "⇧" on macOS; "Super", "Alt", "Ctrl",
/// "Shift" on Linux, in the interface language ("Strg" in German).
std::string modifierName(Modifier modifier);

}  // namespace HostTexts

}  // namespace qor
