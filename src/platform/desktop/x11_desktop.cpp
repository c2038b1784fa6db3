#include "platform/desktop/x11_desktop.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// Xlib's macros (None, Status, True …) come last so no other header sees them.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace qor::platform {

namespace {

constexpr int kSelectionWaitMs = 1000;
// Items larger than this go to a requestor in INCR chunks of this size.
constexpr std::size_t kIncrChunk = 64 * 1024;
constexpr std::size_t kMaxSpareKeycodes = 10;

struct TypeTarget {
    std::string_view type;
    std::string_view target;
};
constexpr TypeTarget kTypeTargets[] = {
    {Pasteboard::plainTextType, "UTF8_STRING"},
    {"public.png", "image/png"},
    {"public.jpeg", "image/jpeg"},
    {"public.tiff", "image/tiff"},
    {"public.html", "text/html"},
    {"public.rtf", "text/rtf"},
};

// Targets that describe the selection, or repeat the plain text in another encoding.
constexpr std::string_view kNotItems[] = {
    "TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION", "INSERT_PROPERTY",
    "TEXT", "STRING", "COMPOUND_TEXT", "text/plain", "text/plain;charset=utf-8", "UTF8_STRING",
};

std::string latin1ToUtf8(std::string_view in) {
    std::string out;
    for (const unsigned char c : in) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/// Code points of a UTF-16 string; unpaired surrogates become U+FFFD.
std::vector<char32_t> codePoints(const std::u16string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

KeySym keysymFor(char32_t c) {
    if (c == U'\n' || c == U'\r') return XK_Return;
    if (c == U'\t') return XK_Tab;
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<KeySym>(c);
    return static_cast<KeySym>(0x01000000 + c);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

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
    Window reader = 0;  // receives selections we ask other owners for
    bool hasXTest = false;
    std::vector<::KeyCode> spares;
    std::vector<std::vector<KeySym>> sparesOriginal;
    int keysymsPerKeycode = 0;
    std::size_t nextSpare = 0;
    std::vector<::KeyCode> heldModifiers;
    mutable std::map<std::string, std::pair<std::string, std::filesystem::path>> desktopIDs;  // by WM_CLASS
    mutable std::string desktopFoldersStamp;  // the folders and their change times the cache was made from

    // ---- The event connection: owns the clipboard, watches the root (event thread) ----
    Display* events = nullptr;
    Window owner = 0;
    int fixesEvent = -1;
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
    std::int64_t count = 0;
    std::map<ObserverId, ActivationObserver> observers;
    ObserverId nextObserver = 1;
    Window lastActive = 0;

    Atom atom(Display* d, const char* name) const { return XInternAtom(d, name, False); }

    // ---- Properties (callLock held) ----

    std::optional<std::vector<unsigned long>> cardinals(Window w, const char* name, Atom type) const {
        Atom actual = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(calls, w, atom(calls, name), 0, 1024, False, type, &actual, &format, &n, &after, &data) !=
                Success ||
            actual != type || format != 32) {
            if (data) XFree(data);
            return std::nullopt;
        }
        std::vector<unsigned long> out(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
        XFree(data);
        return out;
    }

    std::optional<std::string> utf8Property(Window w, const char* name) const {
        Atom actual = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom utf8 = atom(calls, "UTF8_STRING");
        if (XGetWindowProperty(calls, w, atom(calls, name), 0, 4096, False, utf8, &actual, &format, &n, &after, &data) !=
                Success ||
            actual != utf8 || format != 8) {
            if (data) XFree(data);
            return std::nullopt;
        }
        std::string out(reinterpret_cast<char*>(data), n);
        XFree(data);
        return out;
    }

    Window activeWindowLocked() const {
        const auto active = cardinals(DefaultRootWindow(calls), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active && !active->empty() ? static_cast<Window>(active->front()) : 0;
    }

    std::pair<std::string, std::string> classOf(Window w) const {
        XClassHint hint{nullptr, nullptr};
        if (!XGetClassHint(calls, w, &hint)) return {};
        std::pair<std::string, std::string> out{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return out;
    }

    /// The desktop file of an application with this WM_CLASS: "<class>.desktop" or one whose
    /// StartupWMClass names the class, in the XDG data folders.
    std::pair<std::string, std::filesystem::path> desktopIDFor(const std::string& instance,
                                                               const std::string& windowClass) const {
        std::vector<std::filesystem::path> folders;
        if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) folders.emplace_back(home);
        else if (const char* h = std::getenv("HOME"); h && *h) folders.push_back(std::filesystem::path(h) / ".local/share");
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(':', at), list.size());
            if (end > at) folders.emplace_back(list.substr(at, end - at));
            at = end + 1;
        }
        // An application installed (or removed) since changes its folder's time: look again.
        std::string stamp;
        for (const auto& folder : folders) {
            std::error_code error;
            const auto time = std::filesystem::last_write_time(folder / "applications", error);
            stamp += folder.string() + "=" + (error ? "-" : std::to_string(time.time_since_epoch().count())) + ";";
        }
        if (stamp != desktopFoldersStamp) {
            desktopIDs.clear();
            desktopFoldersStamp = stamp;
        }
        const std::string key = instance + "\n" + windowClass;
        if (const auto it = desktopIDs.find(key); it != desktopIDs.end()) return it->second;
        std::pair<std::string, std::filesystem::path> found;
        const std::string wantClass = lower(windowClass), wantInstance = lower(instance);
        for (const auto& folder : folders) {
            std::error_code error;
            for (std::filesystem::directory_iterator it(folder / "applications", error), end; !error && it != end;
                 it.increment(error)) {
                const std::filesystem::path& path = it->path();
                if (path.extension() != ".desktop") continue;
                const std::string id = path.stem().string();
                const std::string lid = lower(id);
                bool match = lid == wantClass || lid == wantInstance;
                if (!match) {
                    std::ifstream in(path);
                    for (std::string line; !match && std::getline(in, line);) {
                        if (line.rfind("StartupWMClass=", 0) != 0) continue;
                        const std::string value = lower(line.substr(15));
                        match = value == wantClass || value == wantInstance;
                    }
                }
                if (match) {
                    found = {id, path};
                    break;
                }
            }
            if (!found.first.empty()) break;
        }
        desktopIDs[key] = found;
        return found;
    }

    std::optional<RunningApplication> appForLocked(Window w) const {
        if (!w) return std::nullopt;
        RunningApplication app;
        if (const auto pid = cardinals(w, "_NET_WM_PID", XA_CARDINAL); pid && !pid->empty())
            app.pid = static_cast<int>(pid->front());
        const auto [instance, windowClass] = classOf(w);
        std::optional<std::string> id = utf8Property(w, "_GTK_APPLICATION_ID");
        if (!id && !(instance.empty() && windowClass.empty())) {
            auto [desktopID, path] = desktopIDFor(instance, windowClass);
            if (!desktopID.empty()) {
                id = desktopID;
                app.bundleURL = path;
            } else {
                id = windowClass.empty() ? instance : windowClass;
            }
        }
        app.bundleID = id;
        if (!windowClass.empty()) app.localizedName = windowClass;
        else if (auto name = utf8Property(w, "_NET_WM_NAME")) app.localizedName = name;
        return app;
    }

    std::vector<Window> clientListLocked() const {
        std::vector<Window> out;
        if (const auto list = cardinals(DefaultRootWindow(calls), "_NET_CLIENT_LIST", XA_WINDOW))
            for (const unsigned long w : *list) out.push_back(static_cast<Window>(w));
        return out;
    }

    // ---- Keys (callLock held) ----

    void findSpares() {
        int minCode = 0, maxCode = 0;
        XDisplayKeycodes(calls, &minCode, &maxCode);
        KeySym* map = XGetKeyboardMapping(calls, static_cast<::KeyCode>(minCode), maxCode - minCode + 1, &keysymsPerKeycode);
        if (!map) return;
        // The lowest keycode is skipped: some clients treat it as no key at all.
        for (int code = maxCode; code > minCode && spares.size() < kMaxSpareKeycodes; --code) {
            const KeySym* row = map + (code - minCode) * keysymsPerKeycode;
            if (std::all_of(row, row + keysymsPerKeycode, [](KeySym s) { return s == NoSymbol; })) {
                spares.push_back(static_cast<::KeyCode>(code));
                sparesOriginal.emplace_back(row, row + keysymsPerKeycode);
            }
        }
        XFree(map);
    }

    void tap(::KeyCode code) {
        XTestFakeKeyEvent(calls, code, True, CurrentTime);
        XTestFakeKeyEvent(calls, code, False, CurrentTime);
    }

    /// Presses one character: through the key that already types it when there is one, else
    /// through the next spare keycode mapped to it. Spares rotate so a client that reads the
    /// mapping a little late still finds the character it was sent.
    void typeCharacter(char32_t c) {
        const KeySym sym = keysymFor(c);
        const ::KeyCode existing = XKeysymToKeycode(calls, sym);
        if (existing != 0) {
            const bool plain = XkbKeycodeToKeysym(calls, existing, 0, 0) == sym;
            const bool shifted = !plain && XkbKeycodeToKeysym(calls, existing, 0, 1) == sym;
            if (plain || shifted) {
                const ::KeyCode shift = XKeysymToKeycode(calls, XK_Shift_L);
                if (shifted && shift) XTestFakeKeyEvent(calls, shift, True, CurrentTime);
                tap(existing);
                if (shifted && shift) XTestFakeKeyEvent(calls, shift, False, CurrentTime);
                XSync(calls, False);
                return;
            }
        }
        if (spares.empty()) {
            log(fmt::format("X11 키 입력: 빈 키코드가 없어 U+{:04X}를 입력하지 못함", static_cast<std::uint32_t>(c)));
            return;
        }
        const ::KeyCode spare = spares[nextSpare++ % spares.size()];
        std::vector<KeySym> row(static_cast<std::size_t>(std::max(keysymsPerKeycode, 2)), NoSymbol);
        row[0] = sym;
        row[1] = sym;
        XChangeKeyboardMapping(calls, spare, static_cast<int>(row.size()), row.data(), 1);
        XSync(calls, False);
        tap(spare);
        XSync(calls, False);
    }

    bool frontIsTerminalLocked() const {
        const Window w = activeWindowLocked();
        if (!w) return false;
        const auto [instance, windowClass] = classOf(w);
        return X11Desktop::isTerminalClass(instance, windowClass);
    }

    void dropPendingEvents() {
        // The calling connection only reads replies; mapping notices pile up otherwise.
        while (XPending(calls) > 0) {
            XEvent ignored;
            XNextEvent(calls, &ignored);
        }
    }

    // ---- Reading another owner's selection (callLock held) ----

    bool waitFor(int type, Window w, XEvent& out) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSelectionWaitMs);
        for (;;) {
            if (XCheckTypedWindowEvent(calls, w, type, &out)) {
                if (type != PropertyNotify || out.xproperty.state == PropertyNewValue) return true;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{ConnectionNumber(calls), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    std::optional<std::string> readProperty(Window w, Atom property, Atom* type) {
        std::string out;
        long offset = 0;
        for (;;) {
            Atom actual = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(calls, w, property, offset, 1 << 20, False, AnyPropertyType, &actual, &format, &n,
                                   &after, &data) != Success) {
                if (data) XFree(data);
                return std::nullopt;
            }
            const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            if (data) out.append(reinterpret_cast<char*>(data), n * unit);
            if (data) XFree(data);
            *type = actual;
            if (after == 0) break;
            offset += static_cast<long>(n * unit / 4);
        }
        XDeleteProperty(calls, w, property);
        XFlush(calls);
        return out;
    }

    /// The bytes another owner gives for `target`, INCR transfers included; nullopt when it
    /// refuses or does not answer in time.
    std::optional<std::string> convert(Atom target) {
        const Atom clipboard = atom(calls, "CLIPBOARD");
        const Atom property = atom(calls, "QOR_SELECTION");
        XDeleteProperty(calls, reader, property);
        XConvertSelection(calls, clipboard, target, property, reader, CurrentTime);
        XFlush(calls);
        XEvent event;
        if (!waitFor(SelectionNotify, reader, event)) {
            log("X11 클립보드: 소유자가 1초 안에 응답하지 않음");
            return std::nullopt;
        }
        if (event.xselection.property == None) return std::nullopt;
        // Notices of the property so far are stale: an INCR owner writes its next chunk only
        // after the read below deletes the property.
        while (XCheckTypedWindowEvent(calls, reader, PropertyNotify, &event)) {
        }
        Atom type = None;
        std::optional<std::string> data = readProperty(reader, property, &type);
        if (!data || type != atom(calls, "INCR")) return data;
        std::string whole;
        for (;;) {
            if (!waitFor(PropertyNotify, reader, event)) {
                log("X11 클립보드: INCR 전송이 끊김");
                return std::nullopt;
            }
            std::optional<std::string> chunk = readProperty(reader, property, &type);
            if (!chunk) return std::nullopt;
            if (chunk->empty()) return whole;
            whole += *chunk;
        }
    }

    std::vector<std::string> foreignTargets() {
        std::vector<std::string> names;
        const std::optional<std::string> raw = convert(atom(calls, "TARGETS"));
        if (!raw) return names;
        const auto* atoms = reinterpret_cast<const Atom*>(raw->data());
        const std::size_t n = raw->size() / sizeof(Atom);
        for (std::size_t i = 0; i < n; ++i) {
            char* name = XGetAtomName(calls, atoms[i]);
            if (!name) continue;
            names.emplace_back(name);
            XFree(name);
        }
        return names;
    }

    // ---- Owning the selection (event thread, except `takeOwnership`) ----

    /// Returns once the server has made us the owner, so a paste that follows on the other
    /// connection asks us and not the previous owner.
    void takeOwnership() {
        if (lost.load()) return;
        const Atom clipboard = atom(events, "CLIPBOARD");
        XSetSelectionOwner(events, clipboard, owner, CurrentTime);
        (void)XGetSelectionOwner(events, clipboard);  // the round trip
        // The round trip may have read events into Xlib's queue, where the event thread's poll
        // cannot see them: wake it.
        const char byte = 0;
        if (write(wake[1], &byte, 1) < 0) {
            // The event thread also wakes on the next request.
        }
    }

    std::optional<std::string> itemFor(Atom target) {
        char* raw = XGetAtomName(events, target);
        if (!raw) return std::nullopt;
        const std::string name = raw;
        XFree(raw);
        const bool textTarget = name == "UTF8_STRING" || name == "STRING" || name == "TEXT" || name == "text/plain" ||
                                name == "text/plain;charset=utf-8";
        const std::string type = textTarget ? std::string(plainTextType) : X11Desktop::typeForTarget(name);
        std::lock_guard guard(lock);
        for (const Item& item : items)
            if (item.type == type) return item.value;
        return std::nullopt;
    }

    std::vector<Atom> offeredTargets() {
        std::vector<std::string> types;
        {
            std::lock_guard guard(lock);
            for (const Item& item : items) types.push_back(item.type);
        }
        std::vector<Atom> out{atom(events, "TARGETS"), atom(events, "TIMESTAMP")};
        for (const std::string& type : types) {
            if (type == plainTextType) {
                for (const char* t : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain"})
                    out.push_back(atom(events, t));
                continue;
            }
            out.push_back(atom(events, X11Desktop::targetForType(type).c_str()));
        }
        return out;
    }

    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property == None ? request.target : request.property;
        const Atom targets = atom(events, "TARGETS");
        if (request.target == targets) {
            const std::vector<Atom> offered = offeredTargets();
            XChangeProperty(events, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        } else if (request.target == atom(events, "TIMESTAMP")) {
            const long zero = CurrentTime;
            XChangeProperty(events, request.requestor, reply.property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&zero), 1);
        } else if (std::optional<std::string> value = itemFor(request.target)) {
            if (value->size() > kIncrChunk) {
                const long size = static_cast<long>(value->size());
                XSelectInput(events, request.requestor, PropertyChangeMask);
                XChangeProperty(events, request.requestor, reply.property, atom(events, "INCR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                transfers.push_back({request.requestor, reply.property, request.target, std::move(*value), 0});
            } else {
                XChangeProperty(events, request.requestor, reply.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(value->data()), static_cast<int>(value->size()));
            }
        } else {
            reply.property = None;
        }
        XSendEvent(events, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(events);
    }

    void continueTransfer(const XPropertyEvent& event) {
        for (auto it = transfers.begin(); it != transfers.end(); ++it) {
            if (it->requestor != event.window || it->property != event.atom) continue;
            const std::size_t n = std::min(kIncrChunk, it->data.size() - it->offset);
            XChangeProperty(events, it->requestor, it->property, it->target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(it->data.data() + it->offset), static_cast<int>(n));
            it->offset += n;
            if (n == 0) transfers.erase(it);  // the zero-length chunk ends the transfer
            XFlush(events);
            return;
        }
    }

    void activeWindowChanged(X11Desktop& desktop) {
        std::optional<RunningApplication> app;
        Window active = 0;
        {
            std::lock_guard guard(callLock);
            active = activeWindowLocked();
            app = appForLocked(active);
        }
        std::vector<ActivationObserver> targets;
        {
            std::lock_guard guard(lock);
            if (active == lastActive) return;
            lastActive = active;
            for (const auto& [id, observer] : observers) targets.push_back(observer);
        }
        (void)desktop;
        if (!app) return;  // nothing in front: no application was activated
        for (ActivationObserver& observer : targets)
            DispatchQueue::main().async([observer = std::move(observer), app] { observer(app); });
    }

    void run(X11Desktop& desktop) {
        const Atom activeAtom = atom(events, "_NET_ACTIVE_WINDOW");
        while (!quitting.load() && !lost.load()) {
            while (!lost.load() && XPending(events) > 0) {
                XEvent event;
                XNextEvent(events, &event);
                if (event.type == SelectionRequest) {
                    answer(event.xselectionrequest);
                } else if (event.type == SelectionClear) {
                    std::lock_guard guard(lock);
                    owned = false;
                    items.clear();
                    if (fixesEvent < 0) ++count;
                } else if (fixesEvent >= 0 && event.type == fixesEvent + XFixesSelectionNotify) {
                    const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
                    // A notice of an owner that came before our own taking over is stale: the
                    // server says who owns the selection now.
                    // Checked under the lock our own taking over holds, so a notice and a
                    // takeover never interleave.
                    std::lock_guard guard(lock);
                    if (notice.owner != owner && XGetSelectionOwner(events, notice.selection) != owner) {
                        owned = false;
                        ++count;
                    }
                } else if (event.type == PropertyNotify) {
                    if (event.xproperty.window == DefaultRootWindow(events) && event.xproperty.atom == activeAtom)
                        activeWindowChanged(desktop);
                    else if (event.xproperty.state == PropertyDelete)
                        continueTransfer(event.xproperty);
                }
            }
            std::array<pollfd, 2> fds{pollfd{ConnectionNumber(events), POLLIN, 0}, pollfd{wake[0], POLLIN, 0}};
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
            if (fds[0].revents & (POLLHUP | POLLERR)) lost.store(true);
            if (fds[1].revents & POLLIN) {
                char drained[64];
                if (read(wake[0], drained, sizeof drained) < 0) {
                    // Nothing to drain after all.
                }
            }
        }
        if (lost.load()) log("X11 디스플레이 연결이 닫힘: 키 입력, 클립보드와 앞 창 알림 멈춤");
    }
};

X11Desktop::X11Desktop(Desktop& fallback) : fallback(fallback), impl(std::make_unique<Impl>()) {}

std::unique_ptr<X11Desktop> X11Desktop::open(Desktop& fallback, const char* displayName) {
    static const bool threads = XInitThreads() != 0;
    if (!threads) return nullptr;
    XSetIOErrorHandler([](Display*) -> int {
        log("X11 디스플레이 연결 끊김");
        return 0;
    });
    XSetErrorHandler([](Display*, XErrorEvent* e) -> int {
        // Windows come and go between a notice and our look at them; only other errors are news.
        if (e->error_code == BadWindow) return 0;
        log(fmt::format("X11 요청 오류(코드 {}, 요청 {})", e->error_code, e->request_code));
        return 0;
    });
    std::unique_ptr<X11Desktop> desktop(new X11Desktop(fallback));
    Impl& i = *desktop->impl;
    i.calls = XOpenDisplay(displayName);
    if (!i.calls) return nullptr;
    i.events = XOpenDisplay(displayName);
    if (!i.events) return nullptr;
    // Without these Xlib ends the process when the server goes; our calls then answer nothing.
    auto keepRunning = [](Display*, void* user) { static_cast<Impl*>(user)->lost.store(true); };
    XSetIOErrorExitHandler(i.calls, keepRunning, &i);
    XSetIOErrorExitHandler(i.events, keepRunning, &i);
    int ev = 0, err = 0, major = 0, minor = 0;
    i.hasXTest = XTestQueryExtension(i.calls, &ev, &err, &major, &minor);
    i.findSpares();
    const Window root = DefaultRootWindow(i.calls);
    i.reader = XCreateSimpleWindow(i.calls, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(i.calls, i.reader, PropertyChangeMask);
    i.owner = XCreateSimpleWindow(i.events, DefaultRootWindow(i.events), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(i.events, DefaultRootWindow(i.events), PropertyChangeMask);
    if (XFixesQueryExtension(i.events, &ev, &err)) {
        i.fixesEvent = ev;
        XFixesSelectSelectionInput(i.events, DefaultRootWindow(i.events), i.atom(i.events, "CLIPBOARD"),
                                   XFixesSetSelectionOwnerNotifyMask);
    }
    XSync(i.calls, False);
    XSync(i.events, False);
    if (pipe(i.wake) != 0) return nullptr;
    {
        std::lock_guard guard(i.callLock);
        i.lastActive = i.activeWindowLocked();
    }
    X11Desktop* self = desktop.get();
    i.thread = std::thread([self] { self->impl->run(*self); });
    return desktop;
}

X11Desktop::~X11Desktop() {
    if (impl->thread.joinable()) {
        impl->quitting.store(true);
        const char byte = 1;
        if (write(impl->wake[1], &byte, 1) < 0) {
            // The thread also ends when the display closes.
        }
        impl->thread.join();
    }
    if (impl->lost.load()) {
        // Closing a connection whose server went away can hang inside Xlib: leave it.
    } else if (impl->calls) {
        std::lock_guard guard(impl->callLock);
        for (std::size_t s = 0; s < impl->spares.size(); ++s) {
            std::vector<KeySym>& row = impl->sparesOriginal[s];
            XChangeKeyboardMapping(impl->calls, impl->spares[s], static_cast<int>(row.size()), row.data(), 1);
        }
        XCloseDisplay(impl->calls);
    }
    if (impl->events && !impl->lost.load()) XCloseDisplay(impl->events);
    for (const int fd : impl->wake)
        if (fd >= 0) close(fd);
}

AppleScriptHost& X11Desktop::appleScript() { return fallback.appleScript(); }
WindowAccess& X11Desktop::windows() { return fallback.windows(); }

// ---- Workspace ----

std::vector<RunningApplication> X11Desktop::runningApplications() const {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load()) return {};
    std::vector<RunningApplication> apps;
    std::set<int> seen;
    std::vector<Window> windows = impl->clientListLocked();
    if (windows.empty())
        if (const Window active = impl->activeWindowLocked()) windows.push_back(active);
    for (const Window w : windows) {
        std::optional<RunningApplication> app = impl->appForLocked(w);
        if (!app || (app->pid != 0 && !seen.insert(app->pid).second)) continue;
        apps.push_back(std::move(*app));
    }
    return apps;
}

std::optional<RunningApplication> X11Desktop::frontmostApplication() const {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load()) return std::nullopt;
    return impl->appForLocked(impl->activeWindowLocked());
}

Workspace::ObserverId X11Desktop::addActivationObserver(ActivationObserver observer) {
    std::lock_guard guard(impl->lock);
    const ObserverId id = impl->nextObserver++;
    impl->observers.emplace(id, std::move(observer));
    return id;
}

void X11Desktop::removeActivationObserver(ObserverId id) {
    std::lock_guard guard(impl->lock);
    impl->observers.erase(id);
}

bool X11Desktop::activate(int pid) {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load()) return false;
    Display* d = impl->calls;
    for (const Window w : impl->clientListLocked()) {
        const auto owner = impl->cardinals(w, "_NET_WM_PID", XA_CARDINAL);
        if (!owner || owner->empty() || static_cast<int>(owner->front()) != pid) continue;
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = w;
        message.xclient.message_type = impl->atom(d, "_NET_ACTIVE_WINDOW");
        message.xclient.format = 32;
        message.xclient.data.l[0] = 2;  // from a pager: the window manager obeys without focus-stealing checks
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XFlush(d);
        return true;
    }
    return false;
}

void X11Desktop::openApplication(const std::filesystem::path& url, bool activates, OpenCompletion completion) {
    fallback.workspace().openApplication(url, activates, std::move(completion));
}

bool X11Desktop::terminate(int pid) { return fallback.workspace().terminate(pid); }

std::optional<std::filesystem::path> X11Desktop::urlForApplication(const std::string& bundleID) const {
    return fallback.workspace().urlForApplication(bundleID);
}

std::string X11Desktop::displayName(const std::filesystem::path& path) const {
    return fallback.workspace().displayName(path);
}

// ---- Pasteboard ----

std::string X11Desktop::targetForType(std::string_view type) {
    for (const TypeTarget& t : kTypeTargets)
        if (t.type == type) return std::string(t.target);
    return std::string(type);
}

std::string X11Desktop::typeForTarget(std::string_view target) {
    for (const TypeTarget& t : kTypeTargets)
        if (t.target == target) return std::string(t.type);
    return std::string(target);
}

std::int64_t X11Desktop::changeCount() const {
    std::lock_guard guard(impl->lock);
    return impl->count;
}

std::optional<std::string> X11Desktop::stringForType(std::string_view type) const {
    {
        std::lock_guard guard(impl->lock);
        if (impl->owned) {
            for (const Impl::Item& item : impl->items)
                if (item.type == type) return item.value;
            return std::nullopt;
        }
    }
    std::lock_guard guard(impl->callLock);
    Display* d = impl->calls;
    if (impl->lost.load() || XGetSelectionOwner(d, impl->atom(d, "CLIPBOARD")) == None) return std::nullopt;
    if (type != plainTextType) return impl->convert(impl->atom(d, targetForType(type).c_str()));
    const std::vector<std::string> offered = impl->foreignTargets();
    auto offers = [&](const char* t) { return std::find(offered.begin(), offered.end(), t) != offered.end(); };
    for (const char* t : {"UTF8_STRING", "text/plain;charset=utf-8"})
        if (offers(t)) return impl->convert(impl->atom(d, t));
    if (offers("STRING") || offered.empty())
        if (auto latin = impl->convert(XA_STRING)) return latin1ToUtf8(*latin);
    return std::nullopt;
}

std::vector<std::string> X11Desktop::types() const {
    {
        std::lock_guard guard(impl->lock);
        if (impl->owned) {
            std::vector<std::string> out;
            for (const Impl::Item& item : impl->items) out.push_back(item.type);
            return out;
        }
    }
    std::lock_guard guard(impl->callLock);
    Display* d = impl->calls;
    if (impl->lost.load() || XGetSelectionOwner(d, impl->atom(d, "CLIPBOARD")) == None) return {};
    std::vector<std::string> out;
    bool text = false;
    for (const std::string& target : impl->foreignTargets()) {
        const bool isText = target == "UTF8_STRING" || target == "STRING" || target == "TEXT" ||
                            target == "text/plain" || target == "text/plain;charset=utf-8";
        if (isText) {
            if (!text) out.emplace_back(plainTextType);
            text = true;
            continue;
        }
        if (std::find(std::begin(kNotItems), std::end(kNotItems), target) != std::end(kNotItems)) continue;
        // Mime parameters and application-private atoms (upper case, no slash) are not items.
        if (target.find('/') == std::string::npos) continue;
        const std::string type = typeForTarget(target);
        if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
    }
    return out;
}

std::int64_t X11Desktop::clearContents() {
    // The takeover happens under the lock (one round trip to the server) so an owner-change
    // notice the event thread handles is judged either wholly before it or wholly after it.
    std::lock_guard guard(impl->lock);
    impl->items.clear();
    if (!impl->owned) impl->takeOwnership();
    impl->owned = true;
    return ++impl->count;
}

bool X11Desktop::setString(std::string_view value, std::string_view type) {
    std::lock_guard guard(impl->lock);  // held over the takeover, as in clearContents
    if (!impl->owned) {
        // Another owner's items cannot be kept alongside ours: the clipboard starts over.
        impl->items.clear();
        impl->takeOwnership();
        impl->owned = true;
        ++impl->count;
    }
    auto it = std::find_if(impl->items.begin(), impl->items.end(), [&](const Impl::Item& i) { return i.type == type; });
    if (it != impl->items.end()) it->value = std::string(value);
    else impl->items.push_back({std::string(type), std::string(value)});
    return true;
}

// ---- Keyboard ----

bool X11Desktop::createEventSource() { return impl->hasXTest && !impl->lost.load(); }

std::optional<KeyEvent> X11Desktop::createKeyEvent(std::uint16_t keyCode, bool keyDown) {
    if (!createEventSource()) return std::nullopt;
    KeyEvent event;
    event.keyCode = keyCode;
    event.keyDown = keyDown;
    return event;
}

bool X11Desktop::isTerminalClass(std::string_view instance, std::string_view windowClass) {
    static constexpr std::string_view terminals[] = {
        "xterm", "uxterm", "urxvt", "rxvt", "gnome-terminal", "gnome-terminal-server", "org.gnome.terminal",
        "org.gnome.console", "kgx", "konsole", "org.kde.konsole", "xfce4-terminal", "mate-terminal", "lxterminal",
        "qterminal", "terminator", "tilix", "com.gexperts.tilix", "alacritty", "kitty", "foot", "footclient",
        "wezterm", "org.wezfurlong.wezterm", "st", "st-256color", "terminology", "sakura", "guake", "tilda",
        "yakuake", "cool-retro-term", "ptyxis", "blackbox", "contour", "rio", "ghostty", "com.mitchellh.ghostty",
    };
    for (const std::string& name : {lower(instance), lower(windowClass)})
        if (std::find(std::begin(terminals), std::end(terminals), name) != std::end(terminals)) return true;
    return false;
}

void X11Desktop::post(const KeyEvent& event) {
    std::lock_guard guard(impl->callLock);
    if (!impl->hasXTest || impl->lost.load()) return;
    Display* d = impl->calls;
    if (!event.unicodeString.empty()) {
        if (!event.keyDown) return;
        for (const char32_t c : codePoints(event.unicodeString)) impl->typeCharacter(c);
        impl->dropPendingEvents();
        return;
    }
    KeySym sym = NoSymbol;
    switch (event.keyCode) {
        case KeyCode::deleteKey: sym = XK_BackSpace; break;
        case KeyCode::returnKey: sym = XK_Return; break;
        case KeyCode::v: sym = XK_v; break;
        default: return;
    }
    const ::KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return;
    if (event.keyDown) {
        if (event.keyCode == KeyCode::v && (event.flags & KeyFlags::command)) {
            std::vector<KeySym> modifiers{XK_Control_L};
            if (impl->frontIsTerminalLocked()) modifiers.push_back(XK_Shift_L);
            for (const KeySym m : modifiers) {
                const ::KeyCode mc = XKeysymToKeycode(d, m);
                if (!mc) continue;
                XTestFakeKeyEvent(d, mc, True, CurrentTime);
                impl->heldModifiers.push_back(mc);
            }
        }
        XTestFakeKeyEvent(d, code, True, CurrentTime);
    } else {
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        if (event.keyCode == KeyCode::v) {
            for (auto it = impl->heldModifiers.rbegin(); it != impl->heldModifiers.rend(); ++it)
                XTestFakeKeyEvent(d, *it, False, CurrentTime);
            impl->heldModifiers.clear();
        }
    }
    XSync(d, False);
    impl->dropPendingEvents();
}

// ---- Accessibility ----

bool X11Desktop::isProcessTrusted() const { return impl->hasXTest && !impl->lost.load(); }
bool X11Desktop::isProcessTrustedWithPrompt(bool) { return isProcessTrusted(); }

}  // namespace qor::platform
