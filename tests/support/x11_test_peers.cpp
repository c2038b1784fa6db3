/*
 * Gives tests two live X11 peers and a clipboard reader, all speaking the real protocol. The text
 * window and the clipboard owner open their own connections in their constructors, and each then
 * runs an event thread that drains Xlib's queue and sleeps in waitForEvents until the server or
 * the wake pipe stirs. Destructors stop that thread through stopThread before closing the display
 * it uses. Records made by the text window's thread are read under its mutex, while the owner
 * reports through an atomic flag. Reading needs no thread: convertOnce opens a connection for one
 * conversion and polls until the answer or a deadline.
 */
#include "support/x11_test_peers.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace qor::testing {

namespace {

// The class keeps its connection as void* and its header includes no Xlib header, so methods cast
// it back here.
Display* dpy(void* d) { return static_cast<Display*>(d); }

// Encodes one code point as one to four bytes by its size. U+00E9 gives C3 A9, and U+AC00 gives EA
// B0 80.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Pops bytes until one that is not a continuation byte (10xxxxxx) has gone, so a whole UTF-8
// sequence disappears. For "a가" that is 80, B0, then EA, leaving "a". An empty text stays empty.
void eraseLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) return;
    }
}

/// Blocks on the connection or the wake pipe; false once the display is gone.
bool waitForEvents(Display* d, int wakeFd) {
    std::array<pollfd, 2> fds{pollfd{ConnectionNumber(d), POLLIN, 0}, pollfd{wakeFd, POLLIN, 0}};
    // There is no timeout, so callers must drain XPending first: events Xlib has already read into
    // its queue no longer make the descriptor readable. An interrupted poll counts as a wake-up,
    // and the caller's loop simply looks again.
    if (poll(fds.data(), fds.size(), -1) < 0) return errno == EINTR;
    return !(fds[0].revents & (POLLHUP | POLLERR));
}

// The order matters: the flag is set before the byte is written, so the woken thread sees it when
// its loop checks again. The pipe closes only after the join, because the thread polls it until
// then. Without a pipe the ends are still -1 and no thread was started, so both steps are skipped.
void stopThread(std::thread& thread, std::atomic<bool>& quitting, int wake[2]) {
    quitting.store(true);
    const char byte = 1;
    if (wake[1] >= 0 && write(wake[1], &byte, 1) < 0) {
        // The thread ends when the display closes.
    }
    if (thread.joinable()) thread.join();
    for (int i = 0; i < 2; ++i)
        if (wake[i] >= 0) close(wake[i]);
}

// Reads the property and deletes it in the same request. The deletion is part of the protocol for
// chunked transfers: it tells the owner that the next chunk may be written.
std::optional<std::string> readWholeProperty(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of four bytes, so 1 << 24 allows 64 MiB.
    if (XGetWindowProperty(d, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &n, &after, &data) !=
        Success)
        return std::nullopt;
    // Xlib hands out format 32 items as C longs, whatever their size on the wire. With 8-byte
    // longs, three atoms make 24 bytes here, not 12.
    const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    std::string out(reinterpret_cast<char*>(data), n * unit);
    if (data) XFree(data);
    return out;
}

}  // namespace

// ---- Text window ----

X11TextWindow::X11TextWindow(const std::string& name, const std::string& instance, const std::string& windowClass,
                             int pid) {
    Display* d = XOpenDisplay(name.c_str());
    // Without a display the window id stays 0, which is what ok() reports. The other calls that
    // talk to the server need ok() to be true.
    if (!d) return;
    display = d;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 300, 100, 0, 0, 0xFFFFFF);
    XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(windowClass.c_str())};
    XSetClassHint(d, w, &hint);
    // A format 32 property is passed to Xlib as an array of long, so the int is widened first.
    // Passing its address directly would make Xlib read past it where long is wider.
    const long pidValue = pid;
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pidValue), 1);
    // Key presses are selected before the window is mapped, so none are missed once it can take
    // focus. SelectionNotify needs no mask, as it is sent straight to the requesting window.
    XSelectInput(d, w, KeyPressMask | FocusChangeMask | PropertyChangeMask);
    // Like every toolkit, follow keymap changes through XKB's notices: an XKB-aware client gets
    // no core MappingNotify, and Xlib's cached keymap would go stale.
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(d, &opcode, &xkbEventBase, &error, &major, &minor)) {
        const unsigned mask = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
        XkbSelectEvents(d, XkbUseCoreKbd, mask, mask);
    }
    XMapWindow(d, w);
    // The round trip makes the server handle the requests above before the constructor goes on, so
    // a test finds the window with its class and process id in place.
    XSync(d, False);
    window = w;
    if (pipe(wake) != 0) return;
    // Started last: run() reads the window, the XKB event base and the pipe without a lock, so
    // they must be set by now.
    thread = std::thread([this] { run(); });
}

