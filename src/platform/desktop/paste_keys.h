#pragma once

#include <string_view>

namespace qor::platform {

/// The key an application pastes the clipboard with.
enum class PasteKey {
    commandV,       // macOS: every application
    controlV,       // X11: the common shortcut
    controlShiftV,  // X11: terminals, where Control-V is a key of the program inside
    none,           // X11: terminals that bind no key to the clipboard (xterm, rxvt, st)
};

/// Which key pastes in which application. On macOS every application pastes with Command-V;
/// on X11 the front window's WM_CLASS (instance or class, ASCII case ignored) or desktop id
/// picks the row of the terminals' table, and everything else pastes with Control-V.
/// Queue: any (constant data).
namespace PasteKeys {

PasteKey forMacApplication(std::string_view bundleID);
PasteKey forX11Window(std::string_view instance, std::string_view windowClass);
/// Whether `identity` (a program's file name, a WM_CLASS, an app_id; ASCII case ignored) is one
/// of the terminals' table.
bool isTerminal(std::string_view identity);

}  // namespace PasteKeys

}  // namespace qor::platform
