#pragma once

// The state the X11 desktop's parts share: the calling connection (XTest, keyboard mapping,
// property and selection reads), the event connection that owns the clipboard and watches the
// root, and what both threads see. Included only by the x11_desktop*.cpp files.

#include "platform/desktop/x11_desktop.h"
#include "platform/dispatch/dispatch_queue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Xlib's macros (None, Status, True …) come last so no other header sees them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qor::platform {

struct X11Desktop::Impl {
    struct Item {
        std::string type;
        std::string value;
    };
    struct IncrTransfer {
        Window requestor = 0;
        Atom property = 0;
        Atom target = 0;
        std::string data;
        std::size_t offset = 0;
    };

    // ---- The calling connection: XTest, keyboard mapping, reads (callLock) ----
    mutable std::mutex callLock;
    Display* calls = nullptr;
    std::string displayString;  // as the server named it when the connection opened
    Window reader = 0;  // receives selections we ask other owners for
    Window stamp = 0;   // a property change on it reads the server's time
    bool hasXTest = false;
    std::vector<::KeyCode> spares;
    std::vector<std::vector<KeySym>> sparesOriginal;
    int keysymsPerKeycode = 0;
    std::size_t nextSpare = 0;
    std::vector<bool> spareMapped;  // by index into `spares`: mapped to a character of ours now
    std::shared_ptr<DispatchWorkItem> spareRestore;  // the pending restore of the mapped spares
    // Runs the delayed restores; the destructor drains it before the connection closes.
    std::shared_ptr<DispatchQueue> keysQueue = DispatchQueue::serial("com.velmora.qor.x11-keys");
    std::vector<::KeyCode> heldModifiers;
    std::optional<std::uint16_t> heldFor;  // the key whose key-up releases `heldModifiers`
    std::set<std::uint16_t> tapped;  // keys pressed and released at their key-down: their key-up sends nothing
    std::optional<PasteKey> pasteKeyHeld;  // from the paste shortcut's key-down to its key-up
    mutable std::map<std::string, std::pair<std::string, std::filesystem::path>> desktopIDs;  // by WM_CLASS
    mutable std::map<std::filesystem::path, std::string> entryNames;  // "Name" by entry file
    mutable std::string desktopFoldersStamp;  // the folders and their change times the cache was made from

    // ---- The event connection: owns the clipboard, watches the root (event thread) ----
    Display* events = nullptr;
    Window owner = 0;
    int fixesEvent = -1;
    Atom pidAtom = 0;  // _NET_WM_PID and _GTK_APPLICATION_ID, on the event connection
    Atom applicationIdAtom = 0;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> quitting{false};
    // Set when the server went away: Xlib may then hang in any further call on the connections.
    std::atomic<bool> lost{false};
    std::vector<IncrTransfer> transfers;  // event thread only

    // ---- Shared state (lock) ----
    mutable std::mutex lock;
    std::vector<Item> items;
    bool owned = false;
    ::Time ownedSince = CurrentTime;  // the server time our ownership was taken at
    std::vector<std::string> announcedTypes;  // the types held when we last took ownership
    PasteboardReads reads;  // of the contents of change `count`
    std::int64_t count = 0;
    std::map<ObserverId, ActivationObserver> observers;
    ObserverId nextObserver = 1;
    Window lastActive = 0;
    // The identity last read for `lastActive`: a window id the server hands out again, or a
    // window that changes its class, is another application behind the same id.
    std::optional<RunningApplication> lastActiveApp;

    Atom atom(Display* d, const char* name) const { return XInternAtom(d, name, False); }

    /// ASCII lower case, for WM_CLASS and desktop-file names.
    static std::string lower(std::string_view s);

    // ---- Properties and the front window (callLock held, except `activeWindowChanged`) ----

