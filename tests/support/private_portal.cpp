/*
 * Brings up a session bus, a portal backend and a portal frontend in that order, each started only
 * once the one before has shown it is up. A failed step stores its reason and leaves the rest
 * unstarted, and the destructor takes down whatever exists in the reverse order. The backend is
 * driven by lines on its input and output, which also carry its start-up signal, while the
 * frontend is judged by its name getting an owner on the bus.
 */
#include "support/private_portal.h"

#include "support/private_bus.h"
#include "support/real_servers.h"
#include "support/test_paths.h"

#include <gio/gio.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace qor::testing {

namespace {

constexpr const char* kFrontend = "/usr/libexec/xdg-desktop-portal";
constexpr const char* kBackendName = "org.freedesktop.impl.portal.desktop.qortest";
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kDesktop = "qortest";

}  // namespace

// Uses a main context of its own, pushed before connecting: GDBus delivers a subscription's
// signals to the context that was the thread's default when subscribing, and this is the one the
// loop below runs. False also when the connection fails.
bool waitForBusName(const std::string& address, const std::string& name, double timeoutSec) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    bool owned = false;
    if (connection) {
        struct Wait {
            bool owned = false;
            bool timedOut = false;
        } wait;
        // Subscribed before the first look, so an owner that comes between them is seen.
        const guint subscription = g_dbus_connection_signal_subscribe(
            connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            name.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
                const gchar* owner = nullptr;
                // The three strings are the name, its old owner and its new one, borrowed from
                // `parameters`, so nothing is freed. An empty new owner means the name was given
                // up, which does not end the wait.
                g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &owner);
                if (owner && *owner) static_cast<Wait*>(data)->owned = true;
            },
            &wait, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name.c_str()),
                                                      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            // Combined with what is there rather than assigned, so a "no" from this look cannot
            // erase an owner already seen.
            wait.owned = wait.owned || has;
            g_variant_unref(reply);
        }
        // The time counts from here, after the connection and the first look; 60.0 becomes 60000
        // ms. With the name already owned the loop does not run at all.
        GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutSec * 1000));
        g_source_set_callback(
            timer, [](gpointer data) -> gboolean {
                static_cast<Wait*>(data)->timedOut = true;
                return G_SOURCE_REMOVE;
            },
            &wait, nullptr);
        g_source_attach(timer, context);
        while (!wait.owned && !wait.timedOut) g_main_context_iteration(context, TRUE);
        // When the name came first the timer is still attached and points at `wait`, which ends
        // with this block.
        g_source_destroy(timer);
        g_source_unref(timer);
        g_dbus_connection_signal_unsubscribe(connection, subscription);
        owned = wait.owned;
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    // Runs what unsubscribing and closing left queued, without blocking, while the context is
    // still this thread's default.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return owned;
}

PrivatePortal::PrivatePortal() : PrivatePortal(Options{}) {}

PrivatePortal::PrivatePortal(Options options) {
    // Checked before anything starts, and only when the real frontend will be run.
    if (options.frontend && !options.persistingFrontend && ::access(kFrontend, X_OK) != 0) {
        why = std::string(kFrontend) + " is missing (is xdg-desktop-portal installed?)";
        return;
    }
    // A bus of the session's kind that starts nothing on demand.
    BusDaemon daemon = startSessionBus(dir.path());
    if (daemon.pid <= 0) {
        why = daemon.why;
        return;
    }
    bus = daemon.pid;
    busAddress = daemon.address;
    // Read only once the bus is up, so a failed start leaves the environment as it was.
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previousAddress = previous;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    if (!options.frontend) {
        ready = true;
        return;
    }

    const std::vector<std::string> environment = {"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    std::vector<std::string> backendArgv = {testing::portalTestBackendExecutable()};
    if (options.persistingFrontend) backendArgv.push_back("--frontend");
    if (!options.remoteDesktop) backendArgv.push_back("--no-remote-desktop");
    if (!options.shortcuts) backendArgv.push_back("--no-shortcuts");
    backendArgv.insert(backendArgv.end(), options.backendArguments.begin(), options.backendArguments.end());
    backend = std::make_unique<ChildProgram>(backendArgv, environment);
    // The bus starts nothing on demand, so the backend has to be up before a frontend looks for
    // it.
    if (!backend->running() || !waitForLine("ready")) {
        why = "the test portal backend did not start";
        return;
    }
    if (options.persistingFrontend) {
        ready = true;
        return;
    }

    // The frontend of this Debian release (1.16) picks a backend by the .portal files in
    // XDG_DESKTOP_PORTAL_DIR whose UseIn= names a desktop of XDG_CURRENT_DESKTOP; later ones
    // read portals.conf first, which says the same.
    const std::filesystem::path portals = dir / "portals";
    const std::filesystem::path configHome = dir / "config";
    std::filesystem::create_directories(portals);
    std::filesystem::create_directories(configHome / "xdg-desktop-portal");
    std::string interfaces;
    if (options.remoteDesktop) interfaces += "org.freedesktop.impl.portal.RemoteDesktop;";
    if (options.shortcuts) interfaces += "org.freedesktop.impl.portal.GlobalShortcuts;";
    writeText(portals / "qortest.portal", std::string("[portal]\nDBusName=") + kBackendName +
                                              "\nInterfaces=" + interfaces + "\nUseIn=" + kDesktop + "\n");
    // The default names a backend by its .portal file without the extension, so it has to match
    // qortest.portal above.
    writeText(configHome / "xdg-desktop-portal" / "portals.conf", "[preferred]\ndefault=qortest\n");
    frontend = std::make_unique<ChildProgram>(
        std::vector<std::string>{kFrontend},
        std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + busAddress, std::string("XDG_CURRENT_DESKTOP=") + kDesktop,
                                 "XDG_DESKTOP_PORTAL_DIR=" + portals.string(), "XDG_CONFIG_HOME=" + configHome.string(),
                                 "XDG_DATA_HOME=" + (dir / "data").string(),
                                 // Nothing of the machine's own system bus.
                                 "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (dir / "no-system-bus").string()});
    if (!frontend->running() || !waitForBusName(busAddress, kPortalName, 60.0)) {
        why = "xdg-desktop-portal did not take its name on the private bus";
        return;
    }
    ready = true;
}

PrivatePortal::~PrivatePortal() {
    // The frontend first, so it never sees its backend go; each by its own id.
    if (frontend && frontend->processId() > 0) endChild(frontend->processId());
    frontend.reset();
    backend.reset();  // its input closes, which ends it
    // Still -1 if the bus never started, which endBusDaemon ignores.
    endBusDaemon(bus);
    if (previousAddress) ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress->c_str(), 1);
    else if (!busAddress.empty()) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Reading consumes: a later wait starts at the next unread line, so lines must be awaited in the
// order they are written. Each read gets the full `timeoutSec`, so other lines arriving in between
// prolong the wait.
std::optional<std::string> PrivatePortal::waitForLine(const std::string& prefix, double timeoutSec) {
    if (!backend) return std::nullopt;
    while (std::optional<std::string> line = backend->readLine(timeoutSec)) {
        lines.push_back(*line);
        if (line->rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
}

// False at once without a backend, as when the options ask for no frontend. An unread earlier line
// with the same prefix would count as the acknowledgement.
bool PrivatePortal::command(const std::string& line, const std::string& acknowledgement, double timeoutSec) {
    return backend && backend->writeLine(line) && waitForLine(acknowledgement, timeoutSec).has_value();
}

}  // namespace qor::testing
