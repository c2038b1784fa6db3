#include "platform/desktop/wayland_desktop.h"

#include "platform/desktop/wayland_desktop_impl.h"
#include "platform/log/log_sink.h"
#include "platform/workspace/desktop_entry.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace qor::platform {

namespace {

using Impl = WaylandDesktop::Impl;

// ---- Toplevel events (event thread) ----

void onTitle(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* title) {
    auto& i = *static_cast<Impl*>(data);
    std::lock_guard guard(i.lock);
    i.pendingToplevels[handle].title = title;
}

void onAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId) {
    auto& i = *static_cast<Impl*>(data);
    std::lock_guard guard(i.lock);
    i.pendingToplevels[handle].appId = appId;
}

void onOutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void onOutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void onState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
    auto& i = *static_cast<Impl*>(data);
    bool activated = false;
    const auto* entries = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t n = 0; n < states->size / sizeof(std::uint32_t); ++n)
        activated = activated || entries[n] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    std::lock_guard guard(i.lock);
    i.pendingToplevels[handle].activated = activated;
}

void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto& i = *static_cast<Impl*>(data);
    {
        std::lock_guard guard(i.lock);
        const Impl::Toplevel now = i.pendingToplevels[handle];
        i.toplevels[handle] = now;
        if (now.activated && i.keyboardReturnsTo && handle != i.keyboardReturnsTo && i.seat && !i.lost.load()) {
            // Our window took the keyboard as it mapped: the window before it gets it back, and
            // stays the front (the activation it answers comes as its own "done").
            zwlr_foreign_toplevel_handle_v1_activate(i.keyboardReturnsTo, i.seat);
            i.keyboardReturnsTo = nullptr;
            i.flush();
            return;
        }
        if (now.activated) i.front = handle;
        else if (i.front == handle) i.front = nullptr;
    }
    i.frontMayHaveChanged();
}

void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto& i = *static_cast<Impl*>(data);
    {
        std::lock_guard guard(i.lock);
        i.toplevels.erase(handle);
        i.pendingToplevels.erase(handle);
        if (i.front == handle) i.front = nullptr;
        if (i.keyboardReturnsTo == handle) i.keyboardReturnsTo = nullptr;
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }
    i.frontMayHaveChanged();
}

void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {onTitle, onAppId, onOutputEnter, onOutputLeave,
                                                                   onState, onDone, onClosed, onParent};

void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto& i = *static_cast<Impl*>(data);
    {
        std::lock_guard guard(i.lock);
        i.pendingToplevels[handle].number = i.nextToplevelNumber++;
    }
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, &i);
}

void onManagerFinished(void*, zwlr_foreign_toplevel_manager_v1*) {
    // The compositor has stopped telling: what we know stays the last word. The proxy goes
    // with the desktop.
}

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {onToplevel, onManagerFinished};

}  // namespace

void Impl::listenToToplevels() { zwlr_foreign_toplevel_manager_v1_add_listener(toplevelManager, &kManagerListener, this); }

RunningApplication Impl::appForLocked(const Toplevel& toplevel) const {
    RunningApplication app;
    auto cached = entries.find(toplevel.appId);
    if (cached == entries.end())
        cached = entries.emplace(toplevel.appId, findDesktopEntry(toplevel.appId)).first;
    // The app_id is mostly the desktop id; where it is a class an entry names, the entry's id
    // is the application's identity, as on X11.
    app.bundleID = toplevel.appId.empty() ? std::nullopt : std::optional<std::string>(toplevel.appId);
    if (cached->second) {
        app.bundleID = cached->second->stem().string();
        app.bundleURL = cached->second;
        if (const auto entry = readDesktopEntry(*cached->second); entry && !entry->name.empty()) app.localizedName = entry->name;
    }
    if (!app.localizedName && !toplevel.appId.empty()) app.localizedName = toplevel.appId;
    if (!app.localizedName && !toplevel.title.empty()) app.localizedName = toplevel.title;
    return app;
}

RunningApplication Impl::appForLocked(const AtspiApplication& active) const {
    RunningApplication app;
    app.pid = active.pid;
    // GTK names itself by its program ("gnome-text-editor"), Qt by its application name; the
    // entry that runs the process's program decides where neither names an entry.
    std::error_code error;
    const std::string program =
        std::filesystem::read_symlink("/proc/" + std::to_string(active.pid) + "/exe", error).filename().string();
    const std::string key = active.name + '\n' + program;
    auto cached = programEntries.find(key);
    if (cached == programEntries.end()) {
        std::optional<std::filesystem::path> entry = findDesktopEntry(active.name);
        if (!entry) entry = findDesktopEntryRunning(active.name);
        if (!entry && program != active.name) entry = findDesktopEntryRunning(program);
        cached = programEntries.emplace(key, std::move(entry)).first;
    }
    if (!active.name.empty()) app.bundleID = active.name;
    else if (!program.empty()) app.bundleID = program;
    if (cached->second) {
        app.bundleID = cached->second->stem().string();
        app.bundleURL = cached->second;
        if (const auto entry = readDesktopEntry(*cached->second); entry && !entry->name.empty()) app.localizedName = entry->name;
    }
    if (!app.localizedName && app.bundleID) app.localizedName = app.bundleID;
    return app;
}

