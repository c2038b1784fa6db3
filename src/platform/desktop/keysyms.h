#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// The X keysyms of what the application types, as every Linux keyboard path names keys (XTest,
/// the Wayland keymaps, the remote-desktop portal): a character's keysym and the keysyms of the
/// keys it presses by virtual key code.
/// Queue: any (pure).
namespace Keysyms {

inline constexpr std::uint32_t kBackSpace = 0xff08;
inline constexpr std::uint32_t kTab = 0xff09;
inline constexpr std::uint32_t kReturn = 0xff0d;
inline constexpr std::uint32_t kShiftL = 0xffe1;
inline constexpr std::uint32_t kControlL = 0xffe3;

/// Code points of a UTF-16 string; unpaired surrogates become U+FFFD.
std::vector<char32_t> codePoints(const std::u16string& text);
/// Whether a character is typed at all: control characters other than Tab and line breaks
/// would reach the application as ^X, or as an action of its own.
bool isTypeable(char32_t c);
/// The keysym that types `c`: Return for line breaks, Tab, Latin-1 as itself, any other
/// character as 0x01000000 plus its code point.
std::uint32_t forCharacter(char32_t c);
/// The keysym of a key pressed by its virtual code (Backspace, Return, V and the letters of the
/// shortcuts the application sends); nothing for other codes.
std::optional<std::uint32_t> forKeyCode(std::uint16_t keyCode);

}  // namespace Keysyms

}  // namespace qor::platform
