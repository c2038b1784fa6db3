#pragma once

#include "platform/desktop/paste_keys.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qor::platform {

/// Virtual key codes of the keys the application presses.
namespace KeyCode {
inline constexpr std::uint16_t unicodeCarrier = 0;  // carries an attached Unicode string
inline constexpr std::uint16_t f = 3;
inline constexpr std::uint16_t e = 14;
inline constexpr std::uint16_t v = 9;
inline constexpr std::uint16_t t = 17;
inline constexpr std::uint16_t u = 32;
inline constexpr std::uint16_t l = 37;
inline constexpr std::uint16_t n = 45;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t deleteKey = 51;  // Backspace
inline constexpr std::uint16_t shift = 56;      // the left Shift key, alone
}  // namespace KeyCode

/// Modifier-flag bits of a key event. Command is the shortcut modifier: Control on X11.
namespace KeyFlags {
inline constexpr std::uint64_t command = 0x100000;
}  // namespace KeyFlags

/// One synthetic keyboard event. `unicodeString` (UTF-16) replaces what the key would type.
/// Queue: a plain value.
struct KeyEvent {
    std::uint16_t keyCode = 0;
    bool keyDown = true;
    std::uint64_t flags = 0;
    std::u16string unicodeString;
};

/// Synthetic keyboard events posted to the system (the front application receives them).
/// Queue: any (implementations are thread-safe).
class KeyboardEvents {
public:
    virtual ~KeyboardEvents() = default;

    /// Creates the private event source events are made on; false when it cannot be created.
    virtual bool createEventSource() = 0;
    /// Whether an event source may still be made, answered at once without waiting (a keyboard
    /// whose consent is still asked for counts as able); false once it is known none can be.
    virtual bool mayCreateEventSource() const { return true; }
    /// Asks the user again for a keyboard they refused (or that the desktop took back), in the
    /// background; false when there is nobody to ask or nothing was refused.
    virtual bool askAgain() { return false; }
    /// Whether the user grants this keyboard in a dialog the desktop shows when asked (a portal
    /// that answered), rather than in the desktop's settings.
    virtual bool asksForConsent() const { return false; }
    /// Whether every character of `text` reaches the application as typed keys; false where the
    /// desktop has no key for one of them and would drop it.
    virtual bool typesEveryCharacter(const std::u16string& text) const {
        (void)text;
        return true;
    }
    /// A key-down or key-up event for `keyCode` without flags, or nothing when it cannot be created.
    virtual std::optional<KeyEvent> createKeyEvent(std::uint16_t keyCode, bool keyDown) = 0;
    /// Posts the event at the HID event tap.
    virtual void post(const KeyEvent& event) = 0;
    /// The key the application in front now pastes with; `PasteKey::none` when it binds no key
    /// to the clipboard, so text must reach it as typed keys.
    virtual PasteKey frontPasteKey() { return PasteKey::commandV; }
};

}  // namespace qor::platform
