#include "platform/desktop/wayland_keymap.h"

#include <fmt/format.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace qor::platform {

namespace {

// XKB key codes are evdev codes plus 8; evdev's 0 is no key, so the first key is XKB's 9.
constexpr std::uint32_t kFirstXkbCode = 9;
constexpr std::uint32_t kEvdevOffset = 8;

struct FixedKey {
    WaylandKey key;
    const char* symbols;  // the level list of its symbols line
    bool twoLevels;
};
// In `WaylandKey` order.
constexpr FixedKey kFixedKeys[] = {
    {WaylandKey::control, "Control_L", false},
    {WaylandKey::shift, "Shift_L", false},
    {WaylandKey::backspace, "BackSpace", false},
    {WaylandKey::returnKey, "Return", false},
    {WaylandKey::tab, "Tab", false},
    {WaylandKey::v, "v, V", true},
    {WaylandKey::f, "f, F", true},
    {WaylandKey::t, "t, T", true},
    {WaylandKey::l, "l, L", true},
    {WaylandKey::n, "n, N", true},
    {WaylandKey::e, "e, E", true},
    {WaylandKey::u, "u, U", true},
};
constexpr std::size_t kFixedCount = std::size(kFixedKeys);

/// The keysym name of a character for the symbols section, or "" when it has none.
std::string symbolName(char32_t c) {
    const xkb_keysym_t sym = xkb_utf32_to_keysym(static_cast<std::uint32_t>(c));
    if (sym == XKB_KEY_NoSymbol) return {};
    char name[64];
    if (xkb_keysym_get_name(sym, name, sizeof name) <= 0) return fmt::format("0x{:x}", sym);
    return name;
}

/// Tab and line breaks type through the fixed keys.
bool isFixed(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r'; }

}  // namespace

WaylandKeymap::WaylandKeymap() { build(); }

bool WaylandKeymap::isTypeable(char32_t c) {
    if (isFixed(c)) return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c <= 0x10FFFF;
}

std::optional<WaylandKeymap> WaylandKeymap::forCharacters(const std::u32string& text) {
    WaylandKeymap keymap;
    for (const char32_t c : text) {
        if (!isTypeable(c) || isFixed(c) || symbolName(c).empty()) continue;
        if (std::find(keymap.characters.begin(), keymap.characters.end(), c) != keymap.characters.end()) continue;
        if (keymap.characters.size() == kMaxCharacters) return std::nullopt;
        keymap.characters.push_back(c);
    }
    keymap.build();
    return keymap;
}

std::optional<std::uint32_t> WaylandKeymap::keyFor(char32_t c) const {
    if (c == U'\t') return keyFor(WaylandKey::tab);
    if (c == U'\n' || c == U'\r') return keyFor(WaylandKey::returnKey);
    const auto it = std::find(characters.begin(), characters.end(), c);
    if (it == characters.end()) return std::nullopt;
    return kFirstXkbCode + static_cast<std::uint32_t>(kFixedCount + (it - characters.begin())) - kEvdevOffset;
}

std::uint32_t WaylandKeymap::keyFor(WaylandKey key) const {
    return kFirstXkbCode + static_cast<std::uint32_t>(key) - kEvdevOffset;
}

bool WaylandKeymap::holdsAll(const std::u32string& text) const {
    return std::all_of(text.begin(), text.end(), [this](char32_t c) {
        return !isTypeable(c) || keyFor(c).has_value() || symbolName(c).empty();
    });
}

void WaylandKeymap::build() {
    const std::size_t keys = kFixedCount + characters.size();
    auto name = [](std::size_t index) { return fmt::format("<Q{:03}>", index); };
    std::string codes, symbols;
    for (std::size_t k = 0; k < keys; ++k) codes += fmt::format("    {} = {};\n", name(k), kFirstXkbCode + k);
    for (std::size_t k = 0; k < kFixedCount; ++k) {
        symbols += fmt::format("    key {} {{ type = \"{}\", [ {} ] }};\n", name(k),
                               kFixedKeys[k].twoLevels ? "TWO_LEVEL" : "ONE_LEVEL", kFixedKeys[k].symbols);
    }
    for (std::size_t c = 0; c < characters.size(); ++c) {
        symbols += fmt::format("    key {} {{ type = \"ONE_LEVEL\", [ {} ] }};\n", name(kFixedCount + c),
                               symbolName(characters[c]));
    }
    const std::size_t control = static_cast<std::size_t>(WaylandKey::control);
    const std::size_t shift = static_cast<std::size_t>(WaylandKey::shift);
    keymapText = fmt::format(
        "xkb_keymap {{\n"
        "xkb_keycodes \"qor\" {{\n    minimum = 8;\n    maximum = {};\n{}}};\n"
        "xkb_types \"qor\" {{\n"
        "    type \"ONE_LEVEL\" {{ modifiers = none; level_name[Level1] = \"Any\"; }};\n"
        "    type \"TWO_LEVEL\" {{ modifiers = Shift; map[Shift] = Level2; level_name[Level1] = \"Base\"; "
        "level_name[Level2] = \"Shift\"; }};\n"
        "}};\n"
        "xkb_compatibility \"qor\" {{\n"
        "    interpret Control_L {{ action = SetMods(modifiers = Control); }};\n"
        "    interpret Shift_L {{ action = SetMods(modifiers = Shift); }};\n"
        "}};\n"
        "xkb_symbols \"qor\" {{\n{}"
        "    modifier_map Control {{ {} }};\n    modifier_map Shift {{ {} }};\n"
        "}};\n"
        "}};\n",
        std::max<std::size_t>(255, kFirstXkbCode + keys), codes, symbols, name(control), name(shift));
    keymapText.push_back('\0');
}

}  // namespace qor::platform
