#pragma once

// The state the Wayland desktop's parts share: the connection and the globals it bound, the
// virtual keyboard, the selection and the toplevels. Included only by the wayland_desktop*.cpp
// files.

#include "platform/desktop/wayland_data_control.h"
#include "platform/desktop/wayland_desktop.h"
#include "platform/desktop/wayland_keymap.h"
#include "platform/desktop/wayland_seat_keymap.h"
#include "platform/dispatch/dispatch_queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_proxy;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace qor::platform {

struct WaylandDesktop::Impl {
    struct Item {
        std::string type;
        std::string value;
    };
    /// One toplevel as its events described it; `pending` becomes current on its "done".
    struct Toplevel {
        std::string title;
        std::string appId;
        bool activated = false;
        std::uint64_t number = 0;  // its `TopLevelWindow` id, given when it was announced
    };

    explicit Impl(WaylandDesktop& owner) : desktop(owner) {}

    WaylandDesktop& desktop;

    // ---- The connection (set up before the event thread starts, then read-only) ----
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    std::uint32_t seatVersion = 0;
    // Without a virtual keyboard: the user's layout, which a portal's keys are limited to.
    std::unique_ptr<WaylandSeatKeymap> seatKeymap;
    // The base desktop's clipboard is X11's on the compositor's Xwayland, which the compositor
    // shares with its Wayland windows: pasting works there without data control.
    bool baseClipboardShared = false;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
    // A data-control manager's global: its protocol (nullptr: none) and its name.
    struct DataControlGlobal {
        const WaylandDataControl* protocol = nullptr;
        std::uint32_t name = 0;
    };
    // The preferred of those announced (the registry's events write it, also later, when
    // nothing reads it any more), and the one bound when the desktop connected.
    DataControlGlobal offeredDataControl;
    DataControlGlobal dataControl;
    zwlr_foreign_toplevel_manager_v1* toplevelManager = nullptr;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> quitting{false};
    // Set when the compositor went away or ended our connection: nothing is sent any more.
    std::atomic<bool> lost{false};

    // ---- Keys (keysLock) ----
    std::mutex keysLock;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    WaylandKeymap keymap;  // the one the compositor has now
    bool keymapIsBase = true;
    std::shared_ptr<DispatchWorkItem> keymapRestore;
    // Runs the delayed restores; the destructor drains it before the connection closes.
    std::shared_ptr<DispatchQueue> keysQueue = DispatchQueue::serial("com.velmora.qor.wayland-keys");
    std::vector<std::uint32_t> heldKeys;     // pressed by a key-down whose key-up has not come
    std::uint32_t heldModifiers = 0;         // the modifier mask sent with them
    std::optional<std::uint16_t> heldFor;    // the key whose key-up releases the modifiers
    std::vector<std::uint16_t> tapped;       // pressed and released at their key-down: their key-up sends nothing
    std::optional<PasteKey> pasteKeyHeld;    // from the paste shortcut's key-down to its key-up

    // ---- Selection and toplevels (lock; the event thread writes, callers read) ----
    mutable std::mutex lock;
    // The data-control objects, of the protocol bound. The manager goes with its global, the
    // device with it or at its "finished": from then on the clipboard is the base desktop's.
    wl_proxy* dataManager = nullptr;
    wl_proxy* dataDevice = nullptr;
    std::map<wl_proxy*, std::vector<std::string>> offers;  // announced, not yet selected
    wl_proxy* selection = nullptr;  // another client's (or our own) current selection
    std::vector<std::string> selectionMimes;
    wl_proxy* source = nullptr;  // ours, while it is the selection
    std::vector<Item> items;
    bool owned = false;
    std::int64_t count = 0;
    PasteboardReads reads;  // of our items since the change `count` began
    std::map<zwlr_foreign_toplevel_handle_v1*, Toplevel> toplevels;     // as of their last "done"
    std::map<zwlr_foreign_toplevel_handle_v1*, Toplevel> pendingToplevels;
    zwlr_foreign_toplevel_handle_v1* front = nullptr;
    std::uint64_t nextToplevelNumber = 1;
    // The toplevel to activate again once the next one activated (our window that must not
    // take the keyboard) has taken it.
    zwlr_foreign_toplevel_handle_v1* keyboardReturnsTo = nullptr;
    std::optional<RunningApplication> frontApp;
    std::map<ObserverId, ActivationObserver> observers;
    ObserverId nextObserver = 1;
    mutable std::map<std::string, std::optional<std::filesystem::path>> entries;  // desktop entry by app_id
    // Without foreign toplevels: the accessibility bus's active application, when it names one.
    std::optional<AtspiApplication> activeOnBus;
    bool busAnswered = false;  // the bus's watch has given its first answer
    std::condition_variable activeOnBusChanged;  // with lock
    mutable std::map<std::string, std::optional<std::filesystem::path>> programEntries;  // by name and program
    std::unique_ptr<AtspiActiveApplicationWatch> activeWatch;
    std::optional<ObserverId> baseObserver;
    // The base's activations posted to the main queue check it, so they do nothing once the
    // desktop is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);

    // ---- The event thread ----
    void run();
    /// Sends what the calling thread queued; false (and `lost` set) when the connection broke.
    bool flush();

    // ---- Keys (keysLock held) ----
    /// Makes sure the compositor's keymap has every typeable character of `text`.
    bool useKeymapFor(const std::u32string& text);
    void sendKeymap(const WaylandKeymap& next);
    void sendKey(std::uint32_t key, bool pressed);
    void sendModifiers(std::uint32_t mask);
    /// Puts the fixed keys' keymap back once the text just typed has been read.
    void scheduleKeymapRestore();
    void releaseHeldKeys();

    // ---- The selection (lock held) ----
    /// Makes a source of ours offering every item and sets it as the selection.
    void publishLocked();
    void listenToDevice();
    /// Whether the clipboard is the seat's selection through data control (else the base's).
    bool hasDataDeviceLocked() const { return dataDevice != nullptr; }
    /// Lets go of the device and everything it announced, and of our items: the compositor
    /// ended its data control.
    void dropDataDeviceLocked();
    /// The compositor removed global `name`: when it is the data-control manager's, the
    /// clipboard becomes the base desktop's (lock not held; event thread).
    void globalRemoved(std::uint32_t name);

    // ---- Toplevels ----
    void listenToToplevels();
    /// The application a toplevel's app_id names (lock held).
    RunningApplication appForLocked(const Toplevel& toplevel) const;
    /// The application the accessibility bus names, known by its desktop entry (lock held).
    RunningApplication appForLocked(const AtspiApplication& active) const;
    /// Without foreign toplevels, where the accessibility bus answers: follows its active
    /// application, and the base's front application while it names none.
    void followAccessibilityBus();
    /// Whether the front application comes from the accessibility bus and the base (the base
    /// alone until the bus answers).
    bool followsBus() const { return activeWatch != nullptr; }
    /// The front application now (lock not held).
    std::optional<RunningApplication> frontNow();
    /// After a toplevel's "done" or "closed", or a change on the accessibility bus or the base:
    /// the front as it is now, and the observers told when its identity changed (lock not held).
    void frontMayHaveChanged();
};

}  // namespace qor::platform
