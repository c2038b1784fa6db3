#pragma once

#include <optional>
#include <string>

class QWidget;

namespace qor::ui {

/// The X11 manager selections (_NET_WM_CM_S<n>, _NET_SYSTEM_TRAY_S<n>, …) of the display the
/// application shows on.
/// Queue: main. One round trip to the X server per call.
namespace X11Selections {

/// Whether someone owns the selection `prefix` followed by the X screen's number: the screen of
/// `window` when it has a native window (separate X screens each have their own managers), else
/// the display's default screen. Nullopt off X11 (offscreen, Wayland).
std::optional<bool> isOwned(const std::string& prefix, QWidget* window = nullptr);

}  // namespace X11Selections

}  // namespace qor::ui
