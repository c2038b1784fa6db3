/*
 * Turns a stored hotkey into the modifier flag it stands for and into the labels shown for it. A
 * hotkey is either a modifier pressed alone, told by `keyCode`, or a key combined with the flags
 * in `modifiers`, and `isModifierOnly` decides which reading applies. `localizedDisplayString`
 * handles what differs by language or desktop and falls back to `displayString` for the rest; both
 * name the main key of a combination through `keyName`.
 */
#include "dictation/ptt_hotkey.h"

#include "settings/host_texts.h"
#include "settings/ui_strings.h"

#include <utility>

namespace qor {

// Left and right keys give the same flag (54 and 55 both give `kCommandFlag`), so the flag alone
// cannot tell the side; that needs `keyCode`. None for a combination or a code outside 54 to 63.
std::optional<std::uint64_t> PTTHotkey::modifierFlag() const {
    if (!isModifierOnly) return std::nullopt;
    switch (keyCode) {
        case 54:
        case 55: return kCommandFlag;
        case 56:
        case 60: return kShiftFlag;
        case 57: return kCapsLockFlag;
        case 58:
        case 61: return kOptionFlag;
        case 59:
        case 62: return kControlFlag;
        case 63: return kFunctionFlag;
        default: return std::nullopt;
    }
}

std::string PTTHotkey::displayString() const {
    if (isModifierOnly) {
        switch (keyCode) {
            case 54: return "우⌘";
            case 55: return "좌⌘";
            case 56: return "좌⇧";
            case 57: return "Caps";
            case 58: return "좌⌥";
            case 59: return "좌⌃";
            case 60: return "우⇧";
            case 61: return "우⌥";
            case 62: return "우⌃";
            case 63: return "Fn";
            default: return "키" + std::to_string(keyCode);
        }
    }
    // The array's order is the order of the symbols in the label, whatever the bits' values:
    // control and command with code 49 give "⌃⌘Space".
    static constexpr std::pair<std::uint64_t, const char*> kSymbols[] = {
        {kControlFlag, "⌃"}, {kOptionFlag, "⌥"}, {kShiftFlag, "⇧"}, {kCommandFlag, "⌘"}};
    std::string label;
    for (const auto& [flag, symbol] : kSymbols) {
        if ((modifiers & flag) != 0) label += symbol;
    }
    return label + keyName(keyCode);
}

std::string PTTHotkey::localizedDisplayString() const {
    using HostTexts::Modifier;
    if (!isModifierOnly) {
        if (!HostTexts::kLinuxDesktop) return displayString();
        // The desktop writes a combination as its key names joined by "+" ("Ctrl+Alt+Space").
        static constexpr std::pair<std::uint64_t, Modifier> kNames[] = {{kControlFlag, Modifier::control},
                                                                         {kOptionFlag, Modifier::option},
                                                                         {kShiftFlag, Modifier::shift},
                                                                         {kCommandFlag, Modifier::command}};
        std::string label;
        for (const auto& [flag, modifier] : kNames) {
            if ((modifiers & flag) != 0) label += HostTexts::modifierName(modifier) + "+";
        }
        return label + keyName(keyCode);
    }
    // The side is put in by a translated format around the modifier's name, so each language can
    // place it before or after.
    const auto right = [](Modifier m) { return UIStrings::t(LKey::keyRightFmt, HostTexts::modifierName(m)); };
    const auto left = [](Modifier m) { return UIStrings::t(LKey::keyLeftFmt, HostTexts::modifierName(m)); };
    switch (keyCode) {
        case 54: return right(Modifier::command);
        case 55: return left(Modifier::command);
        case 56: return left(Modifier::shift);
        case 58: return left(Modifier::option);
        case 59: return left(Modifier::control);
        case 60: return right(Modifier::shift);
        case 61: return right(Modifier::option);
        case 62: return right(Modifier::control);
        // Caps Lock (57) and Fn (63) have no side to name and keep their plain labels, as does an
        // unknown code: 70 gives "키70".
        default: return displayString();
    }
}

// Codes follow no alphabetical order (4 is "H", 5 is "G"), so a name cannot be computed from its
// neighbour. A code not listed still gets a distinct, non-empty label made of its number, such as
// "키18".
std::string PTTHotkey::keyName(std::uint16_t keyCode) {
    switch (keyCode) {
        case 0: return "A";
        case 1: return "S";
        case 2: return "D";
        case 3: return "F";
        case 4: return "H";
        case 5: return "G";
        case 8: return "C";
        case 9: return "V";
        case 11: return "B";
        case 12: return "Q";
        case 13: return "W";
        case 14: return "E";
        case 15: return "R";
        case 17: return "T";
        case 31: return "O";
        case 32: return "U";
        case 34: return "I";
        case 35: return "P";
        case 36: return "↩";
        case 37: return "L";
        case 38: return "J";
        case 40: return "K";
        case 45: return "N";
        case 46: return "M";
        case 48: return "⇥";
        case 49: return "Space";
        case 53: return "Esc";
        default: return "키" + std::to_string(keyCode);
    }
}

}  // namespace qor
