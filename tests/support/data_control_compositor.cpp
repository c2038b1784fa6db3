/*
 * Runs a small Wayland server on its own thread, offering a seat and the ext-data-control
 * clipboard on a private socket. Client requests arrive in the free functions below and change the
 * shared State, whose setSelection() tells the devices about each new selection. The methods at
 * the end reach the same State by queueing a task through call(), which wakes the loop and waits
 * for the result, so one thread at a time touches it. Clipboard bytes travel through descriptors,
 * from the client that owns the source or from contents held here.
 */
#include "support/data_control_compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <future>
#include <map>

#include <wayland-server.h>

#include "ext-data-control-v1-server.h"
#include "wlr-data-control-unstable-v1-server.h"

namespace qor::testing {

namespace {

// Limits each single wait in paste(), not the whole transfer: 120 * 1000 ms is two minutes,
// counted anew for each chunk.
constexpr int kReadWaitMs = 120 * 1000;

/// The selection as offered: by a client's source, or by another client that this compositor
/// stands in for (then served from `contents`).
struct Selection {
    std::uint64_t generation = 0;  // the offers made for it carry it
    std::vector<std::string> mimeTypes;
    // Null when the contents are held here; receive() and paste() choose between the two ways of
    // serving by this pointer.
    wl_resource* source = nullptr;
    std::map<std::string, std::string> contents;
};

struct Device {
    wl_resource* resource = nullptr;
    // Set by finishDevices(). setSelection() then passes the device over, though its resource
    // lives on until the client destroys it or disconnects.
    bool finished = false;
};

}  // namespace

struct PrivateDataControlCompositor::State {
    wl_display* display = nullptr;
    wl_global* seat = nullptr;
    wl_global* manager = nullptr;
    wl_global* wlrootsManager = nullptr;
    int wlrootsBinds = 0;
    // An eventfd written by call() and drained on the loop thread; -1 until it is made, which the
    // destructor checks before closing it.
    int wake = -1;
    wl_event_source* wakeSource = nullptr;  // removed before the display goes: the loop does not free it
    std::optional<Selection> selection;
    // Counts up only, also across a cleared selection, so the number in an old offer cannot match
    // a later selection.
    std::uint64_t generations = 0;
    // deviceDestroyed() takes the entry out again, so that no announcement goes to a freed
    // resource.
    std::vector<Device> devices;
    std::size_t objects = 0;  // data-control resources alive

