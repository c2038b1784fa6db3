#include "platform/desktop/x11_desktop.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/workspace/desktop_entry.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

// The private state and Xlib's macros (None, Status, True …) come last so no other header sees them.
#include "platform/desktop/x11_desktop_impl.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qor::platform {

std::string X11Desktop::Impl::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::vector<unsigned long>> X11Desktop::Impl::cardinals(Window w, const char* name, Atom type) const {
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

std::optional<std::string> X11Desktop::Impl::utf8Property(Window w, const char* name) const {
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

Window X11Desktop::Impl::activeWindowLocked() const {
    const auto active = cardinals(DefaultRootWindow(calls), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active && !active->empty() ? static_cast<Window>(active->front()) : 0;
}

std::pair<std::string, std::string> X11Desktop::Impl::classOf(Window w) const {
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(calls, w, &hint)) return {};
    std::pair<std::string, std::string> out{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
}

/// The desktop file of an application with this WM_CLASS: "<class>.desktop" or one whose
/// StartupWMClass names the class, in the XDG data folders.
std::pair<std::string, std::filesystem::path> X11Desktop::Impl::desktopIDFor(
    const std::string& instance, const std::string& windowClass) const {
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
        entryNames.clear();
        desktopFoldersStamp = stamp;
    }
    const std::string key = instance + "\n" + windowClass;
    if (const auto it = desktopIDs.find(key); it != desktopIDs.end()) return it->second;
    std::pair<std::string, std::filesystem::path> found;
    // The class names the application; the instance is only the resource name it was started
    // with, often the program's ("xterm -class TelegramDesktop" is a messenger, not the entry
    // of xterm). The instance counts only for a window without a class.
    const std::string want = lower(windowClass.empty() ? instance : windowClass);
    for (const auto& folder : folders) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder / "applications", error), end; !error && it != end;
             it.increment(error)) {
            const std::filesystem::path& path = it->path();
            if (path.extension() != ".desktop") continue;
            const std::string id = path.stem().string();
            const std::string lid = lower(id);
            bool match = lid == want;
            if (!match) {
                std::ifstream in(path);
                for (std::string line; !match && std::getline(in, line);) {
                    if (line.rfind("StartupWMClass=", 0) != 0) continue;
                    const std::string value = lower(line.substr(15));
                    match = value == want;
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

std::string X11Desktop::Impl::entryNameLocked(const std::filesystem::path& entry) const {
    if (const auto it = entryNames.find(entry); it != entryNames.end()) return it->second;
    const auto parsed = readDesktopEntry(entry);
    return entryNames[entry] = parsed ? parsed->name : std::string();
}

std::optional<RunningApplication> X11Desktop::Impl::appForLocked(Window w) const {
    if (!w) return std::nullopt;
    RunningApplication app;
    if (const auto pid = cardinals(w, "_NET_WM_PID", XA_CARDINAL); pid && !pid->empty())
        app.pid = static_cast<int>(pid->front());
    const auto [instance, windowClass] = classOf(w);
    std::optional<std::string> id = utf8Property(w, "_GTK_APPLICATION_ID");
    if (id) {
        // A GTK application's id names its desktop entry ("org.xfce.mousepad.desktop"): opening
        // that entry finds it running and raises it instead of starting a second one.
        auto [desktopID, path] = desktopIDFor(*id, *id);
        if (!desktopID.empty()) app.bundleURL = path;
    } else if (!(instance.empty() && windowClass.empty())) {
        auto [desktopID, path] = desktopIDFor(instance, windowClass);
        if (!desktopID.empty()) {
            id = desktopID;
            app.bundleURL = path;
        } else {
            id = windowClass.empty() ? instance : windowClass;
        }
    }
    app.bundleID = id;
    // The name the desktop's menus show, else the class, else the window's title.
    std::string entryName = app.bundleURL ? entryNameLocked(*app.bundleURL) : std::string();
    if (!entryName.empty()) app.localizedName = std::move(entryName);
    else if (!windowClass.empty()) app.localizedName = windowClass;
    else if (auto name = utf8Property(w, "_NET_WM_NAME")) app.localizedName = name;
    // A window that has gone (or has not yet told who it is) names no application.
    if (app.pid == 0 && !app.bundleID && !app.localizedName) return std::nullopt;
    return app;
}

std::vector<Window> X11Desktop::Impl::clientListLocked() const {
    std::vector<Window> out;
    if (const auto list = cardinals(DefaultRootWindow(calls), "_NET_CLIENT_LIST", XA_WINDOW))
        for (const unsigned long w : *list) out.push_back(static_cast<Window>(w));
    return out;
}

bool X11Desktop::Impl::isLocalClientLocked(Window w) const {
    XTextProperty machine{};
    if (!XGetWMClientMachine(calls, w, &machine) || !machine.value) return true;  // unnamed: a local client
    const std::string name(reinterpret_cast<const char*>(machine.value), machine.nitems);
    XFree(machine.value);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return false;
    return name == host;
}

std::vector<Window> X11Desktop::Impl::topLevelWindowsLocked() const {
    std::vector<Window> out = clientListLocked();
    if (!out.empty()) return out;
    // No window manager keeps a client list: the mapped children of the root are the windows.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(calls, DefaultRootWindow(calls), &root, &parent, &children, &count)) return out;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (children[i] != reader && XGetWindowAttributes(calls, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect) {
            out.push_back(children[i]);
        }
    }
    if (children) XFree(children);
    return out;
}

void X11Desktop::Impl::activeWindowChanged(X11Desktop& desktop) {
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
        if (active == lastActive && app == lastActiveApp) return;
        lastActive = active;
        lastActiveApp = app;
        for (const auto& [id, observer] : observers) targets.push_back(observer);
    }
    // Its class and process are read from its properties; its end and a new window of the same
    // id come from the root's substructure notices. Selected again whenever its identity moved:
    // a new window behind the same id has none of the old one's selections.
    if (active) {
        XSelectInput(events, active, PropertyChangeMask | StructureNotifyMask);
        XFlush(events);
    }
    (void)desktop;
    if (!app) return;  // nothing in front: no application was activated
    for (ActivationObserver& observer : targets)
        DispatchQueue::main().async([observer = std::move(observer), app] { observer(app); });
}

bool X11Desktop::Impl::touchesActiveWindow(const XEvent& event) {
    Window window = 0;
    switch (event.type) {
        case CreateNotify: window = event.xcreatewindow.window; break;
        case MapNotify: window = event.xmap.window; break;
        case ReparentNotify: window = event.xreparent.window; break;
        case DestroyNotify: window = event.xdestroywindow.window; break;
        case PropertyNotify: {
            const Atom changed = event.xproperty.atom;
            if (changed != XA_WM_CLASS && changed != pidAtom && changed != applicationIdAtom) return false;
            window = event.xproperty.window;
            break;
        }
        default: return false;
    }
    std::lock_guard guard(lock);
    return window != 0 && window == lastActive;
}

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
    for (const Window w : impl->clientListLocked()) {
        const auto owner = impl->cardinals(w, "_NET_WM_PID", XA_CARDINAL);
        if (!owner || owner->empty() || static_cast<int>(owner->front()) != pid) continue;
        impl->requestActivationLocked(w);
        return true;
    }
    return false;
}

