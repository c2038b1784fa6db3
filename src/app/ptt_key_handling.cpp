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
    constexpr std::array<std::uint16_t, 6> kReserved = {4, 12, 13, 46, 48, 49};
    if ((held & PTTHotkey::kCommandFlag) != 0 &&
        std::find(kReserved.begin(), kReserved.end(), event.keyCode) != kReserved.end()) {
        return {Kind::reservedBlocked, std::nullopt};
    }
    return {Kind::captured, PTTHotkey{event.keyCode, held, false}};
}

}  // namespace PTTKeyRecorder

}  // namespace qor
