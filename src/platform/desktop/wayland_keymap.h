#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// The keys a keymap of the Wayland virtual keyboard holds besides a text's characters.
enum class WaylandKey : std::uint8_t { control, shift, backspace, returnKey, tab, v, f, t, l, n, e, u };

/// A keymap (XKB text, as the virtual keyboard protocol takes it) made for the characters of
/// one text: every character on a key of its own at the first level, so any script or emoji
/// types without a layout that has it, and the fixed keys the application presses (Control,
/// Shift, Backspace, Return, Tab and the letters of its shortcuts). Self-contained: it names no
/// system layout file, so compositor and client compile it the same everywhere.
/// Queue: a plain value.
class WaylandKeymap final {
public:
    /// At most this many characters share a keymap; a text with more is typed in parts.
    static constexpr std::size_t kMaxCharacters = 240;
    /// Modifier masks of the keymap (the real modifiers come in XKB's fixed order).
    static constexpr std::uint32_t kShiftMask = 1u << 0;
    static constexpr std::uint32_t kControlMask = 1u << 2;

    /// A keymap with only the fixed keys.
    WaylandKeymap();
    /// The fixed keys and `characters` (repeats and control characters other than tab and line
    /// breaks left out; Tab and line breaks are the fixed keys). Nothing when they are more than
    /// `kMaxCharacters`.
    static std::optional<WaylandKeymap> forCharacters(const std::u32string& characters);

    /// The keymap text, NUL-terminated as the protocol wants it sent.
    const std::string& text() const { return keymapText; }
    /// The evdev key code (XKB code minus 8) of a character, or nothing when it has no key here.
    std::optional<std::uint32_t> keyFor(char32_t character) const;
    std::uint32_t keyFor(WaylandKey key) const;
    /// Whether every character of `characters` that types has a key here.
    bool holdsAll(const std::u32string& characters) const;
    /// Whether the character can be typed at all (control characters other than tab and line
    /// breaks reach an application as ^X or an action of its own, so they never type).
    static bool isTypeable(char32_t character);

private:
    void build();

    std::vector<char32_t> characters;  // in key order, after the fixed keys
    std::string keymapText;
};

}  // namespace qor::platform