void X11Desktop::openApplication(const std::filesystem::path& url, bool activates, OpenCompletion completion) {
    if (!isApplicationLocation(url)) {
        fallback.workspace().openApplication(url, activates, std::move(completion));
        return;
    }
    // Reported on a queue of our own, never inside the caller's call.
    auto report = [completion = std::move(completion)](std::optional<RunningApplication> app,
                                                       std::optional<std::string> error) {
        if (!completion) return;
        DispatchQueue::global(QoS::utility).async([completion, app, error] { completion(app, error); });
    };
    const std::string id = url.stem().string();
    // A program (the terminal alternative) is running when a window's process, or the entry its
    // class names, runs what that program ends in: lxterm's window is xterm's, of class XTerm
    // or UXTerm.
    const std::vector<std::string> programs = windowProgramsOf(url);
    for (const RunningApplication& app : runningApplications()) {
        const bool same = (app.bundleURL && app.bundleURL->lexically_normal() == url.lexically_normal()) ||
                          app.bundleID == id || runsOneOf(app, programs);
        if (app.pid <= 0 || !same) continue;
        if (activates) activate(app.pid);
        return report(app, std::nullopt);
    }
    if (!launchApplication(url)) return report(std::nullopt, "데스크톱 항목을 실행하지 못함: " + url.string());
    report(startedApplication(url), std::nullopt);
}

