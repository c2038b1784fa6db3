#include "platform/desktop/wayland_desktop.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/keysyms.h"
#include "platform/desktop/wayland_desktop_impl.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace qor::platform {

namespace {

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& i = *static_cast<WaylandDesktop::Impl*>(data);
    const std::string_view which(interface);
    // The first seat is the user's; the versions bound are the ones this client was written for.
    if (which == wl_seat_interface.name && !i.seat) {
        i.seatVersion = std::min<std::uint32_t>(version, 1);
        i.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, i.seatVersion));
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name && !i.keyboardManager) {
        i.keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (const WaylandDataControl* protocol = WaylandDataControl::forGlobal(which)) {
        // Bound once every global has been announced, so the preferred protocol wins wherever
        // its global comes in the list; one announced later is not used.
        if (!i.offeredDataControl.protocol || protocol->isPreferredTo(*i.offeredDataControl.protocol))
            i.offeredDataControl = {protocol, name};
    } else if (which == zwlr_foreign_toplevel_manager_v1_interface.name && !i.toplevelManager) {
        i.toplevelManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min<std::uint32_t>(version, 3)));
    }
}

void onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    // A seat or another manager that goes away ends its objects with errors of their own.
    static_cast<WaylandDesktop::Impl*>(data)->globalRemoved(name);
}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

WaylandDesktop::WaylandDesktop(Desktop& base) : base(base), impl(std::make_unique<Impl>(*this)) {}

std::unique_ptr<WaylandDesktop> WaylandDesktop::open(Desktop& base, const char* displayName,
                                                     std::unique_ptr<KeyboardEvents> fallbackKeyboard,
                                                     std::unique_ptr<AtspiCaret> fieldText) {
    std::unique_ptr<WaylandDesktop> desktop(new WaylandDesktop(base));
    desktop->fallbackKeyboard = std::move(fallbackKeyboard);
    desktop->fieldText = std::move(fieldText);
    Impl& i = *desktop->impl;
    i.display = wl_display_connect(displayName);
    if (!i.display) return nullptr;
    i.registry = wl_display_get_registry(i.display);
    wl_registry_add_listener(i.registry, &kRegistryListener, &i);
    if (wl_display_roundtrip(i.display) < 0) return nullptr;
    i.dataControl = i.offeredDataControl;
    if (i.dataControl.protocol) i.dataManager = i.dataControl.protocol->bindManager(i.registry, i.dataControl.name);
    if (i.seat && i.keyboardManager) {
        // Made now, long before the first text: the keyboard it adds to the seat must reach the
        // clients (which then ask for its keys) before any key is sent.
        i.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(i.keyboardManager, i.seat);
        i.sendKeymap(i.keymap);
    }
    if (i.seat && !i.keyboard) i.seatKeymap = std::make_unique<WaylandSeatKeymap>(i.seat);
    if (i.seat && i.dataManager) i.listenToDevice();
    if (i.toplevelManager) i.listenToToplevels();
    // The selection and every toplevel's first description arrive before the desktop is used.
    if (wl_display_roundtrip(i.display) < 0 || wl_display_roundtrip(i.display) < 0) return nullptr;
    if (pipe2(i.wake, O_CLOEXEC) != 0) return nullptr;
    i.thread = std::thread([&i] { i.run(); });
    i.followAccessibilityBus();
    return desktop;
}

WaylandDesktop::~WaylandDesktop() {
    impl->activeWatch.reset();
    if (impl->baseObserver) base.workspace().removeActivationObserver(*impl->baseObserver);
    impl->lifetime.reset();
    if (impl->thread.joinable()) {
        impl->quitting.store(true);
        const char byte = 1;
        if (write(impl->wake[1], &byte, 1) < 0) {
            // The thread also ends when the connection breaks.
        }
        impl->thread.join();
    }
    {
        std::lock_guard guard(impl->keysLock);
        if (impl->keymapRestore) impl->keymapRestore->cancel();
    }
    // A restore that already started finishes before the connection closes.
    impl->keysQueue->sync([] {});
    if (impl->display) {
        {
            std::lock_guard guard(impl->keysLock);
            impl->releaseHeldKeys();
            if (impl->keyboard) zwp_virtual_keyboard_v1_destroy(impl->keyboard);
        }
        {
            std::lock_guard guard(impl->lock);
            // Every handle is pending from its announcement to its "closed".
            for (auto& [handle, toplevel] : impl->pendingToplevels) zwlr_foreign_toplevel_handle_v1_destroy(handle);
            impl->dropDataDeviceLocked();
            if (impl->dataManager) WaylandDataControl::destroyManager(impl->dataManager);
        }
        if (impl->toplevelManager) {
            zwlr_foreign_toplevel_manager_v1_stop(impl->toplevelManager);
            zwlr_foreign_toplevel_manager_v1_destroy(impl->toplevelManager);
        }
        if (impl->keyboardManager) zwp_virtual_keyboard_manager_v1_destroy(impl->keyboardManager);
        impl->seatKeymap.reset();
        if (impl->seat) wl_seat_destroy(impl->seat);
        if (impl->registry) wl_registry_destroy(impl->registry);
        if (!impl->lost.load()) wl_display_flush(impl->display);
        wl_display_disconnect(impl->display);
    }
    for (const int fd : impl->wake)
        if (fd >= 0) close(fd);
}