X11TextWindow::~X11TextWindow() {
    stopThread(thread, quitting, wake);
    if (display) XCloseDisplay(dpy(display));
}

// The server handles one connection's requests in order. The list entry and the focus are
// therefore in place before _NET_ACTIVE_WINDOW changes, and a client that watches that property
// finds both done. Each call appends the window to the list again.
void X11TextWindow::activate() {
    Display* d = dpy(display);
    const Window root = DefaultRootWindow(d);
    const long active = static_cast<long>(window);
    // Append to the client list the way a window manager keeps it.
    const Atom clientList = XInternAtom(d, "_NET_CLIENT_LIST", False);
    XChangeProperty(d, root, clientList, XA_WINDOW, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&active), 1);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XChangeProperty(d, root, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&active), 1);
    XSync(d, False);
}

// Returns a copy made under the lock, since the event thread may be changing the text. Key presses
// arrive asynchronously, so a test has to wait for the content it expects.
std::string X11TextWindow::text() const {
    std::lock_guard guard(lock);
    return typed;
}

std::vector<std::string> X11TextWindow::submits() const {
    std::lock_guard guard(lock);
    return submitted;
}

std::vector<std::string> X11TextWindow::pastes() const {
    std::lock_guard guard(lock);
    return pasteShortcuts;
}

std::vector<std::string> X11TextWindow::shortcuts() const {
    std::lock_guard guard(lock);
    return controlShortcuts;
}

void X11TextWindow::run() {
    Display* d = dpy(display);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom pasted = XInternAtom(d, "QOR_PASTED", False);
    while (!quitting.load()) {
        // Empties the queue completely before sleeping, as waitForEvents cannot see events that
        // Xlib already holds.
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            // The base stays -1 without XKB, and then only the core notice counts.
            if (event.type == MappingNotify || (xkbEventBase >= 0 && event.type == xkbEventBase)) {
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            if (event.type == SelectionNotify) {
                // None means the conversion was refused or the clipboard has no owner, so nothing
                // is typed.
                if (event.xselection.property == None) continue;
                if (auto value = readWholeProperty(d, window, pasted)) {
                    std::lock_guard guard(lock);
                    typed += *value;
                }
                continue;
            }
            if (event.type != KeyPress) continue;
            // XLookupString wants a text buffer, but only the keysym is used. Its text would not
            // carry Unicode keysyms reliably as UTF-8.
            char buffer[32];
            KeySym sym = NoSymbol;
            XKeyEvent key = event.xkey;
            const bool control = key.state & ControlMask;
            const bool shift = key.state & ShiftMask;
            // Control changes what XLookupString answers for letters: look the key up without it.
            key.state &= ~static_cast<unsigned>(ControlMask);
            XLookupString(&key, buffer, sizeof buffer, &sym, nullptr);
            if (control) {
                if (sym == XK_v || sym == XK_V) {
                    {
                        std::lock_guard guard(lock);
                        // Noted before the clipboard is asked, so the shortcut is recorded even if
                        // nothing can be pasted. The text itself follows later, with the
                        // SelectionNotify handled above.
                        pasteShortcuts.push_back(shift ? "ctrl+shift" : "ctrl");
                    }
                    XConvertSelection(d, clipboard, utf8, pasted, window, CurrentTime);
                    XFlush(d);
                } else if (sym >= XK_a && sym <= XK_z) {
                    std::lock_guard guard(lock);
                    controlShortcuts.push_back(std::string(shift ? "ctrl+shift+" : "ctrl+") + static_cast<char>(sym));
                }
                // Control combinations end here, so they never add their letter to the typed text.
                continue;
            }
            std::lock_guard guard(lock);
            // Latin-1 keysyms equal their code points, and the gap between the two ranges holds
            // control codes. Unicode keysyms are the code point plus 0x01000000, so 0x0100AC00
            // types U+AC00. Return stores a copy of the text and does not clear it, so a later
            // submit still contains what came before. Other keys, such as arrows and modifiers,
            // are ignored.
            if (sym == XK_BackSpace) eraseLastCodePoint(typed);
            else if (sym == XK_Return) submitted.push_back(typed);
            else if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) appendUtf8(typed, sym);
            else if (sym >= 0x01000100 && sym <= 0x0110FFFF) appendUtf8(typed, sym - 0x01000000);
        }
        if (!waitForEvents(d, wake[0])) return;
    }
}

// ---- Clipboard owner ----

X11ClipboardOwner::X11ClipboardOwner(const std::string& name, std::map<std::string, std::string> offered)
    : targets(std::move(offered)) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return;
    display = d;
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), window, CurrentTime);
    XSync(d, False);
    // Setting the owner reports no result, so the server is asked who holds the selection now.
    // This happens before the thread starts, so a later SelectionClear cannot be overwritten with
    // true.
    owns.store(XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False)) == window);
    if (pipe(wake) != 0) return;
    thread = std::thread([this] { run(); });
}