void Impl::followAccessibilityBus() {
    if (toplevelManager || !desktop.fieldText) return;
    // The watch's reader loads and meets the bus beside the start; until its first answer, and
    // while the bus names none (a window whose toolkit does not speak it), the base's front
    // application stands, told by its own activations.
    activeWatch = AtspiActiveApplicationWatch::start([this](const std::optional<AtspiApplication>& active) {
        bool first = false;
        {
            std::lock_guard guard(lock);
            activeOnBus = active;
            first = !busAnswered;
            busAnswered = true;
        }
        activeOnBusChanged.notify_all();
        if (first) log("데스크톱 백엔드: Wayland 앞 앱 — 접근성 버스 (버스가 모르는 창은 기본 데스크톱이 알림)");
        frontMayHaveChanged();
    });
    if (!activeWatch) return;
    baseObserver = desktop.base.workspace().addActivationObserver(
        [this, alive = std::weak_ptr<int>(lifetime)](const std::optional<RunningApplication>&) {
            if (alive.lock()) frontMayHaveChanged();
        });
}

std::optional<RunningApplication> Impl::frontNow() {
    {
        std::lock_guard guard(lock);
        if (toplevelManager) {
            if (!front) return std::nullopt;
            const auto it = toplevels.find(front);
            return it == toplevels.end() ? std::nullopt : std::optional<RunningApplication>(appForLocked(it->second));
        }
        if (activeOnBus) return appForLocked(*activeOnBus);
    }
    return desktop.base.workspace().frontmostApplication();
}

void Impl::frontMayHaveChanged() {
    const std::optional<RunningApplication> now = frontNow();
    std::vector<ActivationObserver> toTell;
    {
        std::lock_guard guard(lock);
        if (now == frontApp) return;
        frontApp = now;
        for (const auto& [id, observer] : observers) toTell.push_back(observer);
    }
    for (ActivationObserver& observer : toTell)
        DispatchQueue::main().async([observer = std::move(observer), now] { observer(now); });
}

// ---- Workspace ----

std::vector<RunningApplication> WaylandDesktop::runningApplications() const {
    if (!impl->toplevelManager) return base.workspace().runningApplications();
    std::lock_guard guard(impl->lock);
    std::vector<RunningApplication> apps;
    std::set<std::string> seen;
    for (const auto& [handle, toplevel] : impl->toplevels) {
        RunningApplication app = impl->appForLocked(toplevel);
        if (!seen.insert(app.bundleID.value_or(toplevel.title)).second) continue;
        apps.push_back(std::move(app));
    }
    return apps;
}

std::optional<RunningApplication> WaylandDesktop::frontmostApplication() const {
    if (impl->followsBus()) return impl->frontNow();
    if (!impl->toplevelManager) return base.workspace().frontmostApplication();
    std::lock_guard guard(impl->lock);
    return impl->frontApp;
}

Workspace::ObserverId WaylandDesktop::addActivationObserver(ActivationObserver observer) {
    if (!impl->toplevelManager && !impl->followsBus()) return base.workspace().addActivationObserver(std::move(observer));
    std::lock_guard guard(impl->lock);
    const ObserverId id = impl->nextObserver++;
    impl->observers.emplace(id, std::move(observer));
    return id;
}

void WaylandDesktop::removeActivationObserver(ObserverId id) {
    if (!impl->toplevelManager && !impl->followsBus()) return base.workspace().removeActivationObserver(id);
    std::lock_guard guard(impl->lock);
    impl->observers.erase(id);
}

bool WaylandDesktop::activate(int pid) { return base.workspace().activate(pid); }

void WaylandDesktop::keepKeyboardFromNextWindow() {
    std::lock_guard guard(impl->lock);
    if (!impl->toplevelManager) return;
    impl->keyboardReturnsTo = impl->front;
}

void WaylandDesktop::openApplication(const std::filesystem::path& url, bool activates, OpenCompletion completion) {
    if (impl->toplevelManager && impl->seat && isApplicationLocation(url)) {
        const std::string id = url.stem().string();
        // The terminal alternative runs where a toplevel's entry runs what it ends in (an
        // Xwayland lxterm is xterm's window).
        const std::vector<std::string> programs = windowProgramsOf(url);
        std::optional<RunningApplication> running;
        {
            std::lock_guard guard(impl->lock);
            for (const auto& [handle, toplevel] : impl->toplevels) {
                RunningApplication app = impl->appForLocked(toplevel);
                if (app.bundleID != id && !runsOneOf(app, programs)) continue;
                if (activates && !impl->lost.load()) {
                    zwlr_foreign_toplevel_handle_v1_activate(handle, impl->seat);
                    impl->flush();
                }
                running = std::move(app);
                break;
            }
        }
        if (running) {
            if (completion)
                DispatchQueue::global(QoS::utility).async([completion, running] { completion(running, std::nullopt); });
            return;
        }
        if (!launchApplication(url)) {
            if (completion)
                DispatchQueue::global(QoS::utility).async(
                    [completion, url] { completion(std::nullopt, "데스크톱 항목을 실행하지 못함: " + url.string()); });
            return;
        }
        const RunningApplication started = startedApplication(url);
        if (completion) DispatchQueue::global(QoS::utility).async([completion, started] { completion(started, std::nullopt); });
        return;
    }
    base.workspace().openApplication(url, activates, std::move(completion));
}

bool WaylandDesktop::terminate(int pid) { return base.workspace().terminate(pid); }

std::optional<std::filesystem::path> WaylandDesktop::urlForApplication(const std::string& bundleID) const {
    if (std::optional<std::filesystem::path> entry = findDesktopEntry(bundleID)) return entry;
    return base.workspace().urlForApplication(bundleID);
}

std::string WaylandDesktop::displayName(const std::filesystem::path& path) const {
    if (path.extension() != ".desktop") return base.workspace().displayName(path);
    const auto entry = readDesktopEntry(path);
    return entry && !entry->name.empty() ? entry->name : path.stem().string();
}

}  // namespace qor::platform