    void setSelection(std::optional<Selection> next);
    void announce(wl_resource* device);
    /// Hands `fd` the selection's `mimeType` (from the client's source, or written here) and
    /// closes it; for an offer of a selection since replaced (`generation` not the current
    /// one's), closes it unanswered.
    void receive(std::uint64_t generation, const char* mimeType, int fd);
};

namespace {

using State = PrivateDataControlCompositor::State;

// Fits managers and devices only. Offers and sources carry a struct of their own as user data,
// which must not be cast to State.
State& stateOf(wl_resource* resource) {
    return *static_cast<State*>(wl_resource_get_user_data(resource));
}

/// Counts the resource among the live data-control objects until it is destroyed.
void track(State& state, wl_resource* resource, const void* implementation, void* data,
           wl_resource_destroy_func_t destroyed) {
    // The `destroyed` callback has to take this count back. libwayland runs it for an explicit
    // destroy request and also when the client disconnects.
    ++state.objects;
    wl_resource_set_implementation(resource, implementation, data, destroyed);
}

void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

/// A resource for the client's new object `id`; nullptr (and the client told it is out of
/// memory) when none could be made.
wl_resource* createFor(wl_client* client, const wl_interface& interface, int version, std::uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &interface, version, id);
    if (!resource) wl_client_post_no_memory(client);
    return resource;
}

// ---- Offers (user data: an Offer of their own) ----

struct Offer {
    State* state = nullptr;
    std::uint64_t generation = 0;  // of the selection it describes
};

void offerReceive(wl_client*, wl_resource* resource, const char* mimeType, std::int32_t fd) {
    const auto& offer = *static_cast<Offer*>(wl_resource_get_user_data(resource));
    offer.state->receive(offer.generation, mimeType, fd);
}

const struct ext_data_control_offer_v1_interface kOfferRequests = {offerReceive, destroyResource};

// Frees the Offer allocated in announce(); the resource held no more than a raw pointer to it.
void offerDestroyed(wl_resource* resource) {
    auto* offer = static_cast<Offer*>(wl_resource_get_user_data(resource));
    --offer->state->objects;
    delete offer;
}

// ---- Sources (user data: a SourceData of their own) ----

struct SourceData {
    State* state = nullptr;
    std::vector<std::string> mimeTypes;
    bool used = false;  // given to a set_selection: it offers nothing more
};

SourceData& sourceOf(wl_resource* resource) { return *static_cast<SourceData*>(wl_resource_get_user_data(resource)); }

void sourceOffer(wl_client*, wl_resource* resource, const char* mimeType) {
    SourceData& data = sourceOf(resource);
    // The types are fixed once the source is used. Posting a protocol error is fatal to the
    // client's connection, so nothing more needs undoing here.
    if (data.used) {
        wl_resource_post_error(resource, EXT_DATA_CONTROL_SOURCE_V1_ERROR_INVALID_OFFER, "offer after set_selection");
        return;
    }
    data.mimeTypes.emplace_back(mimeType);
}

const struct ext_data_control_source_v1_interface kSourceRequests = {sourceOffer, destroyResource};

void sourceDestroyed(wl_resource* resource) {
    auto* data = static_cast<SourceData*>(wl_resource_get_user_data(resource));
    State& state = *data->state;
    --state.objects;
    // A source that goes while it holds the selection leaves none.
    if (state.selection && state.selection->source == resource) {
        // Cleared first, because setSelection() would otherwise send a cancelled event to the
        // resource that is being destroyed.
        state.selection->source = nullptr;
        state.setSelection(std::nullopt);
    }
    delete data;
}

// ---- Devices (user data: the state) ----

void deviceSetSelection(wl_client*, wl_resource* device, wl_resource* sourceResource) {
    State& state = stateOf(device);
    // A null source is the client's way to empty the clipboard, whoever holds the selection at
    // that moment.
    if (!sourceResource) {
        state.setSelection(std::nullopt);
        return;
    }
    SourceData& data = sourceOf(sourceResource);
    if (data.used) {
        wl_resource_post_error(device, EXT_DATA_CONTROL_DEVICE_V1_ERROR_USED_SOURCE, "source already used");
        return;
    }
    data.used = true;
    Selection next;
    // This copy stays true to the source, since `used` makes sourceOffer() refuse later additions.
    next.mimeTypes = data.mimeTypes;
    next.source = sourceResource;
    state.setSelection(std::move(next));
}

void deviceSetPrimarySelection(wl_client*, wl_resource* device, wl_resource* sourceResource) {
    // This seat has no primary selection: the source is only spent.
    if (!sourceResource) return;
    SourceData& data = sourceOf(sourceResource);
    if (data.used) {
        wl_resource_post_error(device, EXT_DATA_CONTROL_DEVICE_V1_ERROR_USED_SOURCE, "source already used");
        return;
    }
    // Spending it here means that a later set_selection with the same source also gets the
    // used-source error.
    data.used = true;
}

// The entries must keep the protocol's order of requests, because libwayland finds the handler by
// the request's number.
const struct ext_data_control_device_v1_interface kDeviceRequests = {deviceSetSelection, destroyResource,
                                                                     deviceSetPrimarySelection};

void deviceDestroyed(wl_resource* device) {
    State& state = stateOf(device);
    --state.objects;
    std::erase_if(state.devices, [device](const Device& d) { return d.resource == device; });
}

// ---- The manager ----

void managerCreateDataSource(wl_client* client, wl_resource* manager, std::uint32_t id) {
    State& state = stateOf(manager);
    wl_resource* source = createFor(client, ext_data_control_source_v1_interface, wl_resource_get_version(manager), id);
    if (!source) return;
    // The SourceData belongs to the resource from here on and is freed in sourceDestroyed().
    track(state, source, &kSourceRequests, new SourceData{&state, {}, false}, sourceDestroyed);
}

// The seat argument goes unused: there is one seat, so the devices share one selection.
void managerGetDataDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*) {
    State& state = stateOf(manager);
    wl_resource* device = createFor(client, ext_data_control_device_v1_interface, wl_resource_get_version(manager), id);
    if (!device) return;
    track(state, device, &kDeviceRequests, &state, deviceDestroyed);
    state.devices.push_back({device, false});
    // A new device hears the selection at once, and the (always empty) primary selection.
    state.announce(device);
    ext_data_control_device_v1_send_primary_selection(device, nullptr);
}

