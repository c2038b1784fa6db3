#include "platform/desktop/paste_keys.h"

#include "platform/text/text.h"

namespace qor::platform::PasteKeys {

namespace {

struct Row {
    std::string_view identity;
    PasteKey key;
};

// X11 terminals by WM_CLASS and desktop id. xterm's family and st paste only the PRIMARY
// selection with the mouse: Control-V there reaches the shell as a literal ^V.
constexpr Row kX11Terminals[] = {
    {"xterm", PasteKey::none},
    {"uxterm", PasteKey::none},
    {"debian-xterm", PasteKey::none},
    {"debian-uxterm", PasteKey::none},
    {"urxvt", PasteKey::none},
    {"urxvt-256color", PasteKey::none},
    {"rxvt", PasteKey::none},
    {"rxvt-unicode", PasteKey::none},
    {"st", PasteKey::none},
    {"st-256color", PasteKey::none},
    {"gnome-terminal", PasteKey::controlShiftV},
    {"gnome-terminal-server", PasteKey::controlShiftV},
    {"org.gnome.terminal", PasteKey::controlShiftV},
    {"org.gnome.console", PasteKey::controlShiftV},
    {"kgx", PasteKey::controlShiftV},
    {"konsole", PasteKey::controlShiftV},
    {"org.kde.konsole", PasteKey::controlShiftV},
    {"xfce4-terminal", PasteKey::controlShiftV},
    {"mate-terminal", PasteKey::controlShiftV},
    {"lxterminal", PasteKey::controlShiftV},
    {"qterminal", PasteKey::controlShiftV},
    {"terminator", PasteKey::controlShiftV},
    {"tilix", PasteKey::controlShiftV},
    {"com.gexperts.tilix", PasteKey::controlShiftV},
    {"alacritty", PasteKey::controlShiftV},
    {"kitty", PasteKey::controlShiftV},
    {"foot", PasteKey::controlShiftV},
    {"footclient", PasteKey::controlShiftV},
    {"wezterm", PasteKey::controlShiftV},
    {"org.wezfurlong.wezterm", PasteKey::controlShiftV},
    {"terminology", PasteKey::controlShiftV},
    {"sakura", PasteKey::controlShiftV},
    {"guake", PasteKey::controlShiftV},
    {"tilda", PasteKey::controlShiftV},
    {"yakuake", PasteKey::controlShiftV},
    {"cool-retro-term", PasteKey::controlShiftV},
    {"ptyxis", PasteKey::controlShiftV},
    {"org.gnome.ptyxis", PasteKey::controlShiftV},
    {"blackbox", PasteKey::controlShiftV},
    {"com.raggesilver.blackbox", PasteKey::controlShiftV},
    {"contour", PasteKey::controlShiftV},
    {"rio", PasteKey::controlShiftV},
    {"ghostty", PasteKey::controlShiftV},
    {"com.mitchellh.ghostty", PasteKey::controlShiftV},
    {"io.elementary.terminal", PasteKey::controlShiftV},
    {"deepin-terminal", PasteKey::controlShiftV},
};

}  // namespace

PasteKey forMacApplication(std::string_view) { return PasteKey::commandV; }

PasteKey forX11Window(std::string_view instance, std::string_view windowClass) {
    for (const Row& row : kX11Terminals) {
        if (Text::equalsIgnoringAsciiCase(row.identity, instance) || Text::equalsIgnoringAsciiCase(row.identity, windowClass))
            return row.key;
    }
    return PasteKey::controlV;
}

bool isTerminal(std::string_view identity) {
    for (const Row& row : kX11Terminals)
        if (Text::equalsIgnoringAsciiCase(row.identity, identity)) return true;
    return false;
}

}  // namespace qor::platform::PasteKeys