void WaylandDesktop::Impl::run() {
    // Handing our clipboard to a reader that went away must end that transfer, not the process.
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
    while (!quitting.load() && !lost.load()) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                lost.store(true);
                break;
            }
        }
        if (lost.load()) break;
        wl_display_flush(display);
        std::array<pollfd, 2> fds{pollfd{wl_display_get_fd(display), POLLIN, 0}, pollfd{wake[0], POLLIN, 0}};
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            break;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0) lost.store(true);
        } else {
            wl_display_cancel_read(display);
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) lost.store(true);
        if (!lost.load() && wl_display_dispatch_pending(display) < 0) lost.store(true);
        if (fds[1].revents & POLLIN) {
            char drained[64];
            if (read(wake[0], drained, sizeof drained) < 0) {
                // Nothing to drain after all.
            }
        }
    }
    if (lost.load()) {
        log(fmt::format("Wayland 컴포지터 연결이 닫힘(오류 {}): 키 입력, 클립보드와 앞 창 알림 멈춤",
                        wl_display_get_error(display)));
    }
}

bool WaylandDesktop::Impl::flush() {
    if (lost.load()) return false;
    // A compositor too busy to read leaves its socket full. What stays in our buffer goes out
    // only with the next flush, perhaps a second later: a key's release held back that long
    // makes the client repeat the key. So wait for room until all of it is sent.
    constexpr int kRoomWaitMs = 100;
    constexpr int kRoomWaits = 50;  // five seconds in all before the rest waits for the next flush
    for (int waits = 0;; ++waits) {
        if (wl_display_flush(display) >= 0) return true;
        if (errno != EAGAIN) {
            lost.store(true);
            return false;
        }
        if (waits == kRoomWaits) return true;
        pollfd room{wl_display_get_fd(display), POLLOUT, 0};
        (void)::poll(&room, 1, kRoomWaitMs);
    }
}

WaylandOffers WaylandDesktop::offers() const {
    const WaylandDataControl* const dataControl = impl->seat ? impl->dataControl.protocol : nullptr;
    return {impl->keyboardManager != nullptr && impl->seat != nullptr, dataControl != nullptr,
            impl->toplevelManager != nullptr, dataControl ? std::string(dataControl->managerName()) : std::string()};
}

bool WaylandDesktop::canType() const {
    if (impl->keyboard) return !impl->lost.load();
    // Never waits: a portal still asking the user counts as able until it has its answer.
    return fallbackKeyboard && fallbackKeyboard->mayCreateEventSource();
}

bool WaylandDesktop::typesEveryCharacter(const std::u16string& text) const {
    // The virtual keyboard sends a keymap made for the text.
    if (impl->keyboard || !impl->seatKeymap) return true;
    const std::vector<char32_t> points = Keysyms::codePoints(text);
    return impl->seatKeymap->typesAll(std::u32string(points.begin(), points.end())).value_or(true);
}

void WaylandDesktop::shareBaseClipboard() {
    std::lock_guard guard(impl->lock);
    impl->baseClipboardShared = true;
}

std::string WaylandDesktop::keyboardDescription() const {
    if (impl->keyboard) return "가상 키보드";
    if (fallbackKeyboard) return "포털";
    return "없음";
}

bool WaylandDesktop::frontFromAccessibilityBus() const {
    std::lock_guard guard(impl->lock);
    return impl->busAnswered;
}

AppleScriptHost& WaylandDesktop::appleScript() { return base.appleScript(); }
WindowAccess& WaylandDesktop::windows() { return base.windows(); }

std::optional<std::string> WaylandDesktop::focusedTextBeforeCaret(std::size_t maxCharacters) {
    if (!fieldText) return std::nullopt;
    constexpr double kMessagingTimeoutSec = 0.25;
    // Wayland names no process for a window: the accessibility bus's active window decides.
    return fieldText->textBeforeCaret(0, maxCharacters, kMessagingTimeoutSec);
}

bool WaylandDesktop::isProcessTrusted() const { return canType(); }
bool WaylandDesktop::isProcessTrustedWithPrompt(bool prompt) {
    if (prompt && !impl->keyboard && fallbackKeyboard) (void)fallbackKeyboard->askAgain();
    return isProcessTrusted();
}

Accessibility::TrustGrant WaylandDesktop::trustGrant() const {
    const bool portal = !impl->keyboard && fallbackKeyboard && fallbackKeyboard->asksForConsent();
    return portal ? TrustGrant::consentDialog : TrustGrant::settings;
}

}  // namespace qor::platform