const struct ext_data_control_manager_v1_interface kManagerRequests = {managerCreateDataSource, managerGetDataDevice,
                                                                       destroyResource};

void managerDestroyed(wl_resource* manager) { --stateOf(manager).objects; }

void bindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    State& state = *static_cast<State*>(data);
    wl_resource* manager = createFor(client, ext_data_control_manager_v1_interface,
                                     static_cast<int>(std::min<std::uint32_t>(version, 1)), id);
    if (!manager) return;
    track(state, manager, &kManagerRequests, &state, managerDestroyed);
}

void bindWlrootsManager(wl_client* client, void* data, std::uint32_t, std::uint32_t id) {
    // wlrootsBinds() reports this count. The object made below is not tracked and so does not show
    // in dataControlObjects().
    ++static_cast<State*>(data)->wlrootsBinds;
    // Inert: a client that binds it where the standard protocol is offered gets no clipboard.
    createFor(client, zwlr_data_control_manager_v1_interface, 1, id);
}

// ---- The seat: no pointer, keyboard or touch; the objects asked for are inert ----

void seatGetPointer(wl_client* client, wl_resource* seat, std::uint32_t id) {
    createFor(client, wl_pointer_interface, wl_resource_get_version(seat), id);
}
void seatGetKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
    createFor(client, wl_keyboard_interface, wl_resource_get_version(seat), id);
}
void seatGetTouch(wl_client* client, wl_resource* seat, std::uint32_t id) {
    createFor(client, wl_touch_interface, wl_resource_get_version(seat), id);
}

const struct wl_seat_interface kSeatRequests = {seatGetPointer, seatGetKeyboard, seatGetTouch, destroyResource};

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat = createFor(client, wl_seat_interface, static_cast<int>(std::min<std::uint32_t>(version, 1)), id);
    if (!seat) return;
    wl_resource_set_implementation(seat, &kSeatRequests, nullptr, nullptr);
    wl_seat_send_capabilities(seat, 0);
}

