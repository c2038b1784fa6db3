#include "app/ptt_key_handling.h"

#include "platform/desktop/key_event_monitors.h"

#include <algorithm>
#include <array>

namespace qor {

using platform::MonitoredKeyEvent;

namespace PTTKeys {

namespace {

// Both side bits of the modifier a key belongs to.
std::uint64_t familySideBits(std::uint16_t keyCode) {
    switch (keyCode) {
        case 54: case 55: return 0x10 | 0x08;
        case 56: case 60: return 0x02 | 0x04;
        case 58: case 61: return 0x20 | 0x40;
        case 59: case 62: return 0x01 | 0x2000;
        default: return 0;
    }
}

}  // namespace

std::optional<std::uint64_t> sideFlag(std::uint16_t keyCode) {
    switch (keyCode) {
        case 54: return 0x10;
        case 55: return 0x08;
        case 56: return 0x02;
        case 60: return 0x04;
        case 58: return 0x20;
        case 61: return 0x40;
        case 59: return 0x01;
        case 62: return 0x2000;
        default: return std::nullopt;
    }
}

PTTEdge edge(const PTTHotkey& h, const MonitoredKeyEvent& event) {
    if (h.isModifierOnly) {
        if (event.kind != MonitoredKeyEvent::Kind::flagsChanged || event.keyCode != h.keyCode) return PTTEdge::none;
        const auto flag = h.modifierFlag();
        if (!flag) return PTTEdge::none;
        const auto side = sideFlag(h.keyCode);
        const bool reportsSides = (event.modifierFlags & familySideBits(h.keyCode)) != 0;
        bool held = false;
        if (side && reportsSides) held = (event.modifierFlags & *side) != 0;
        else held = (event.modifierFlags & *flag) == *flag;
        return held ? PTTEdge::down : PTTEdge::up;
    }
    if (event.keyCode != h.keyCode) return PTTEdge::none;
    switch (event.kind) {
        case MonitoredKeyEvent::Kind::keyDown: {
            if (event.isARepeat) return PTTEdge::none;
            const std::uint64_t needed = h.modifiers & kCombinationModifiers;
            return (event.modifierFlags & h.modifiers & kCombinationModifiers) == needed ? PTTEdge::down : PTTEdge::none;
        }
        case MonitoredKeyEvent::Kind::keyUp: return PTTEdge::up;
        case MonitoredKeyEvent::Kind::flagsChanged:
        case MonitoredKeyEvent::Kind::leftMouseDown:
        case MonitoredKeyEvent::Kind::rightMouseDown:
        case MonitoredKeyEvent::Kind::otherMouseDown: return PTTEdge::none;
    }
    return PTTEdge::none;
}

}  // namespace PTTKeys

namespace PTTKeyRecorder {

namespace {

/// Keys the desktop or every application already gives a meaning: held as the push-to-talk key,
/// each would start a take whenever the user meant that (every paste, say). A combination is
/// reserved when it holds all of `modifiers` (others may be held too: Control+Shift+V is a
/// terminal's paste) and its key is one of `keys`.
struct ReservedKeys {
    std::uint64_t modifiers;
    std::array<std::uint16_t, 7> keys;  // virtual key codes; unused places repeat the first
};
constexpr std::uint16_t kTab = 48, kSpace = 49, kEscape = 53, kInsert = 114, kDelete = 117, kF4 = 118;
constexpr std::uint16_t kLeft = 123, kRight = 124, kDown = 125, kUp = 126;
constexpr ReservedKeys kReservedKeys[] = {
    // Super (Command): hide, quit, close, minimise, switch and the input source, and the
    // desktop's lock, show-desktop and tiling keys.
    {PTTHotkey::kCommandFlag, {4, 12, 13, 46, kTab, kSpace, 37}},
    {PTTHotkey::kCommandFlag, {2, kLeft, kRight, kDown, kUp, 2, 2}},
    // Undo, cut, copy and paste; Shift+Insert and Control+Insert are the older paste and copy.
    {PTTHotkey::kControlFlag, {6, 7, 8, 9, kInsert, 6, 6}},
    {PTTHotkey::kShiftFlag, {kInsert, kInsert, kInsert, kInsert, kInsert, kInsert, kInsert}},
    // Alt: switch windows, close one, its window menu, cycle windows.
    {PTTHotkey::kOptionFlag, {kTab, kF4, kSpace, kEscape, kTab, kTab, kTab}},
    // Control+Alt: log out, switch workspaces.
    {PTTHotkey::kControlFlag | PTTHotkey::kOptionFlag, {kDelete, kLeft, kRight, kDown, kUp, kDelete, kDelete}},
};

bool isReserved(std::uint16_t keyCode, std::uint64_t held) {
    for (const ReservedKeys& reserved : kReservedKeys) {
        if ((held & reserved.modifiers) != reserved.modifiers) continue;
        if (std::find(reserved.keys.begin(), reserved.keys.end(), keyCode) != reserved.keys.end()) return true;
    }
    return false;
}

}  // namespace

PTTRecorderReaction react(const MonitoredKeyEvent& event) {
    using Kind = PTTRecorderReaction::Kind;
    if (event.kind == MonitoredKeyEvent::Kind::flagsChanged) {
        constexpr std::array<std::uint16_t, 9> kAccepted = {54, 55, 56, 58, 59, 60, 61, 62, 63};
        if (std::find(kAccepted.begin(), kAccepted.end(), event.keyCode) == kAccepted.end()) return {};
        const PTTHotkey candidate{event.keyCode, 0, true};
        const auto flag = candidate.modifierFlag();
        if (!flag || (event.modifierFlags & *flag) != *flag) return {};  // a release
        return {Kind::captured, candidate};
    }
    if (event.kind != MonitoredKeyEvent::Kind::keyDown) return {};
    const std::uint64_t held = event.modifierFlags & PTTKeys::kCombinationModifiers;
    if (held == 0) return {Kind::plainKeyBlocked, std::nullopt};
    if (isReserved(event.keyCode, held)) return {Kind::reservedBlocked, std::nullopt};
    return {Kind::captured, PTTHotkey{event.keyCode, held, false}};
}

}  // namespace PTTKeyRecorder

}  // namespace qor
