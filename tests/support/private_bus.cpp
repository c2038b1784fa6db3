#include "support/private_bus.h"

#include "support/real_servers.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace qor::testing {

BusDaemon startBusDaemon(std::vector<std::string> argv) {
    BusDaemon daemon;
    int printed[2];
    if (::pipe2(printed, O_CLOEXEC) != 0) {
        daemon.why = "no pipe";
        return daemon;
    }
    // The daemon stays our child (no fork of its own): it prints its address on the pipe once
    // it listens, and is stopped and reaped by its process id.
    argv.insert(argv.begin() + 1, {"--nofork", "--print-address=3"});
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, printed[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(printed[1]);
    if (spawned != 0) {
        ::close(printed[0]);
        daemon.why = "dbus-daemon did not start (is it installed?)";
        return daemon;
    }
    // A daemon starting among a busy machine's other tests has taken more than five seconds to
    // read its configuration; one that never listens is given up on well after that.
    std::string pending;
    const std::optional<std::string> address = lineFrom(printed[0], pending, 60.0);
    ::close(printed[0]);
    if (!address) {
        daemon.why = "dbus-daemon printed no address";
        endChild(child);
        return daemon;
    }
    daemon.pid = child;
    daemon.address = *address;
    return daemon;
}

PrivateSystemBus::PrivateSystemBus() {
    const std::string socket = "unix:path=" + (dir / "bus").string();
    BusDaemon daemon = startBusDaemon({"dbus-daemon", "--session", "--address=" + socket});
    if (daemon.pid <= 0) {
        why = daemon.why;
        return;
    }
    pid = daemon.pid;
    busAddress = daemon.address;
    if (const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) previousAddress = previous;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str(), 1);
}

PrivateSystemBus::~PrivateSystemBus() { stop(); }

void PrivateSystemBus::stop() {
    if (pid <= 0) return;
    endChild(pid);
    pid = -1;
    if (busAddress.empty()) return;
    if (previousAddress) ::setenv("DBUS_SYSTEM_BUS_ADDRESS", previousAddress->c_str(), 1);
    else ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

BusPeer::BusPeer(const std::string& address) {
    connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

BusPeer::~BusPeer() {
    if (!connection) return;
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

bool BusPeer::becomeLogind() {
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.login1", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return false;
    guint result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == 1;  // the primary owner
}

void BusPeer::prepareForSleep(bool start) {
    g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  "PrepareForSleep", g_variant_new("(b)", start ? TRUE : FALSE), nullptr);
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
}

}  // namespace qor::testing