// A short write goes on from `written`: if 4 of 10 bytes went out, the next round offers the other
// 6. A failure other than an interruption ends the loop, and the reader then gets only what was
// written so far.
void writeAllAndClose(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

// Replaces or empties the selection for client requests and test calls alike. The old source is
// told it was cancelled while its pointer is still at hand, then the new selection is stored and
// announced.
void State::setSelection(std::optional<Selection> next) {
    if (selection && selection->source && (!next || next->source != selection->source))
        ext_data_control_source_v1_send_cancelled(selection->source);
    selection = std::move(next);
    // Callers leave the generation at 0 and it is given here. The first copy gets 1, a clear after
    // it uses no number, and the next copy gets 2.
    if (selection) selection->generation = ++generations;
    // Comes last, since announce() reads the selection and generation just stored.
    for (const Device& device : devices)
        if (!device.finished) announce(device.resource);
}

void State::announce(wl_resource* device) {
    if (!selection) {
        ext_data_control_device_v1_send_selection(device, nullptr);
        return;
    }
    // Each announcement makes a new offer object for the device's client; the id 0 lets the server
    // side pick a free one.
    wl_resource* offer = wl_resource_create(wl_resource_get_client(device), &ext_data_control_offer_v1_interface,
                                            wl_resource_get_version(device), 0);
    if (!offer) {
        wl_resource_post_no_memory(device);
        return;
    }
    track(*this, offer, &kOfferRequests, new Offer{this, selection->generation}, offerDestroyed);
    // The order matters to the client: the offer object is introduced first, its types follow, and
    // the selection event names it once the list is complete.
    ext_data_control_device_v1_send_data_offer(device, offer);
    for (const std::string& mimeType : selection->mimeTypes) ext_data_control_offer_v1_send_offer(offer, mimeType.c_str());
    ext_data_control_device_v1_send_selection(device, offer);
}

void State::receive(std::uint64_t generation, const char* mimeType, int fd) {
    // An offer made at generation 1 and read after a new copy made generation 2 ends here: the
    // reader gets end of file and never the newer contents.
    if (!selection || selection->generation != generation) {
        ::close(fd);
        return;
    }
    if (selection->source) {
        // The event carries a copy of the descriptor.
        ext_data_control_source_v1_send_send(selection->source, mimeType, fd);
        ::close(fd);
        return;
    }
    const auto it = selection->contents.find(mimeType);
    // A type that was not offered gives an empty transfer, so the reader is not left waiting.
    writeAllAndClose(fd, it != selection->contents.end() ? it->second : std::string());
}

PrivateDataControlCompositor::PrivateDataControlCompositor(WlrootsDataControl wlroots)
    : state(std::make_unique<State>()) {
    State& s = *state;
    socketPath = (folder.path() / "wayland-data-control").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the array, not equal to it, because the copy below also takes
    // the terminating zero.
    if (socketPath.size() >= sizeof address.sun_path) {
        why = "socket path too long: " + socketPath;
        return;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 16) != 0) {
        why = std::string("socket: ") + std::strerror(errno);
        if (listening >= 0) ::close(listening);
        return;
    }
    s.display = wl_display_create();
    // On success the display owns the listening socket and closes it when destroyed; the explicit
    // close is for the failed case alone.
    if (!s.display || wl_display_add_socket_fd(s.display, listening) != 0) {
        why = "wl_display_create or wl_display_add_socket_fd failed";
        ::close(listening);
        return;
    }
    // Globals are announced in the order they are made.
    if (wlroots == WlrootsDataControl::announcedFirst)
        s.wlrootsManager = wl_global_create(s.display, &zwlr_data_control_manager_v1_interface, 2, &s, bindWlrootsManager);
    s.seat = wl_global_create(s.display, &wl_seat_interface, 1, &s, bindSeat);
    s.manager = wl_global_create(s.display, &ext_data_control_manager_v1_interface, 1, &s, bindManager);
    // Non-blocking, so that a read with nothing to drain returns at once and does not stop the
    // loop.
    s.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!s.seat || !s.manager || (wlroots == WlrootsDataControl::announcedFirst && !s.wlrootsManager) || s.wake < 0) {
        why = "the globals or the wake-up descriptor could not be made";
        return;
    }
    s.wakeSource = wl_event_loop_add_fd(wl_display_get_event_loop(s.display), s.wake, WL_EVENT_READABLE,
                         [](int fd, std::uint32_t, void* data) {
                             // One read resets the counter whatever its value: two calls that each
                             // added 1 leave 2, and a single serve() runs both tasks.
                             std::uint64_t ignored = 0;
                             if (::read(fd, &ignored, sizeof ignored) < 0) {
                                 // Nothing to drain after all.
                             }
                             static_cast<PrivateDataControlCompositor*>(data)->serve();
                             return 0;
                         },
                         this);
    // Started after the globals and the wake-up source exist. From here the display and State
    // belong to this thread until the destructor joins it.
    thread = std::thread([display = s.display] { wl_display_run(display); });
    // Until this is set call() does nothing, so after a failed start the queries answer with
    // empty, false or zero.
    started = true;
}

// The loop is ended by a task on its own thread and joined before any cleanup, which uses the
// display from this thread. The members are checked one by one, as construction may have stopped
// half-way.
PrivateDataControlCompositor::~PrivateDataControlCompositor() {
    State& s = *state;
    if (thread.joinable()) {
        call([](State& st) { wl_display_terminate(st.display); });
        thread.join();
    }
    if (s.wakeSource) wl_event_source_remove(s.wakeSource);
    if (s.display) {
        // This runs the destroy callbacks of the remaining resources, which still use State, so it
        // has to happen while `state` is alive.
        wl_display_destroy_clients(s.display);
        wl_display_destroy(s.display);  // destroys the globals and closes the sockets
    }
    if (s.wake >= 0) ::close(s.wake);
}

void PrivateDataControlCompositor::serve() {
    std::vector<std::function<void()>> now;
    {
        // Swapping the list out keeps the lock short: other threads can queue while the tasks run,
        // and what they add waits for the next wake-up.
        std::lock_guard guard(tasksLock);
        now.swap(tasks);
    }
    for (const std::function<void()>& task : now) task();
    // What the tasks sent goes out before the loop waits again.
    wl_display_flush_clients(state->display);
}

// Runs `work` on the loop thread and returns when it is done, which is why callers may capture
// their locals by reference. It must not be called from inside a task: the loop thread would wait
// for itself.
void PrivateDataControlCompositor::call(const std::function<void(State&)>& work) {
    if (!started) return;
    std::promise<void> done;
    {
        std::lock_guard guard(tasksLock);
        // Queued before the wake-up is written, so the loop finds the task when it wakes.
        tasks.push_back([&] {
            work(*state);
            done.set_value();
        });
    }
    const std::uint64_t one = 1;
    // An eventfd refuses a write only when its count would overflow: it is readable then.
    (void)::write(state->wake, &one, sizeof one);
    done.get_future().wait();
}

