/*
 * Checks the labels and modifier flags derived from a hotkey, which is a key code, a set of flags
 * and a modifier-only mark. That mark decides the path: a modifier key alone is labelled by its
 * side and yields a flag, while a normal key gets its modifiers in a fixed order before the key
 * name. displayString() uses symbols and Korean words, whereas localizedDisplayString() follows
 * the process-wide interface language, which its test sets per row and leaves at English.
 */
#include "dictation/ptt_hotkey.h"

#include "settings/host_texts.h"
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

TEST(PTTHotkeyTest, DefaultIsTheRightCommandKeyAlone) {
    const PTTHotkey hotkey;
    EXPECT_EQ(hotkey.keyCode, 54);
    EXPECT_TRUE(hotkey.isModifierOnly);
    EXPECT_EQ(hotkey.displayString(), "우⌘");
    EXPECT_EQ(hotkey.modifierFlag(), PTTHotkey::kCommandFlag);
}

TEST(PTTHotkeyTest, DisplayString) {
    constexpr auto ctrl = PTTHotkey::kControlFlag;
    constexpr auto opt = PTTHotkey::kOptionFlag;
    constexpr auto shift = PTTHotkey::kShiftFlag;
    constexpr auto cmd = PTTHotkey::kCommandFlag;
    struct Case {
        PTTHotkey hotkey;
        const char* label;
    };
    // The order of the symbols is fixed, whatever order the flags are combined in: cmd | shift
    // gives ⇧⌘. Codes without a name fall back to 키 and the number, as in 키99.
    const Case cases[] = {
        {{54, 0, true}, "우⌘"},   {{55, 0, true}, "좌⌘"},  {{56, 0, true}, "좌⇧"},
        {{57, 0, true}, "Caps"},  {{58, 0, true}, "좌⌥"},  {{59, 0, true}, "좌⌃"},
        {{60, 0, true}, "우⇧"},   {{61, 0, true}, "우⌥"},  {{62, 0, true}, "우⌃"},
        {{63, 0, true}, "Fn"},    {{100, 0, true}, "키100"},
        {{49, cmd | shift, false}, "⇧⌘Space"},
        {{49, cmd | shift | opt | ctrl, false}, "⌃⌥⇧⌘Space"},
        {{0, ctrl, false}, "⌃A"},
        {{53, 0, false}, "Esc"},
        {{36, opt, false}, "⌥↩"},
        {{99, 0, false}, "키99"},
        {{49, PTTHotkey::kCapsLockFlag, false}, "Space"},  // caps lock has no symbol
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.hotkey.displayString(), c.label);
    }
}

TEST(PTTHotkeyTest, TheInterfaceNamesTheKeysAsTheDesktopDoes) {
    if (!HostTexts::kLinuxDesktop) GTEST_SKIP() << "the macOS names are the symbols";
    constexpr auto ctrl = PTTHotkey::kControlFlag;
    constexpr auto opt = PTTHotkey::kOptionFlag;
    constexpr auto shift = PTTHotkey::kShiftFlag;
    constexpr auto cmd = PTTHotkey::kCommandFlag;
    struct Case {
        const char* lang;
        PTTHotkey hotkey;
        const char* label;
    };
    // The language decides where the side goes: Right Super, Super rechts, 右Super. Modifiers are
    // joined with plus signs in the order Ctrl, Alt, Shift, Super.
    const Case cases[] = {
        {"en", {54, 0, true}, "Right Super"},   {"en", {55, 0, true}, "Left Super"},
        {"en", {61, 0, true}, "Right Alt"},     {"en", {59, 0, true}, "Left Ctrl"},
        {"en", {60, 0, true}, "Right Shift"},   {"en", {63, 0, true}, "Fn"},
        {"en", {49, opt, false}, "Alt+Space"},  {"en", {49, cmd | shift | opt | ctrl, false}, "Ctrl+Alt+Shift+Super+Space"},
        {"de", {54, 0, true}, "Super rechts"},  {"de", {62, 0, true}, "Strg rechts"},
        {"de", {0, ctrl | shift, false}, "Strg+Umschalt+A"},
        {"ja", {54, 0, true}, "右Super"},       {"fr", {56, 0, true}, "Maj gauche"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.label);
        ASSERT_TRUE(UIStrings::setUILanguage(c.lang));
        EXPECT_EQ(c.hotkey.localizedDisplayString(), c.label);
    }
    // The language outlives this test; without this, later tests in the process would run with the
    // last row's French.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
}

TEST(PTTHotkeyTest, ModifierFlagOfModifierOnlyKeys) {
    struct Case {
        std::uint16_t keyCode;
        bool modifierOnly;
        std::optional<std::uint64_t> flag;
    };
    // Left and right keys share a flag, so 54 and 55 both give 0x100000. Code 54 gives none when
    // the hotkey is not modifier-only, and neither do 53 and 64, which are not modifier keys.
    const Case cases[] = {
        {54, true, 0x100000}, {55, true, 0x100000}, {56, true, 0x20000}, {60, true, 0x20000},
        {57, true, 0x10000},  {58, true, 0x80000},  {61, true, 0x80000}, {59, true, 0x40000},
        {62, true, 0x40000},  {63, true, 0x800000}, {53, true, std::nullopt},
        {64, true, std::nullopt}, {54, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCode);
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        EXPECT_EQ((PTTHotkey{c.keyCode, 0, c.modifierOnly}.modifierFlag()), c.flag);
    }
}

TEST(PTTHotkeyTest, KeyNames) {
    const std::pair<std::uint16_t, const char*> names[] = {
        {0, "A"},  {1, "S"},  {2, "D"},  {3, "F"},  {4, "H"},  {5, "G"},  {8, "C"},
        {9, "V"},  {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {17, "T"},
        {31, "O"}, {32, "U"}, {34, "I"}, {35, "P"}, {36, "↩"}, {37, "L"}, {38, "J"},
        {40, "K"}, {45, "N"}, {46, "M"}, {48, "⇥"}, {49, "Space"}, {53, "Esc"},
        {6, "키6"}, {65535, "키65535"},
    };
    for (const auto& [code, name] : names) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PTTHotkey::keyName(code), name);
    }
}

}  // namespace
}  // namespace qor
