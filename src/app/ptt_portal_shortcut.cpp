/*
 * Turns a push-to-talk hotkey into the shortcut a desktop portal can bind. trigger() writes the
 * hotkey as text, using keyName() for the key and fixed words for the modifiers; forHotkey() adds
 * the press and release events that stand in for the real key. Those events are shaped to match
 * what PTTKeys::edge() tests for. Nothing is stored between calls.
 */
#include "app/ptt_portal_shortcut.h"

#include "app/ptt_key_handling.h"
#include "settings/ui_strings.h"

#include <cstdint>
#include <string_view>

namespace qor::PTTPortalShortcut {

namespace {

using platform::MonitoredKeyEvent;

/// The xkbcommon keysym name of a virtual key code, as the keys the X11 key tap names.
std::string_view keyName(std::uint16_t keyCode) {
    struct Entry {
        std::uint16_t code;
        std::string_view name;
    };
    static constexpr Entry kNames[] = {
        {0, "a"},       {1, "s"},          {2, "d"},        {3, "f"},          {4, "h"},          {5, "g"},
        {6, "z"},       {7, "x"},          {8, "c"},        {9, "v"},          {11, "b"},         {12, "q"},
        {13, "w"},      {14, "e"},         {15, "r"},       {16, "y"},         {17, "t"},         {18, "1"},
        {19, "2"},      {20, "3"},         {21, "4"},       {22, "6"},         {23, "5"},         {24, "equal"},
        {25, "9"},      {26, "7"},         {27, "minus"},   {28, "8"},         {29, "0"},         {30, "bracketright"},
        {31, "o"},      {32, "u"},         {33, "bracketleft"}, {34, "i"},     {35, "p"},         {36, "Return"},
        {37, "l"},      {38, "j"},         {39, "apostrophe"}, {40, "k"},      {41, "semicolon"}, {42, "backslash"},
        {43, "comma"},  {44, "slash"},     {45, "n"},       {46, "m"},         {47, "period"},    {48, "Tab"},
        {49, "space"},  {50, "grave"},     {51, "BackSpace"}, {53, "Escape"},  {123, "Left"},     {124, "Right"},
        {125, "Down"},  {126, "Up"},       {122, "F1"},     {120, "F2"},       {99, "F3"},        {118, "F4"},
        {96, "F5"},     {97, "F6"},        {98, "F7"},      {100, "F8"},       {101, "F9"},       {109, "F10"},
        {103, "F11"},   {111, "F12"},
        // The modifier keys, bound alone.
        {54, "Super_R"}, {55, "Super_L"},  {56, "Shift_L"}, {60, "Shift_R"},   {58, "Alt_L"},     {61, "Alt_R"},
        {59, "Control_L"}, {62, "Control_R"},
    };
    // A code not in the table gives an empty view, which trigger() takes as having no name. The
    // views point at string literals, so they stay valid after the return.
    for (const Entry& entry : kNames)
        if (entry.code == keyCode) return entry.name;
    return {};
}

}  // namespace

std::string trigger(const PTTHotkey& hotkey) {
    const std::string_view key = keyName(hotkey.keyCode);
    // Checked before any modifier is written, so an unnamed key gives an empty trigger and not a
    // bare "CTRL+".
    if (key.empty()) return {};
    if (hotkey.isModifierOnly) return std::string(key);
    std::string text;
    struct Modifier {
        std::uint64_t flag;
        const char* name;
    };
    // Table order fixes the output order: key code 9 with Command, Shift and Control gives
    // "CTRL+SHIFT+LOGO+v".
    static constexpr Modifier kModifiers[] = {{PTTHotkey::kControlFlag, "CTRL"},
                                              {PTTHotkey::kOptionFlag, "ALT"},
                                              {PTTHotkey::kShiftFlag, "SHIFT"},
                                              {PTTHotkey::kCommandFlag, "LOGO"}};
    for (const Modifier& modifier : kModifiers)
        if (hotkey.modifiers & modifier.flag) text += std::string(modifier.name) + "+";
    return text + std::string(key);
}

platform::PortalShortcut forHotkey(const PTTHotkey& hotkey) {
    platform::PortalShortcut shortcut;
    shortcut.description = UIStrings::t(LKey::triggerButton);
    shortcut.preferredTrigger = trigger(hotkey);
    shortcut.press.keyCode = hotkey.keyCode;
    shortcut.release.keyCode = hotkey.keyCode;
    if (hotkey.isModifierOnly) {
        shortcut.press.kind = shortcut.release.kind = MonitoredKeyEvent::Kind::flagsChanged;
        // For key code 54 this is the modifier's general flag plus side bit 0x10; edge() finds the
        // side bit and reports down. With the release flags at 0 it finds no side bits, falls back
        // to the general flag, sees it unset and reports up.
        shortcut.press.modifierFlags = hotkey.modifierFlag().value_or(0) | PTTKeys::sideFlag(hotkey.keyCode).value_or(0);
        shortcut.release.modifierFlags = 0;
    } else {
        shortcut.press.kind = MonitoredKeyEvent::Kind::keyDown;
        shortcut.press.modifierFlags = hotkey.modifiers & PTTKeys::kCombinationModifiers;
        // The release flags are left alone: edge() takes a key-up of the right code as up whatever
        // modifiers it carries.
        shortcut.release.kind = MonitoredKeyEvent::Kind::keyUp;
    }
    return shortcut;
}

}  // namespace qor::PTTPortalShortcut
