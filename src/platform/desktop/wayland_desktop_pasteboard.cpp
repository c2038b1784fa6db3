#include "platform/desktop/wayland_desktop.h"

#include "platform/desktop/wayland_desktop_impl.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/log/log_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace qor::platform {

namespace {

// How long another application may take to hand over what it holds: the user's clipboard is
// read before a paste and given back after it, and one not read in time is lost, so a busy
// machine's slow owner is waited for a while.
constexpr int kReceiveWaitMs = 3000;

// The mime types plain text travels as, the preferred first.
constexpr std::string_view kTextMimes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING", "TEXT"};

bool isTextMime(std::string_view mime) {
    return std::find(std::begin(kTextMimes), std::end(kTextMimes), mime) != std::end(kTextMimes);
}

/// The mime type a pasteboard type travels as (the X11 desktop's names, which are mime types
/// for all but plain text).
std::string mimeForType(std::string_view type) { return X11Desktop::targetForType(type); }

constexpr int kSendWaitMs = 1000;

/// Hands an item to a reader. On the event thread, bounded: a reader that stops reading for a
/// second loses the rest, and the events go on.
void writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        pollfd entry{fd, POLLOUT, 0};
        if (poll(&entry, 1, kSendWaitMs) <= 0) break;
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0 && errno == EPIPE) {
            // The reader went: the event thread blocks SIGPIPE, and takes the one just raised.
            sigset_t pipeOnly;
            sigemptyset(&pipeOnly);
            sigaddset(&pipeOnly, SIGPIPE);
            const timespec now{0, 0};
            sigtimedwait(&pipeOnly, nullptr, &now);
        }
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(fd);
}

// ---- Offers and the device (event thread) ----

void onOfferMime(void* data, wl_proxy* offer, const char* mime) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    std::lock_guard guard(i.lock);
    if (const auto it = i.offers.find(offer); it != i.offers.end()) it->second.emplace_back(mime);
}
const WaylandDataControl::OfferEvents kOfferListener = {onOfferMime};

void onDataOffer(void* data, wl_proxy*, wl_proxy* offer) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    {
        std::lock_guard guard(i.lock);
        i.offers[offer];
    }
    WaylandDataControl::listen(offer, kOfferListener, &i);
}

void onSelection(void* data, wl_proxy*, wl_proxy* offer) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    std::lock_guard guard(i.lock);
    if (i.selection) WaylandDataControl::destroyOffer(i.selection);
    i.selection = offer;
    i.selectionMimes.clear();
    if (offer) {
        if (const auto it = i.offers.find(offer); it != i.offers.end()) {
            i.selectionMimes = std::move(it->second);
            i.offers.erase(it);
        }
    }
    // Another client's selection; our own source's loss comes as its "cancelled".
    if (!i.owned) {
        ++i.count;
        i.reads = {};
    }
}

void onFinished(void* data, wl_proxy*) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    {
        std::lock_guard guard(i.lock);
        i.dropDataDeviceLocked();
    }
    log("Wayland 클립보드: 컴포지터가 데이터 제어 장치를 닫음");
}

void onPrimarySelection(void* data, wl_proxy*, wl_proxy* offer) {
    // Only the clipboard is ours to use; the primary selection's offer is not kept.
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    if (!offer) return;
    {
        std::lock_guard guard(i.lock);
        i.offers.erase(offer);
    }
    WaylandDataControl::destroyOffer(offer);
}

const WaylandDataControl::DeviceEvents kDeviceListener = {onDataOffer, onSelection, onFinished, onPrimarySelection};

// ---- Our sources (event thread) ----

void onSend(void* data, wl_proxy* source, const char* mime, std::int32_t fd) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    std::optional<std::string> value;
    std::int64_t change = 0;
    {
        std::lock_guard guard(i.lock);
        change = i.count;
        if (source == i.source) {
            const bool text = isTextMime(mime);
            for (const WaylandDesktop::Impl::Item& item : i.items) {
                if ((text && item.type == Pasteboard::plainTextType) || (!text && mimeForType(item.type) == mime)) {
                    value = item.value;
                    break;
                }
            }
        }
    }
    if (!value) {
        close(fd);
        return;
    }
    writeAll(fd, *value);
    // Counted once handed: the paste that waits for this read may then give the user's
    // clipboard back, which makes the reader's offer inert (a read asked after that gets
    // nothing at all).
    std::lock_guard guard(i.lock);
    if (i.count == change && i.owned) ++i.reads.itemReads;
}

void onCancelled(void* data, wl_proxy* source) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    std::lock_guard guard(i.lock);
    if (source == i.source) {
        // Another client took the selection.
        i.source = nullptr;
        i.owned = false;
        i.items.clear();
        i.reads = {};
        ++i.count;
    }
    WaylandDataControl::destroySource(source);
}

const WaylandDataControl::SourceEvents kSourceListener = {onSend, onCancelled};

}  // namespace

void WaylandDesktop::Impl::listenToDevice() {
    dataDevice = dataControl.protocol->getDataDevice(dataManager, seat);
    WaylandDataControl::listen(dataDevice, kDeviceListener, this);
}

void WaylandDesktop::Impl::dropDataDeviceLocked() {
    // Events on the way to these objects are dropped with them.
    for (auto& [offer, mimes] : offers) WaylandDataControl::destroyOffer(offer);
    offers.clear();
    if (selection) WaylandDataControl::destroyOffer(selection);
    selection = nullptr;
    selectionMimes.clear();
    if (source) WaylandDataControl::destroySource(source);
    source = nullptr;
    if (!dataDevice) return;
    WaylandDataControl::destroyDevice(dataDevice);
    dataDevice = nullptr;
    // Our items went with the device: the clipboard is another one now.
    items.clear();
    owned = false;
    ++count;
}