bool X11Desktop::terminate(int pid) {
    if (pid <= 0 || pid == ::getpid()) return false;
    bool asked = false;
    bool localWindow = false;  // a window of that process on this machine: the pid is its own
    {
        std::lock_guard guard(impl->callLock);
        if (!impl->lost.load()) {
            Display* d = impl->calls;
            const Window root = DefaultRootWindow(d);
            const Atom closeWindow = impl->atom(d, "_NET_CLOSE_WINDOW");
            const Atom protocols = impl->atom(d, "WM_PROTOCOLS");
            const Atom deleteWindow = impl->atom(d, "WM_DELETE_WINDOW");
            const auto supported = impl->cardinals(root, "_NET_SUPPORTED", XA_ATOM);
            const bool managerCloses =
                supported && std::find(supported->begin(), supported->end(), closeWindow) != supported->end();
            for (const Window w : impl->topLevelWindowsLocked()) {
                const auto owner = impl->cardinals(w, "_NET_WM_PID", XA_CARDINAL);
                if (!owner || owner->empty() || static_cast<int>(owner->front()) != pid) continue;
                localWindow = localWindow || impl->isLocalClientLocked(w);
                XEvent message{};
                message.xclient.type = ClientMessage;
                message.xclient.format = 32;
                if (managerCloses) {
                    // The window manager closes it as its own close button would.
                    message.xclient.window = w;
                    message.xclient.message_type = closeWindow;
                    message.xclient.data.l[0] = CurrentTime;
                    message.xclient.data.l[1] = 2;  // from a pager
                    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
                    asked = true;
                    continue;
                }
                Atom* offered = nullptr;
                int count = 0;
                bool takesDelete = false;
                if (XGetWMProtocols(d, w, &offered, &count)) {
                    takesDelete = std::find(offered, offered + count, deleteWindow) != offered + count;
                    XFree(offered);
                }
                if (!takesDelete) continue;
                message.xclient.window = w;
                message.xclient.message_type = protocols;
                message.xclient.data.l[0] = static_cast<long>(deleteWindow);
                message.xclient.data.l[1] = CurrentTime;
                XSendEvent(d, w, False, NoEventMask, &message);
                asked = true;
            }
            XFlush(d);
        }
    }
    if (asked) return true;
    // No window takes a close request: the process's own polite request, which lets it clean
    // up; only for a process of this machine, as a remote client's number names another here.
    return localWindow && ::kill(pid, SIGTERM) == 0;
}

std::optional<std::filesystem::path> X11Desktop::urlForApplication(const std::string& bundleID) const {
    return findDesktopEntry(bundleID);
}

std::string X11Desktop::displayName(const std::filesystem::path& path) const {
    if (path.extension() != ".desktop") return fallback.workspace().displayName(path);
    const auto entry = readDesktopEntry(path);
    return entry && !entry->name.empty() ? entry->name : path.stem().string();
}

}  // namespace qor::platform