X11ClipboardOwner::~X11ClipboardOwner() {
    stopThread(thread, quitting, wake);
    if (display) XCloseDisplay(dpy(display));
}

// Answers each request by writing the data into the requestor's property and then sending
// SelectionNotify. The map of targets is not changed after construction, so it is read without a
// lock.
void X11ClipboardOwner::run() {
    Display* d = dpy(display);
    const Atom targetsAtom = XInternAtom(d, "TARGETS", False);
    while (!quitting.load()) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == SelectionClear) {
                // Only the flag changes when another client takes the clipboard. The thread keeps
                // running until the destructor stops it.
                owns.store(false);
                continue;
            }
            if (event.type != SelectionRequest) continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // The reply echoes the request, so the requestor can match it to what it asked for.
            // Its property field doubles as the result: None means refused.
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = request.property;
            char* raw = XGetAtomName(d, request.target);
            const std::string target = raw ? raw : "";
            if (raw) XFree(raw);
            if (request.target == targetsAtom) {
                // The list starts with TARGETS itself, followed by the offered names in the map's
                // sorted order. Atoms are as wide as long, which is what format 32 expects.
                std::vector<Atom> atoms{targetsAtom};
                for (const auto& [name, value] : targets) atoms.push_back(XInternAtom(d, name.c_str(), False));
                XChangeProperty(d, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
            } else if (const auto it = targets.find(target); it != targets.end()) {
                XChangeProperty(d, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(it->second.data()),
                                static_cast<int>(it->second.size()));
            } else {
                reply.property = None;
            }
            // Sent after the property is written, because the requestor reads it as soon as this
            // notice arrives.
            XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(d);
        }
        if (!waitForEvents(d, wake[0])) return;
    }
}

// ---- Reading ----

namespace {

// Converts the clipboard to one target on a connection of its own. The result is nullopt when the
// display does not open, the owner refuses, there is no owner, or the time runs out.
std::optional<std::string> convertOnce(const std::string& name, const char* target) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return std::nullopt;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(d, "QOR_READ", False);
    // Property changes are selected before the request, since a chunked transfer announces its
    // chunks only through them.
    XSelectInput(d, w, PropertyChangeMask);
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, target, False), property, w, CurrentTime);
    XFlush(d);
    std::optional<std::string> result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(d, w, SelectionNotify, &event)) {
            if (event.xselection.property == None) break;
            Atom type = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            // A length of zero fetches just the type and deletes nothing. The type must be known
            // before the real read, whose deletion already starts a chunked transfer.
            XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type, &format, &n, &after, &data);
            if (data) XFree(data);
            // Notices of the property so far are stale: the next chunk comes after the delete.
            while (XCheckTypedWindowEvent(d, w, PropertyNotify, &event)) {
            }
            result = readWholeProperty(d, w, property);
            if (type != XInternAtom(d, "INCR", False)) break;
            // Large items come in chunks, each written once the last one was deleted.
            result = std::string();
            for (;;) {
                if (!XCheckTypedWindowEvent(d, w, PropertyNotify, &event)) {
                    // Running out of time drops the chunks gathered so far, so a cut-off item is
                    // not mistaken for a whole one.
                    if (std::chrono::steady_clock::now() >= deadline) {
                        result.reset();
                        break;
                    }
                    pollfd fd{ConnectionNumber(d), POLLIN, 0};
                    // Waits in slices of 50 ms, so the deadline is checked even when the owner has
                    // gone quiet.
                    poll(&fd, 1, 50);
                    continue;
                }
                // Our own reads delete the property and cause notices too. Only a new value means
                // that a chunk is waiting.
                if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
                const std::optional<std::string> chunk = readWholeProperty(d, w, property);
                // An empty chunk is the owner's mark for the end of the data.
                if (!chunk || chunk->empty()) break;
                *result += *chunk;
            }
            break;
        }
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    XCloseDisplay(d);
    return result;
}

}  // namespace

std::vector<std::string> readClipboardTargets(const std::string& name) {
    std::vector<std::string> out;
    const std::optional<std::string> raw = convertOnce(name, "TARGETS");
    if (!raw) return out;
    // Atoms belong to the server, not to a connection, so those fetched on the closed connection
    // can be named on this one.
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return out;
    const auto* atoms = reinterpret_cast<const Atom*>(raw->data());
    // The bytes are an array of Atom as Xlib delivered it, so 24 bytes with 8-byte atoms give
    // three names.
    for (std::size_t i = 0; i < raw->size() / sizeof(Atom); ++i) {
        if (char* n = XGetAtomName(d, atoms[i])) {
            out.emplace_back(n);
            XFree(n);
        }
    }
    XCloseDisplay(d);
    return out;
}

std::optional<std::string> readClipboard(const std::string& name, const std::string& target) {
    return convertOnce(name, target.c_str());
}

}  // namespace qor::testing
