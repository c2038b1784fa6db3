#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qor::testing {

/// A real X11 client window standing in for another application's text field: it records the
/// text its key presses type (Unicode keysyms included), deletes one character per Backspace,
/// records each Return as a submit, and pastes the CLIPBOARD's UTF8_STRING on Control-V (noting
/// whether Shift was held). It also plays the window manager for itself: `activate` puts it in
/// _NET_ACTIVE_WINDOW and _NET_CLIENT_LIST and gives it the input focus.
/// Queue: any (its own connection and event thread; reads take a lock).
class X11TextWindow final {
public:
    X11TextWindow(const std::string& display, const std::string& instance, const std::string& windowClass, int pid);
    ~X11TextWindow();
    X11TextWindow(const X11TextWindow&) = delete;
    X11TextWindow& operator=(const X11TextWindow&) = delete;

    bool ok() const { return window != 0; }
    unsigned long id() const { return window; }
    void activate();

    std::string text() const;
    std::vector<std::string> submits() const;
    /// "ctrl" or "ctrl+shift" for every paste shortcut received, in order.
    std::vector<std::string> pastes() const;
    /// Every other Control shortcut of a letter received ("ctrl+t"), in order.
    std::vector<std::string> shortcuts() const;

private:
    void run();

    void* display = nullptr;  // Display*
    unsigned long window = 0;
    int xkbEventBase = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> quitting{false};
    mutable std::mutex lock;
    std::string typed;
    std::vector<std::string> submitted;
    std::vector<std::string> pasteShortcuts;
    std::vector<std::string> controlShortcuts;
};

/// Another application owning the CLIPBOARD with fixed targets (name → bytes), served from its
/// own connection and thread until something else takes the selection.
/// Queue: any.
class X11ClipboardOwner final {
public:
    X11ClipboardOwner(const std::string& display, std::map<std::string, std::string> targets);
    ~X11ClipboardOwner();
    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    bool ownsSelection() const { return owns.load(); }

private:
    void run();

    void* display = nullptr;
    unsigned long window = 0;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> quitting{false};
    std::atomic<bool> owns{false};
    std::map<std::string, std::string> targets;
};

/// Reads the CLIPBOARD as a third client would: the target names offered, and one target's
/// bytes (nullopt when refused). Waits up to two seconds for the owner.
std::vector<std::string> readClipboardTargets(const std::string& display);
std::optional<std::string> readClipboard(const std::string& display, const std::string& target);

}  // namespace qor::testing
