#pragma once

#include "dictation/ptt_hotkey.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qor {

namespace platform {
struct MonitoredKeyEvent;
}

/// What one keyboard event means for push-to-talk.
enum class PTTEdge { none, down, up };

/// Push-to-talk key logic, free of any monitor or window.
/// Queue: any (pure).
namespace PTTKeys {

/// The combination modifiers: Shift, Control, Option, Command.
inline constexpr std::uint64_t kCombinationModifiers = 0x1E0000;

/// The side-specific flag bit a modifier key sets (54 right Command 0x10, 55 left Command 0x08,
/// 56 left Shift 0x02, 60 right Shift 0x04, 58 left Option 0x20, 61 right Option 0x40, 59 left
/// Control 0x01, 62 right Control 0x2000); nothing for Caps Lock, Fn and other keys.
std::optional<std::uint64_t> sideFlag(std::uint16_t keyCode);

/// The edge `event` makes for hotkey `h`. A modifier-only key counts only on flags-changed
/// events of its own key code; it is down when the event carries its side bit, or, from a
/// source that reports no side bits for that modifier, its device-independent flag, so the
/// other key of a pair (left and right Command) held meanwhile never keeps it down. A
/// combination goes down on a non-repeated key-down of its code with all its modifiers held
/// and up on any key-up of its code.
PTTEdge edge(const PTTHotkey& h, const platform::MonitoredKeyEvent& event);

}  // namespace PTTKeys

/// What the key-recording dialog does with one event.
/// Queue: a plain value.
struct PTTRecorderReaction {
    enum class Kind { ignored, captured, plainKeyBlocked, reservedBlocked };
    Kind kind = Kind::ignored;
    std::optional<PTTHotkey> captured;
};

namespace PTTKeyRecorder {

/// A flags-changed press of 54, 55, 56, 58 to 63 captures that modifier alone (Caps Lock and
/// releases are ignored); a key-down without a combination modifier is a plain key; Command
/// with H, Q, W, M, Tab or Space is reserved, and so are the desktop's own keys (Control with
/// Z, X, C or V, Shift or Control with Insert, Alt with Tab, F4, Space or Escape, Super with L,
/// D or an arrow, Control+Alt with Delete or an arrow); any other key-down captures key and
/// modifiers.
PTTRecorderReaction react(const platform::MonitoredKeyEvent& event);

}  // namespace PTTKeyRecorder

}  // namespace qor
