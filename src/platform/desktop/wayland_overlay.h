#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qor::platform {

/// A picture shown above every window of a Wayland desktop, on the overlay layer of the layer
/// shell (wlroots compositors such as sway, and KDE's KWin): it never takes the keyboard and
/// lets the pointer through, so whatever the user types still reaches the application in front.
/// It speaks on a connection of its own, from the thread that calls it; events are read as
/// each call goes.
/// Queue: the caller's (one thread).
class WaylandOverlay final {
public:
    /// Connects to the compositor at `socket` (WAYLAND_DISPLAY when null); null when there is
    /// none or it offers no layer shell, with `why` saying which.
    static std::unique_ptr<WaylandOverlay> open(const char* socket = nullptr, std::string* why = nullptr);
    ~WaylandOverlay();
    WaylandOverlay(const WaylandOverlay&) = delete;
    WaylandOverlay& operator=(const WaylandOverlay&) = delete;

    /// Shows `pixels` (premultiplied ARGB, 32 bits a pixel in native order, rows `stride`
    /// bytes apart) of `width` by `height` with its top-left corner `x`, `y` from the output's
    /// top-left, or moves and repaints it when it shows already. False when the compositor is
    /// gone or refused the surface.
    bool show(const std::uint8_t* pixels, int width, int height, int stride, int x, int y);
    /// Takes the picture off the screen (a later show puts it back).
    void hide();
    bool shown() const;
    /// The size the compositor last gave the surface, once it answered.
    std::optional<std::pair<int, int>> configuredSize() const;

    struct Impl;

private:
    explicit WaylandOverlay(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace qor::platform
