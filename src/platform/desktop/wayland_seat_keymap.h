#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

struct wl_keyboard;
struct wl_seat;

namespace qor::platform {

/// The keymap of a seat's keyboard, as the compositor announces it to every client: which
/// characters the user's layout has a key for. A remote-desktop portal types a character's
/// keysym only where the layout has a key for it (GNOME's mutter drops any other), so a text
/// is checked against it before any of it is typed.
/// Queue: its events run on the thread that dispatches the connection's events; `typesAll`
/// from any thread (guarded by lock).
class WaylandSeatKeymap final {
public:
    /// Listens to `seat` (which nobody else listens to) for its keyboard and that keyboard's
    /// keymap; the answers come as the connection's events are dispatched.
    explicit WaylandSeatKeymap(wl_seat* seat);
    ~WaylandSeatKeymap();
    WaylandSeatKeymap(const WaylandSeatKeymap&) = delete;
    WaylandSeatKeymap& operator=(const WaylandSeatKeymap&) = delete;

    /// Whether the first layout of the keymap has a key for every character of `text` that
    /// types (controls other than tab and line breaks are left out); nothing while no keymap
    /// came (a seat without a keyboard, or none announced yet).
    std::optional<bool> typesAll(const std::u32string& text) const;
    /// Whether a keymap came: the seat has a keyboard.
    bool hasKeyboard() const;
    /// Waits up to `timeoutSec` for the seat's keyboard and its keymap; whether they came.
    bool waitForKeyboard(double timeoutSec) const;

    // The protocol's callbacks (on the dispatching thread).
    void capabilities(std::uint32_t capabilities);
    void keymap(std::uint32_t format, int fd, std::uint32_t size);

private:
    wl_seat* seat;
    wl_keyboard* keyboard = nullptr;
    mutable std::mutex lock;
    mutable std::condition_variable keymapArrived;
    std::optional<std::unordered_set<std::uint32_t>> keysyms;  // guarded by lock
};

}  // namespace qor::platform
