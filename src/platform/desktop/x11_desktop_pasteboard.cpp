#include "platform/desktop/x11_desktop.h"

#include "platform/log/log_sink.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

// The private state and Xlib's macros (None, Status, True …) come last so no other header sees them.
#include "platform/desktop/x11_desktop_impl.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qor::platform {

namespace {

// How long another owner may take to answer: the user's clipboard is read before a paste and
// given back after it, and one not read in time is lost, so a busy machine's slow owner is
// waited for a while.
constexpr int kSelectionWaitMs = 3000;
// Items larger than this go to a requestor in INCR chunks of this size.
constexpr std::size_t kIncrChunk = 64 * 1024;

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

// Targets that describe the selection or its owner (resource ids and names valid only while
// that owner lives), or repeat the plain text in another encoding. Every other target the owner
// offered is an item, private ones included: a password manager's "x-kde-passwordManagerHint"
// is what tells clipboard histories to keep the item out of their records.
constexpr std::string_view kNotItems[] = {
    "TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION", "INSERT_PROPERTY",
    "TEXT", "STRING", "COMPOUND_TEXT", "text/plain", "text/plain;charset=utf-8", "UTF8_STRING",
    "PIXMAP", "BITMAP", "DRAWABLE", "COLORMAP", "WINDOW", "CLIENT_WINDOW", "LENGTH", "HOST_NAME", "USER",
    "PROCESS", "TASK", "NAME", "CLASS", "OWNER_OS", "ATOM", "ATOM_PAIR", "INTEGER",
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

}  // namespace

bool X11Desktop::Impl::waitFor(int type, Window w, XEvent& out) {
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

std::optional<std::string> X11Desktop::Impl::readProperty(Window w, Atom property, Atom* type) {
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
std::optional<std::string> X11Desktop::Impl::convert(Atom target) {
    const Atom clipboard = atom(calls, "CLIPBOARD");
    const Atom property = atom(calls, "QOR_SELECTION");
    XDeleteProperty(calls, reader, property);
    XConvertSelection(calls, clipboard, target, property, reader, CurrentTime);
    XFlush(calls);
    XEvent event;
    if (!waitFor(SelectionNotify, reader, event)) {
        log("X11 클립보드: 소유자가 3초 안에 응답하지 않음");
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

std::vector<std::string> X11Desktop::Impl::foreignTargets() {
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

::Time X11Desktop::Impl::serverTime() {
    std::lock_guard guard(callLock);
    if (lost.load()) return CurrentTime;
    const Atom property = atom(calls, "QOR_TIMESTAMP");
    XChangeProperty(calls, stamp, property, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XFlush(calls);
    XEvent event;
    if (!waitFor(PropertyNotify, stamp, event)) return CurrentTime;
    return event.xproperty.time;
}

void X11Desktop::Impl::takeOwnership(::Time time) {
    if (lost.load()) return;
    const Atom clipboard = atom(events, "CLIPBOARD");
    XSetSelectionOwner(events, clipboard, owner, time);
    // The round trip. A time older than another client's taking in between is refused: the
    // server's own time then wins.
    if (XGetSelectionOwner(events, clipboard) != owner && time != CurrentTime) {
        time = CurrentTime;
        XSetSelectionOwner(events, clipboard, owner, time);
        (void)XGetSelectionOwner(events, clipboard);
    }
    ownedSince = time;
    announcedTypes.clear();
    for (const Item& item : items) announcedTypes.push_back(item.type);
    reads.announced = true;
    // The round trip may have read events into Xlib's queue, where the event thread's poll
    // cannot see them: wake it.
    const char byte = 0;
    if (write(wake[1], &byte, 1) < 0) {
        // The event thread also wakes on the next request.
    }
}

bool X11Desktop::Impl::ownsClipboardLocked() {
    return owned && !lost.load() && XGetSelectionOwner(events, atom(events, "CLIPBOARD")) == owner;
}

bool X11Desktop::Impl::typesChangedLocked() const {
    std::vector<std::string> held;
    for (const Item& item : items) held.push_back(item.type);
    std::vector<std::string> announced = announcedTypes;
    std::sort(held.begin(), held.end());
    std::sort(announced.begin(), announced.end());
    return held != announced;
}

bool X11Desktop::Impl::isFrontClientLocked(Window requestor) const {
    if (!lastActive) return true;  // nothing in front to tell readers apart by
    // Every client gets the same size of id range; ours tells its mask.
    // Xlib.h's own view of the connection names the setup's resource mask private4 (Xlibint.h,
    // whose macros would spill into the files built with this one, calls it resource_mask).
    const XID mask = reinterpret_cast<_XPrivDisplay>(events)->private4;
    return (requestor & ~mask) == (lastActive & ~mask);
}

std::optional<std::string> X11Desktop::Impl::itemFor(Atom target) {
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

std::vector<Atom> X11Desktop::Impl::offeredTargets() {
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

void X11Desktop::Impl::answer(const XSelectionRequestEvent& request) {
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
        std::lock_guard guard(lock);
        ++reads.targetReads;
    } else if (request.target == atom(events, "TIMESTAMP")) {
        long since = CurrentTime;
        {
            std::lock_guard guard(lock);
            since = static_cast<long>(ownedSince);
        }
        XChangeProperty(events, request.requestor, reply.property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&since), 1);
    } else if (std::optional<std::string> value = itemFor(request.target)) {
        {
            std::lock_guard guard(lock);
            if (isFrontClientLocked(request.requestor)) ++reads.itemReads;
        }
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

void X11Desktop::Impl::continueTransfer(const XPropertyEvent& event) {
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
        if (impl->ownsClipboardLocked()) {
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
        if (impl->ownsClipboardLocked()) {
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
        const std::string type = typeForTarget(target);
        if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
    }
    return out;
}

std::int64_t X11Desktop::clearContents() {
    // Read first: the server's time needs the call lock, never held together with this one.
    const ::Time time = impl->serverTime();
    // The takeover happens under the lock (one round trip to the server) so an owner-change
    // notice the event thread handles is judged either wholly before it or wholly after it.
    std::lock_guard guard(impl->lock);
    impl->items.clear();
    impl->reads = {};
    if (!impl->ownsClipboardLocked()) impl->takeOwnership(time);
    impl->owned = true;
    return ++impl->count;
}

bool X11Desktop::setString(std::string_view value, std::string_view type) {
    const ::Time time = impl->serverTime();
    std::lock_guard guard(impl->lock);  // held over the takeover, as in clearContents
    const bool ours = impl->ownsClipboardLocked();
    if (!ours) {
        // Another owner's items cannot be kept alongside ours: the clipboard starts over.
        impl->items.clear();
        impl->reads = {};
        ++impl->count;
    }
    auto it = std::find_if(impl->items.begin(), impl->items.end(), [&](const Impl::Item& i) { return i.type == type; });
    if (it != impl->items.end()) it->value = std::string(value);
    else impl->items.push_back({std::string(type), std::string(value)});
    // Toolkits that keep the list of types (GTK 4) fetch it again only when the owner is set
    // again: new contents of other types are announced, text after text is not.
    if (!ours || impl->typesChangedLocked()) impl->takeOwnership(time);
    impl->owned = true;
    return true;
}

std::optional<PasteboardReads> X11Desktop::readsSince(std::int64_t change) const {
    std::lock_guard guard(impl->lock);
    if (change != impl->count || !impl->owned) return std::nullopt;
    return impl->reads;
}

}  // namespace qor::platform