void WaylandDesktop::Impl::globalRemoved(std::uint32_t name) {
    if (!dataControl.protocol || name != dataControl.name) return;
    {
        std::lock_guard guard(lock);
        if (!dataManager) return;
        dropDataDeviceLocked();
        WaylandDataControl::destroyManager(dataManager);
        dataManager = nullptr;
    }
    log("Wayland 클립보드: 컴포지터가 데이터 제어(" + std::string(dataControl.protocol->managerName()) +
        ")를 거둠 — 붙여넣기 대신 키 입력");
}

void WaylandDesktop::Impl::publishLocked() {
    if (!dataDevice || lost.load()) return;
    wl_proxy* next = dataControl.protocol->createDataSource(dataManager);
    WaylandDataControl::listen(next, kSourceListener, this);
    for (const Item& item : items) {
        if (item.type == Pasteboard::plainTextType) {
            for (const std::string_view mime : kTextMimes) WaylandDataControl::offer(next, std::string(mime).c_str());
        } else {
            WaylandDataControl::offer(next, mimeForType(item.type).c_str());
        }
    }
    // The source it replaces hears "cancelled" and goes then.
    WaylandDataControl::setSelection(dataDevice, next);
    source = next;
    reads.announced = true;
    flush();
}

// ---- Pasteboard ----

std::int64_t WaylandDesktop::changeCount() const {
    {
        std::lock_guard guard(impl->lock);
        if (impl->hasDataDeviceLocked()) return impl->count;
    }
    return base.pasteboard().changeCount();
}

std::optional<std::string> WaylandDesktop::stringForType(std::string_view type) const {
    int fds[2] = {-1, -1};
    {
        std::unique_lock guard(impl->lock);
        if (!impl->hasDataDeviceLocked()) {
            guard.unlock();
            return base.pasteboard().stringForType(type);
        }
        if (impl->owned) {
            for (const Impl::Item& item : impl->items)
                if (item.type == type) return item.value;
            return std::nullopt;
        }
        if (!impl->selection || impl->lost.load()) return std::nullopt;
        std::string mime;
        if (type == plainTextType) {
            for (const std::string_view candidate : kTextMimes) {
                if (std::find(impl->selectionMimes.begin(), impl->selectionMimes.end(), candidate) != impl->selectionMimes.end()) {
                    mime = candidate;
                    break;
                }
            }
        } else if (const std::string wanted = mimeForType(type);
                   std::find(impl->selectionMimes.begin(), impl->selectionMimes.end(), wanted) != impl->selectionMimes.end()) {
            mime = wanted;
        }
        if (mime.empty()) return std::nullopt;
        if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
        WaylandDataControl::receive(impl->selection, mime.c_str(), fds[1]);
        impl->flush();
    }
    close(fds[1]);
    std::string data;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReceiveWaitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd entry{fds[0], POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[16384];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!complete) {
        log(std::string("Wayland 클립보드: 다른 앱이 제때 내용을 주지 않음 (") + std::string(type) + ")");
        return std::nullopt;
    }
    return data;
}

std::vector<std::string> WaylandDesktop::types() const {
    std::unique_lock guard(impl->lock);
    if (!impl->hasDataDeviceLocked()) {
        guard.unlock();
        return base.pasteboard().types();
    }
    std::vector<std::string> out;
    if (impl->owned) {
        for (const Impl::Item& item : impl->items) out.push_back(item.type);
        return out;
    }
    if (!impl->selection) return out;
    bool text = false;
    for (const std::string& mime : impl->selectionMimes) {
        if (isTextMime(mime)) {
            if (!text) out.emplace_back(plainTextType);
            text = true;
            continue;
        }
        // Every type offered is an item, private ones too ("x-kde-passwordManagerHint" keeps a
        // password out of clipboard histories when the clipboard is given back).
        const std::string type = X11Desktop::typeForTarget(mime);
        if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
    }
    return out;
}

std::int64_t WaylandDesktop::clearContents() {
    std::unique_lock guard(impl->lock);
    if (!impl->hasDataDeviceLocked()) {
        guard.unlock();
        return base.pasteboard().clearContents();
    }
    impl->items.clear();
    impl->owned = true;
    impl->reads = {};
    impl->publishLocked();
    return ++impl->count;
}

bool WaylandDesktop::setString(std::string_view value, std::string_view type) {
    std::unique_lock guard(impl->lock);
    if (!impl->hasDataDeviceLocked()) {
        guard.unlock();
        return base.pasteboard().setString(value, type);
    }
    if (impl->lost.load()) return false;
    if (!impl->owned) {
        // Another client's items cannot be kept alongside ours: the clipboard starts over.
        impl->items.clear();
        impl->owned = true;
        impl->reads = {};
        ++impl->count;
    }
    auto it = std::find_if(impl->items.begin(), impl->items.end(), [&](const Impl::Item& i) { return i.type == type; });
    if (it != impl->items.end()) it->value = std::string(value);
    else impl->items.push_back({std::string(type), std::string(value)});
    impl->publishLocked();
    return true;
}

std::optional<PasteboardReads> WaylandDesktop::readsSince(std::int64_t change) const {
    std::unique_lock guard(impl->lock);
    if (!impl->hasDataDeviceLocked()) {
        guard.unlock();
        return base.pasteboard().readsSince(change);
    }
    if (change != impl->count || !impl->owned) return std::nullopt;
    return impl->reads;
}

}  // namespace qor::platform
