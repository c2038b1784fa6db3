#include "support/private_bus.h"

#include "support/real_servers.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace qor::testing {

std::vector<std::string> endingWithThisProcess(std::vector<std::string> argv) {
    static const bool hasSetpriv = ::access("/usr/bin/setpriv", X_OK) == 0;
    if (!hasSetpriv) return argv;
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--pdeathsig", "TERM", "--", "/bin/sh", "-c",
                               "trap 'kill -KILL 0' TERM; \"$@\" & wait", "sh"});
    return argv;
}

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
    argv = endingWithThisProcess(std::move(argv));
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, printed[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own, which the services it starts inherit: they end with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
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
        endBusDaemon(child);
        return daemon;
    }
    daemon.pid = child;
    daemon.address = *address;
    return daemon;
}

BusDaemon startSessionBus(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& serviceFolders) {
    // The session's rules without <standard_session_servicedirs/>.
    std::string config =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:path=" + (folder / "bus").string() +
        "</listen><auth>EXTERNAL</auth>\n";
    for (const std::filesystem::path& services : serviceFolders) config += "<servicedir>" + services.string() + "</servicedir>\n";
    config += "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    const std::filesystem::path file = folder / "bus.conf";
    writeText(file, config);
    return startBusDaemon({"dbus-daemon", "--config-file=" + file.string()});
}

void endGroup(pid_t leader) {
    if (leader <= 0) return;
    ::kill(-leader, SIGTERM);
    // Whatever of the group lingers goes before the leader is reaped: until then its id, the
    // group's, is nobody else's. A leader that does not end on SIGTERM within ten seconds (one
    // held stopped) goes with the rest.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, leader, 0));
    if (handle >= 0) {
        pollfd ends{handle, POLLIN, 0};
        (void)::poll(&ends, 1, 10000);
        ::close(handle);
    }
    ::kill(-leader, SIGKILL);
    ::waitpid(leader, nullptr, 0);
}

void endBusDaemon(pid_t pid) { endGroup(pid); }

PrivateSystemBus::PrivateSystemBus() {
    BusDaemon daemon = startSessionBus(dir.path());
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
    endBusDaemon(pid);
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
