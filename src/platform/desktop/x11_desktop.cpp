#include "platform/desktop/x11_desktop.h"

#include "platform/desktop/atspi_caret.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

// The private state and Xlib's macros (None, Status, True …) come last so no other header sees them.
#include "platform/desktop/x11_desktop_impl.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace qor::platform {

void X11Desktop::Impl::run(X11Desktop& desktop) {
    const Atom activeAtom = atom(events, "_NET_ACTIVE_WINDOW");
    while (!quitting.load() && !lost.load()) {
        while (!lost.load() && XPending(events) > 0) {
            XEvent event;
            XNextEvent(events, &event);
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (event.type == SelectionClear) {
                std::lock_guard guard(lock);
                // The selection was taken back since this notice was sent (a paste that found
                // another owner takes it at once, before this thread has read the notice).
                if (XGetSelectionOwner(events, event.xselectionclear.selection) == owner) continue;
                owned = false;
                items.clear();
                reads = {};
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
                    reads = {};
                    ++count;
                }
            } else if (event.type == PropertyNotify &&
                       event.xproperty.window == DefaultRootWindow(events) && event.xproperty.atom == activeAtom) {
                activeWindowChanged(desktop);
            } else if (touchesActiveWindow(event)) {
                activeWindowChanged(desktop);
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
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

X11Desktop::X11Desktop(Desktop& fallback) : fallback(fallback), impl(std::make_unique<Impl>()) {}

std::unique_ptr<X11Desktop> X11Desktop::open(Desktop& fallback, const char* displayName) {
    return open(fallback, displayName, nullptr);
}

std::unique_ptr<X11Desktop> X11Desktop::open(Desktop& fallback, const char* displayName,
                                             std::unique_ptr<AtspiCaret> fieldText) {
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
    desktop->fieldText = std::move(fieldText);
    Impl& i = *desktop->impl;
    i.calls = XOpenDisplay(displayName);
    if (!i.calls) return nullptr;
    i.displayString = DisplayString(i.calls);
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
    i.stamp = XCreateSimpleWindow(i.calls, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(i.calls, i.stamp, PropertyChangeMask);
    i.owner = XCreateSimpleWindow(i.events, DefaultRootWindow(i.events), 0, 0, 1, 1, 0, 0, 0);
    i.pidAtom = i.atom(i.events, "_NET_WM_PID");
    i.applicationIdAtom = i.atom(i.events, "_GTK_APPLICATION_ID");
    // The root's substructure tells of top-level windows made, mapped, reparented and destroyed:
    // a new window may get the id of the active one that has just gone.
    XSelectInput(i.events, DefaultRootWindow(i.events), PropertyChangeMask | SubstructureNotifyMask);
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
        i.lastActiveApp = i.appForLocked(i.lastActive);
    }
    if (i.lastActive) XSelectInput(i.events, i.lastActive, PropertyChangeMask | StructureNotifyMask);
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
    {
        std::lock_guard guard(impl->callLock);
        if (impl->spareRestore) impl->spareRestore->cancel();
    }
    // A restore that already started finishes before the connection closes.
    impl->keysQueue->sync([] {});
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

std::optional<std::string> X11Desktop::focusedTextBeforeCaret(std::size_t maxCharacters) {
    // The fallback desktop's own fields are not the ones on this display: without the bus
    // nothing can be read.
    if (!fieldText) return std::nullopt;
    const std::optional<RunningApplication> front = frontmostApplication();
    constexpr double kMessagingTimeoutSec = 0.25;
    return fieldText->textBeforeCaret(front ? front->pid : 0, maxCharacters, kMessagingTimeoutSec);
}

}  // namespace qor::platform