// Stands in for another client that copied: `source` stays null and the bytes are kept here. If a
// type is given twice it is offered twice, and the later contents win.
void PrivateDataControlCompositor::copy(std::vector<std::pair<std::string, std::string>> items) {
    call([&](State& s) {
        Selection next;
        for (auto& [mimeType, contents] : items) {
            next.mimeTypes.push_back(mimeType);
            next.contents[mimeType] = std::move(contents);
        }
        s.setSelection(std::move(next));
    });
}

void PrivateDataControlCompositor::clear() {
    call([](State& s) { s.setSelection(std::nullopt); });
}

std::vector<std::string> PrivateDataControlCompositor::selectionMimeTypes() {
    std::vector<std::string> out;
    call([&](State& s) {
        if (s.selection) out = s.selection->mimeTypes;
    });
    return out;
}

// False for an empty clipboard and also for contents set by copy().
bool PrivateDataControlCompositor::clientHoldsSelection() {
    bool holds = false;
    call([&](State& s) { holds = s.selection && s.selection->source; });
    return holds;
}

// Reads the selection as a pasting client would. The task only picks the source and opens the
// pipe; the reading happens on the calling thread, because the send event is flushed to the client
// after the task returns.
std::optional<std::string> PrivateDataControlCompositor::paste(const std::string& mimeType, std::size_t hangUpAfter) {
    int readEnd = -1;
    std::optional<std::string> direct;
    call([&](State& s) {
        if (!s.selection) return;
        const std::vector<std::string>& offered = s.selection->mimeTypes;
        if (std::find(offered.begin(), offered.end(), mimeType) == offered.end()) return;
        if (!s.selection->source) {
            direct = s.selection->contents[mimeType];
            return;
        }
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        // The event carries its own copy of the write end. Ours is closed next, or the read below
        // would never reach end of file.
        ext_data_control_source_v1_send_send(s.selection->source, mimeType.c_str(), fds[1]);
        ::close(fds[1]);
        readEnd = fds[0];
    });
    if (direct) return direct;
    if (readEnd < 0) return std::nullopt;
    std::string data;
    bool complete = false;
    // With `hangUpAfter` 20000, a first read asks for at most 16384 bytes and, if all came, the
    // next for at most 3616. Closing the pipe then cuts the writer off.
    while (data.size() < hangUpAfter) {
        pollfd entry{readEnd, POLLIN, 0};
        if (::poll(&entry, 1, kReadWaitMs) <= 0) break;
        char chunk[16384];
        const ssize_t n = ::read(readEnd, chunk, std::min(sizeof chunk, hangUpAfter - data.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero bytes means that the writer closed its end; a negative result is a failed read
            // and leaves the data incomplete.
            complete = n == 0;
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(readEnd);
    // Stopping at the limit counts as success, while a timeout or read error before it discards
    // the partial data.
    if (!complete && data.size() < hangUpAfter) return std::nullopt;
    return data;
}

void PrivateDataControlCompositor::removeDataControl() {
    call([](State& s) {
        // Removal withdraws the global from clients but does not free it; destroying the display
        // does that later. Devices already made keep working.
        if (s.manager) wl_global_remove(s.manager);
    });
}

void PrivateDataControlCompositor::finishDevices() {
    call([](State& s) {
        for (Device& device : s.devices) {
            if (device.finished) continue;
            // From now on setSelection() skips this device, and a second finishDevices() does not
            // send the event again.
            device.finished = true;
            ext_data_control_device_v1_send_finished(device.resource);
        }
    });
}

// Covers managers, devices, sources and offers of the ext protocol. As it goes through the loop
// thread, it counts the requests handled so far, not those still on their way.
std::size_t PrivateDataControlCompositor::dataControlObjects() {
    std::size_t count = 0;
    call([&](State& s) { count = s.objects; });
    return count;
}

int PrivateDataControlCompositor::wlrootsBinds() {
    int binds = 0;
    call([&](State& s) { binds = s.wlrootsBinds; });
    return binds;
}

}  // namespace qor::testing
