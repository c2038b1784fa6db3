/*
 * Sits between X clients and a real server on a Unix socket and delays chosen key-up requests. One
 * thread accepts clients, and each client gets a thread that opens its own connection upstream,
 * copies the server's answers back as they are and cuts the client's bytes into whole requests. A
 * matching fake key-down is counted and passed on; a matching key-up first waits on a separate
 * watcher connection, which reports when the server saw the key-down and what its clock says now.
 * One lock covers that watcher connection and the lists of threads and sockets.
 */
#include "support/x11_late_key_up.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Xlib's macros (None, Status, True …) come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace qor::testing {

namespace {

constexpr int kXTestFakeInput = 2;  // XTest's minor opcode
constexpr std::uint8_t kKeyPress = 2;
constexpr std::uint8_t kKeyRelease = 3;
// Bounds one held key-up as a whole, since finding the key-down and waiting for the clock share a
// single deadline.
constexpr auto kWaitBound = std::chrono::seconds(120);

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the zeroed array, so the path stays terminated; a longer
    // path is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// `send` may take only part of the bytes, so the rest is sent again until none is left.
// MSG_NOSIGNAL turns a closed peer into a false here, where SIGPIPE would end the process.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The caller makes sure `at + width` lies within `bytes`. The step through unsigned char keeps a
// byte such as 0xff from being sign-extended over the higher ones.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Rounds up to a multiple of four, the unit of the X protocol: 5 becomes 8, and 8 stays 8.
std::size_t padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

}  // namespace

/// A connection of the proxy's own that hears every key-down (XInput2 raw events) and reads
/// the server's clock (the time of a property change on its own window).
struct X11LateKeyUp::Watcher {
    Display* display = nullptr;
    Window window = 0;
    Atom property = 0;
    int xiOpcode = -1;
    // Never trimmed, so entry n - 1 belongs to the nth key-down counted in `keyDownsForwarded`.
    std::vector<Time> keyDowns;  // of the key, in order
    int keyDownsForwarded = 0;   // guarded by the owner's lock

    ~Watcher() {
        if (display) XCloseDisplay(display);
    }

    /// Reads what has come in; returns the time of the last property change among it, if any.
    std::optional<Time> drain(unsigned keycode) {
        std::optional<Time> changed;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify) changed = event.xproperty.time;
            if (event.type != GenericEvent || event.xcookie.extension != xiOpcode) continue;
            // The raw event's data has to be fetched separately, and each successful fetch needs
            // the XFreeEventData below.
            if (!XGetEventData(display, &event.xcookie)) continue;
            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
            if (event.xcookie.evtype == XI_RawKeyPress && static_cast<unsigned>(raw->detail) == keycode)
                keyDowns.push_back(raw->time);
            XFreeEventData(display, &event.xcookie);
        }
        return changed;
    }

    /// Waits for something to read until `deadline`; false once it has passed.
    bool await(std::chrono::steady_clock::time_point deadline) {
        // Events Xlib has already read into its queue no longer make the socket readable, so
        // polling without this check could sleep on them.
        if (XPending(display) > 0) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        (void)::poll(&fd, 1, static_cast<int>(left.count()));
        // True also when the poll ran out of time. The caller looks again, and the next call
        // reports the passed deadline.
        return true;
    }

    /// The server's clock now: a property change's time, read back.
    std::optional<Time> serverTime(unsigned keycode, std::chrono::steady_clock::time_point deadline) {
        const long value = 0;
        // The new value is of no interest. The change makes the server send a PropertyNotify
        // stamped with its own time, and key-downs that arrive meanwhile are collected by the same
        // `drain`.
        XChangeProperty(display, window, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XFlush(display);
        for (;;) {
            if (const std::optional<Time> changed = drain(keycode)) return changed;
            if (!await(deadline)) return std::nullopt;
        }
    }
};

X11LateKeyUp::X11LateKeyUp(const std::string& display, unsigned long keysym, unsigned late)
    : server([&] {
          const std::size_t colon = display.rfind(':');
          // Takes the digits between the colon and an optional screen number: ":5.0" gives "5" and
          // the path /tmp/.X11-unix/X5. Without a dot the length is far too large, and `substr`
          // cuts it at the end of the string.
          const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
          return "/tmp/.X11-unix/X" + number;
      }()),
      lateMs(late), watcher(std::make_unique<Watcher>()) {
    watcher->display = XOpenDisplay(display.c_str());
    if (!watcher->display) {
        why = "no connection to " + display;
        return;
    }
    Display* d = watcher->display;
    keycode = XKeysymToKeycode(d, keysym);
    int event = 0, error = 0;
    // A server gives an extension the same major opcode for all its clients, so the one learned
    // here also identifies the requests of the proxied clients.
    if (!XQueryExtension(d, "XTEST", &xtestOpcode, &event, &error) ||
        !XQueryExtension(d, "XInputExtension", &watcher->xiOpcode, &event, &error)) {
        why = "the display has no XTEST or XInputExtension";
        return;
    }
    // Never mapped; it exists only to carry the property used as a clock.
    watcher->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    watcher->property = XInternAtom(d, "QOR_LATE_KEY_UP_CLOCK", False);
    XSelectInput(d, watcher->window, PropertyChangeMask);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    XISelectEvents(d, DefaultRootWindow(d), &mask, 1);
    // Waits until the server has handled the event selection, so that a key-down from the first
    // proxied client is already being watched.
    XSync(d, False);

    // A display number of its own in the abstract namespace, where Xlib looks first: nothing is
    // left in the shared socket folder.
    for (int number = 600; number < 700 && listener < 0; ++number) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The zero byte left at the front of `sun_path` is what makes the name abstract.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        // Each byte within this size is part of an abstract name, trailing zeros included, so it
        // counts the leading zero and the path and nothing more.
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 16) == 0) {
            listener = fd;
            name = ":" + std::to_string(number);
        } else {
            ::close(fd);
        }
    }
    if (listener < 0) {
        why = "no display number was free for the proxy";
        return;
    }
    // Started last, because the new thread and those it starts use the watcher, the key code and
    // the listener set up above.
    acceptor = std::thread([this] { accept(); });
}