    std::optional<std::vector<unsigned long>> cardinals(Window w, const char* name, Atom type) const;
    std::optional<std::string> utf8Property(Window w, const char* name) const;
    Window activeWindowLocked() const;
    std::pair<std::string, std::string> classOf(Window w) const;
    /// The desktop file of an application with this WM_CLASS: "<class>.desktop" or one whose
    /// StartupWMClass names the class, in the XDG data folders.
    std::pair<std::string, std::filesystem::path> desktopIDFor(const std::string& instance,
                                                               const std::string& windowClass) const;
    /// The "Name" of a desktop entry, "" when it has none (cached with the desktop ids).
    std::string entryNameLocked(const std::filesystem::path& entry) const;
    std::optional<RunningApplication> appForLocked(Window w) const;
    std::vector<Window> clientListLocked() const;
    /// Whether the window's client runs on this machine (WM_CLIENT_MACHINE is ours or unset).
    bool isLocalClientLocked(Window w) const;
    /// The client list, or without a window manager the root's mapped children.
    std::vector<Window> topLevelWindowsLocked() const;
    /// Asks the window manager to activate `w` (_NET_ACTIVE_WINDOW from a pager, which it
    /// obeys without its focus-stealing checks) and flushes.
    void requestActivationLocked(Window w);
    /// On the event thread, when _NET_ACTIVE_WINDOW was set, or the active window was created,
    /// mapped, reparented, destroyed or changed a property its identity is read from: reads the
    /// front window and its identity again and tells the observers when either changed.
    void activeWindowChanged(X11Desktop& desktop);
    /// Whether an event on the event connection concerns the active window's identity.
    bool touchesActiveWindow(const XEvent& event);

    // ---- Keys (callLock held) ----

    void findSpares();
    /// Sends one fake key event, noted so the system-wide key tap knows it for ours.
    void fakeKey(::KeyCode code, bool pressed);
    /// Presses and lets go of `code` with the server's auto-repeat off for that key in between
    /// (and back as it was after): a server that handles the key-up late repeats a held key.
    /// `modifiers` go down once the repeat is off, just before the key, and stay down: Qt's
    /// clients forget the modifiers held when the repeat changes, and took Control-E for "e".
    void tap(::KeyCode code, const std::vector<::KeyCode>& modifiers = {});
    /// Lets go of the modifier keys held down now (the user's push-to-talk key among them),
    /// before keys of ours go out: keys are sent as if no modifier were held, as a private
    /// event source sends them. A letter typed while Super is down is a window manager's
    /// binding (openbox's Super+E starts a file manager and takes the focus), and one typed
    /// while Control or Alt is down a shortcut. They are not pressed again afterwards: a key
    /// the user let go of meanwhile would then stay down for every later key. The user's own
    /// release of a key still reaches the key tap, which follows each keyboard by itself.
    /// Nothing while our own shortcut holds its modifiers.
    void releaseUsersModifiersLocked();
    /// Presses one character: through the key that already types it when there is one, else
    /// through the next spare keycode mapped to it. Spares rotate so a client that reads the
    /// mapping a little late still finds the character it was sent.
    void typeCharacter(char32_t c);
    /// Maps every spare this desktop remapped back to what it was (no symbol).
    void restoreSparesLocked();
    /// Restores the spares once the text just sent has had time to be read: a client looks a
    /// key's symbol up in the mapping as it is when the client reads the key, which may be a
    /// little after the server delivered it. A later text moves the restore on.
    void scheduleSpareRestoreLocked();
    PasteKey frontPasteKeyLocked() const;
    void dropPendingEvents();

    // ---- The selection: reading another owner's (callLock held), owning ours (event thread,
    // except `takeOwnership`) ----

    bool waitFor(int type, Window w, XEvent& out);
    std::optional<std::string> readProperty(Window w, Atom property, Atom* type);
    /// The bytes another owner gives for `target`, INCR transfers included; nullopt when it
    /// refuses or does not answer in time.
    std::optional<std::string> convert(Atom target);
    std::vector<std::string> foreignTargets();
    /// The server's time now (a zero-length property change on `stamp`), CurrentTime when the
    /// server did not say in time. Takes `callLock`.
    ::Time serverTime();
    /// Takes the selection at server time `time` (lock held), and returns once the server has
    /// made us the owner, so a paste that follows on the other connection asks us and not the
    /// previous owner. Clients watching the selection hear of new contents.
    void takeOwnership(::Time time);
    /// Whether the clipboard is ours now, as the server says (lock held): the event thread may
    /// not yet have read the notice of another client's taking it.
    bool ownsClipboardLocked();
    /// Whether the items' types differ from those announced with our ownership (lock held).
    bool typesChangedLocked() const;
    /// Whether `requestor` belongs to the client of the front window (lock held): every id a
    /// client makes shares its resource base.
    bool isFrontClientLocked(Window requestor) const;
    std::optional<std::string> itemFor(Atom target);
    std::vector<Atom> offeredTargets();
    void answer(const XSelectionRequestEvent& request);
    void continueTransfer(const XPropertyEvent& event);

    // ---- The event thread ----

    void run(X11Desktop& desktop);
};

}  // namespace qor::platform
