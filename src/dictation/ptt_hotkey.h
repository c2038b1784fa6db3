#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qor {

/// The push-to-talk key, built from the settings `pttKeyCode`, `pttModifiers` and
/// `pttModifierOnly`: a virtual key code, the modifier-flag bits that must accompany it, or a
/// modifier key pressed alone. The default is the right Command key alone.
/// Queue: any (a value).
struct PTTHotkey {
    static constexpr std::uint64_t kCapsLockFlag = 0x10000;
    static constexpr std::uint64_t kShiftFlag = 0x20000;
    static constexpr std::uint64_t kControlFlag = 0x40000;
    static constexpr std::uint64_t kOptionFlag = 0x80000;
    static constexpr std::uint64_t kCommandFlag = 0x100000;
    static constexpr std::uint64_t kFunctionFlag = 0x800000;

    std::uint16_t keyCode = 54;
    std::uint64_t modifiers = 0;
    bool isModifierOnly = true;

    /// The flag a modifier-only hotkey's key sets (key codes 54 to 63); nullopt otherwise.
    std::optional<std::uint64_t> modifierFlag() const;
    /// The label shown in the menu and the settings window ("우⌘", "⌃⇧Space" …).
    std::string displayString() const;
    /// The key as the interface names it, with the desktop's key names: a side modifier reads
    /// "Right ⌘" (on Linux "Right Super") in the interface language; other keys as
    /// `displayString` on macOS, their key names joined by "+" on Linux ("Alt+Space").
    std::string localizedDisplayString() const;
    /// The name of a non-modifier key; "키" and the code for keys without a name.
    static std::string keyName(std::uint16_t keyCode);

    bool operator==(const PTTHotkey&) const = default;
};

}  // namespace qor