X11LateKeyUp::~X11LateKeyUp() {
    // The order matters: the shutdowns wake the threads blocked on the sockets, the acceptor is
    // joined before `servers` is walked because it adds to that list, and the descriptors are
    // closed only after the joins, so no thread can meet a reused number.
    stopping = true;
    if (listener >= 0) ::shutdown(listener, SHUT_RDWR);
    {
        std::lock_guard guard(lock);
        for (const int fd : connections) ::shutdown(fd, SHUT_RDWR);
    }
    if (acceptor.joinable()) acceptor.join();
    for (std::thread& thread : servers) thread.join();
    if (listener >= 0) ::close(listener);
    for (const int fd : connections) ::close(fd);
}

void X11LateKeyUp::accept() {
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0 || stopping) {
            if (client >= 0) ::close(client);
            return;
        }
        // The list owns the descriptor from here on: `serve` returns without closing it and the
        // destructor does so.
        std::lock_guard guard(lock);
        connections.push_back(client);
        servers.emplace_back([this, client] { serve(client); });
    }
}

void X11LateKeyUp::serve(int client) {
    const int upstream = connectTo(server);
    if (upstream < 0) return;
    {
        std::lock_guard guard(lock);
        connections.push_back(upstream);
    }
    std::string pending;  // the client's bytes not yet handed on
    bool setUp = false;
    bool parsing = true;  // only a little-endian client's requests are read
    char buffer[1 << 16];
    for (;;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) return;
        // A nonzero result includes hang-ups and errors. The `recv` then returns 0 or less, which
        // ends the connection.
        if (fds[1].revents) {
            const ssize_t n = ::recv(upstream, buffer, sizeof(buffer), 0);
            if (n <= 0 || !writeAll(client, std::string_view(buffer, static_cast<std::size_t>(n)))) return;
        }
        if (!fds[0].revents) continue;
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(n));
        // One read may hold several requests or part of one, so this sends on what is complete and
        // leaves the rest in `pending`.
        for (;;) {
            std::size_t length = 0;
            if (!parsing) {
                length = pending.size();
            } else if (!setUp) {
                if (pending.size() < 12) break;
                parsing = pending[0] == 'l';
                // The setup message is 12 bytes plus two padded fields, the name and the data of
                // the authorization. Lengths of 18 and 16 give 12 + 20 + 16 = 48.
                length = 12 + padded(littleEndian(pending, 6, 2)) + padded(littleEndian(pending, 8, 2));
            } else {
                if (pending.size() < 4) break;
                // The length field counts units of four bytes and includes the request's own
                // header.
                length = 4 * std::size_t{littleEndian(pending, 2, 2)};
                if (length == 0) {  // BIG-REQUESTS: the length follows
                    if (pending.size() < 8) break;
                    length = 4 * std::size_t{littleEndian(pending, 4, 4)};
                }
            }
            if (length == 0 || pending.size() < length) break;
            const std::string_view request(pending.data(), length);
            // The fake event follows the 4-byte header, with its type in byte 4 and the key code
            // in byte 5. `setUp` keeps the setup message from being taken for a request.
            const bool fakeKey = setUp && parsing && length >= 8 && static_cast<unsigned char>(request[0]) == xtestOpcode &&
                                 request[1] == kXTestFakeInput && static_cast<unsigned char>(request[5]) == keycode;
            if (fakeKey && request[4] == kKeyPress) {
                // Counted before it is sent, so a key-up read later finds this key-down included
                // in the number it waits for.
                std::lock_guard guard(lock);
                ++watcher->keyDownsForwarded;
            }
            if (fakeKey && request[4] == kKeyRelease) {
                ++held;
                // Blocks only this client's thread, and with it the requests behind the key-up, so
                // their order is kept.
                waitPastTheKeyDown();
            }
            if (!writeAll(upstream, request)) return;
            // `request` points into `pending`, so the bytes may go only after they have been
            // written.
            pending.erase(0, length);
            setUp = true;
        }
    }
}

void X11LateKeyUp::waitPastTheKeyDown() {
    // Held during the whole wait, which keeps the watcher's Display to one thread at a time. New
    // connections and other clients' matching key-downs wait for it too.
    std::lock_guard guard(lock);
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    const std::size_t wanted = static_cast<std::size_t>(watcher->keyDownsForwarded);
    while (watcher->keyDowns.size() < wanted) {
        (void)watcher->drain(keycode);
        if (watcher->keyDowns.size() >= wanted || !watcher->await(deadline)) break;
    }
    // The key-down was not reported within the bound, so the key-up goes on without a delay.
    if (watcher->keyDowns.size() < wanted) return;
    const Time down = watcher->keyDowns[wanted - 1];
    // Past the bound the server's clock is read once more: it has waited for requests since,
    // and run every timer that was due.
    for (std::optional<Time> now = watcher->serverTime(keycode, deadline); now && *now - down < lateMs;
         now = watcher->serverTime(keycode, deadline)) {
    }
    (void)watcher->serverTime(keycode, deadline);
}

}  // namespace qor::testing
