#include "platform/desktop/x11_key_tap.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace qor::platform {
namespace {

using Kind = MonitoredKeyEvent::Kind;

constexpr std::uint64_t kCmd = 0x100000;
constexpr std::uint64_t kOpt = 0x80000;
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kCaps = 0x10000;

// Keycodes of the server's usual keyboard.
struct Key {
    unsigned code;
    unsigned long sym;
};
constexpr Key kSuperL{133, XK_Super_L}, kSuperR{134, XK_Super_R}, kAltL{64, XK_Alt_L}, kShiftR{62, XK_Shift_R},
    kCapsLock{66, XK_Caps_Lock}, kSpace{65, XK_space}, kA{38, XK_a}, kF1{67, XK_F1}, kAltGr{108, XK_ISO_Level3_Shift};

constexpr int kKeyboard = 11, kSynthetic = 4;  // the devices keys come from

struct Step {
    bool press;
    Key key;
    std::optional<MonitoredKeyEvent> expected;
    int source = kKeyboard;
};

MonitoredKeyEvent flags(std::uint16_t code, std::uint64_t held) { return {Kind::flagsChanged, code, held, false}; }
MonitoredKeyEvent down(std::uint16_t code, std::uint64_t held, bool repeat = false) {
    return {Kind::keyDown, code, held, repeat};
}
MonitoredKeyEvent up(std::uint16_t code, std::uint64_t held) { return {Kind::keyUp, code, held, false}; }

void expectEqual(const std::optional<MonitoredKeyEvent>& actual, const std::optional<MonitoredKeyEvent>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!actual) return;
    EXPECT_EQ(actual->kind, expected->kind);
    EXPECT_EQ(actual->keyCode, expected->keyCode);
    EXPECT_EQ(actual->modifierFlags, expected->modifierFlags);
    EXPECT_EQ(actual->isARepeat, expected->isARepeat);
}

TEST(X11KeyboardState, RawKeysBecomeTheEventsAMonitorSees) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the right Super key is the right Command key, with its side bit",
         {{true, kSuperR, flags(54, kCmd | 0x10)}, {false, kSuperR, flags(54, 0)}}},
        {"both Super keys: the modifier stays while either is held",
         {{true, kSuperL, flags(55, kCmd | 0x08)},
          {true, kSuperR, flags(54, kCmd | 0x08 | 0x10)},
          {false, kSuperL, flags(55, kCmd | 0x10)},
          {false, kSuperR, flags(54, 0)}}},
        {"Option+Space, the held Space repeating, Option let go first",
         {{true, kAltL, flags(58, kOpt | 0x20)},
          {true, kSpace, down(49, kOpt | 0x20)},
          {true, kSpace, down(49, kOpt | 0x20, true)},
          {false, kAltL, flags(58, 0)},
          {false, kSpace, up(49, 0)}}},
        {"a held modifier's repeats change nothing",
         {{true, kShiftR, flags(60, kShift | 0x04)}, {true, kShiftR, std::nullopt}, {false, kShiftR, flags(60, 0)}}},
        {"Caps Lock flips on its press alone",
         {{true, kCapsLock, flags(57, kCaps)},
          {false, kCapsLock, std::nullopt},
          {true, kA, down(0, kCaps)},
          {true, kCapsLock, flags(57, 0)},
          {false, kCapsLock, std::nullopt}}},
        {"a synthetic Shift while the user holds the real one changes nothing",
         {{true, {50, XK_Shift_L}, flags(56, kShift | 0x02)},
          {true, {50, XK_Shift_L}, std::nullopt, kSynthetic},
          {true, kA, down(0, kShift | 0x02), kSynthetic},
          {false, {50, XK_Shift_L}, std::nullopt, kSynthetic},
          {false, {50, XK_Shift_L}, flags(56, 0)}}},
        {"AltGr counts as the right Option key", {{true, kAltGr, flags(61, kOpt | 0x40)}, {false, kAltGr, flags(61, 0)}}},
        {"a letter whose layout names the capital", {{true, {38, XK_A}, down(0, 0)}, {false, {38, XK_A}, up(0, 0)}}},
        {"keys without a code are not passed on", {{true, kF1, std::nullopt}, {false, kF1, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        X11KeyboardState state;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            expectEqual(step.press ? state.press(step.source, step.key.code, step.key.sym)
                                   : state.release(step.source, step.key.code, step.key.sym),
                        step.expected);
        }
    }
}

TEST(X11KeyboardState, TheServersLockStateIsTheStart) {
    X11KeyboardState state;
    state.setCapsLock(true);
    expectEqual(state.press(kKeyboard, kSpace.code, kSpace.sym), down(49, kCaps));
    expectEqual(state.press(kKeyboard, kCapsLock.code, kCapsLock.sym), flags(57, 0));
}

}  // namespace
}  // namespace qor::platform
