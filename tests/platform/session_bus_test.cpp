/*
 * Checks two questions about the session bus: whether one could answer at all, and whether a tray
 * host is registered on it. The first test builds a small folder tree and swaps environment
 * variables, so that each case offers at most one clue and no bus has to run. The second starts a
 * real bus daemon and serves a watcher on it from a second thread, which reports to the test
 * through a mutex and a condition variable. That watcher has to be up before the question is asked
 * and gone before the next case.
 */
#include "platform/desktop/session_bus.h"

#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qor::platform {
namespace {

/// A listening Unix socket at `path`, closed at the end.
class ListeningSocket final {
public:
    // `bound` turns true only if socket, bind and listen all succeed. The address starts zeroed
    // and strncpy fills at most one byte less than the array, so the path stays terminated. bind
    // creates a file at `path` that closing the descriptor leaves behind, so the user of this
    // class has to remove it.
    explicit ListeningSocket(const std::filesystem::path& path) : fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0;
    }
    ~ListeningSocket() {
        if (fd >= 0) ::close(fd);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool bound = false;

private:
    int fd;
};

// Whether a session bus can answer decides whether the status button and the notices ask for one
// at all: with none, asking would fork the application to run a bus launcher.
TEST(SessionBusTest, ABusMayAnswerWhenItsAddressItsSocketOrItsLauncherIsThere) {
    testing::TempDir dir;
    const auto runtime = dir.path() / "runtime";
    const auto tools = dir.path() / "tools";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(tools);
    const auto launcher = tools / "dbus-launch";
    // The script would fail if it were run, so the PATH case expects true for a launcher that is
    // merely found.
    std::ofstream(launcher) << "#!/bin/sh\nexit 1\n";
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    // The system's own launcher is always looked for; without it the cases below that have no
    // bus are meaningful.
    if (std::filesystem::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "this machine has /usr/bin/dbus-launch";

    struct Case {
        const char* name;
        const char* address;     // DBUS_SESSION_BUS_ADDRESS
        bool socketInRuntime;    // $XDG_RUNTIME_DIR/bus is a listening socket
        bool fileInRuntime;      // $XDG_RUNTIME_DIR/bus is a plain file
        bool launcherOnPath;
        bool mayAnswer;
    };
    const Case cases[] = {
        {"an address in the environment", "unix:path=/nowhere", false, false, false, true},
        {"the runtime folder's bus socket", "", true, false, false, true},
        {"a launcher on PATH", "", false, false, true, true},
        {"nothing at all", "", false, false, false, false},
        {"a plain file where the socket would be", "", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left here by the previous case would make bind fail, or count as a clue in a case
        // meant to have none.
        std::filesystem::remove(runtime / "bus");
        // Here the name exists but the socket is bound elsewhere, and the expected answer is
        // false: a file called `bus` is not enough.
        if (c.fileInRuntime) std::ofstream(runtime / "bus") << "not a socket";
        // Cases without a runtime socket still bind one, at a path none of the variables names, so
        // the same object and check serve every row.
        const ListeningSocket socket(c.socketInRuntime ? runtime / "bus" : dir.path() / "elsewhere");
        ASSERT_TRUE(socket.bound);
        const testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
        const testing::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.string());
        // The launcher lies in the tools folder, not in `dir` itself, so the second choice is a
        // PATH without one.
        const testing::ScopedEnv path("PATH", c.launcherOnPath ? tools.string() : dir.path().string());
        EXPECT_EQ(SessionBus::mayAnswer(), c.mayAnswer);
        std::filesystem::remove(dir.path() / "elsewhere");
    }
}

/// A StatusNotifier watcher on the bus at `address`, answering IsStatusNotifierHostRegistered
/// with `hostRegistered` from a thread of its own until it goes.
class FakeStatusNotifierWatcher final {
public:
    // The thread starts in the initializer list; the body then waits up to 60 seconds for serve()
    // to report. The predicate covers a notification sent before the wait began.
    FakeStatusNotifierWatcher(std::string address, bool hostRegistered)
        : address(std::move(address)), hostRegistered(hostRegistered), thread([this] { serve(); }) {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(60), [this] { return started; });
    }
    // The serving loop blocks inside its GLib context, so the flag alone would leave it asleep;
    // the wakeup makes the iteration return and the loop reads the flag. The join lasts until
    // serve() has closed its connection, which gives up the bus name.
    ~FakeStatusNotifierWatcher() {
        stopping = true;
        if (context) g_main_context_wakeup(context);
        thread.join();
    }
    FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher&) = delete;
    FakeStatusNotifierWatcher& operator=(const FakeStatusNotifierWatcher&) = delete;

    bool serving = false;  // read once the constructor has returned

private:
    // GDBus hands back as `self` the pointer given at registration. `hostRegistered` is const and
    // set before the thread starts, so it is read without the lock.
    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                              GError**, gpointer self) {
        if (std::string(name) != "IsStatusNotifierHostRegistered") return nullptr;
        return g_variant_new_boolean(static_cast<FakeStatusNotifierWatcher*>(self)->hostRegistered);
    }
    void serve() {
        GMainContext* own = g_main_context_new();
        // An object's handlers run in the context that is thread-default when it is registered.
        // Without this push they would go to the global default context, which this thread does
        // not iterate.
        g_main_context_push_thread_default(own);
        std::string why;
        GDBusConnection* bus = SessionBus::connectPrivately(SessionBus::Bus::session, address, nullptr, why);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.kde.StatusNotifierWatcher'>"
            "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/></interface></node>",
            nullptr);
        const GDBusInterfaceVTable table{nullptr, &FakeStatusNotifierWatcher::property, nullptr, {}};
        bool ok = bus && node &&
                  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &table, this,
                                                    nullptr, nullptr) > 0;
        // The name is requested only after the object is exported, so a client that sees the name
        // owned can already read the property.
        if (ok) {
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
            ok = reply != nullptr;
            if (reply) g_variant_unref(reply);
        }
        {
            // The three values change under one lock, so a waiter that sees `started` also sees
            // the other two. `started` is set after a failed setup too: the constructor then
            // returns at once and `serving` tells the test.
            std::lock_guard guard(lock);
            context = own;
            serving = ok;
            started = true;
        }
        changed.notify_all();
        while (!stopping) g_main_context_iteration(own, TRUE);
        if (node) g_dbus_node_info_unref(node);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(own);
        g_main_context_unref(own);
    }

    const std::string address;
    const bool hostRegistered;
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;  // guarded by lock
    // Atomic because the loop reads it without taking the lock.
    std::atomic<bool> stopping{false};
    GMainContext* context = nullptr;  // set before `started`
    // Stays the last member: members are initialised in declaration order, and serve() uses the
    // ones above as soon as the thread runs.
    std::thread thread;
};

// The status button asks the bus beside the start whether a tray listens there, so the main
// thread makes no bus call on a desktop without one.
TEST(SessionBusTest, AStatusNotifierHostIsFoundOnlyWhereAWatcherSaysOneRegistered) {
    testing::TempDir dir;
    const testing::BusDaemon daemon = testing::startSessionBus(dir.path());
    ASSERT_GT(daemon.pid, 0) << daemon.why;
    struct Case {
        const char* name;
        bool watcher;
        bool hostRegistered;
        bool found;
    };
    const Case cases[] = {
        {"no watcher on the bus", false, false, false},
        {"a watcher without a host", true, false, false},
        {"a watcher with a host", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", daemon.address);
        std::unique_ptr<FakeStatusNotifierWatcher> watcher;
        if (c.watcher) {
            watcher = std::make_unique<FakeStatusNotifierWatcher>(daemon.address, c.hostRegistered);
            // A watcher that failed to come up would also give false, so without this check the
            // case without a host could pass for the wrong reason.
            ASSERT_TRUE(watcher->serving);
        }
        EXPECT_EQ(SessionBus::hasStatusNotifierHost(), c.found);
    }
    {
        const testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir.path() / "no-bus").string());
        EXPECT_FALSE(SessionBus::hasStatusNotifierHost()) << "a bus that is not there has no tray";
    }
    testing::endBusDaemon(daemon.pid);
}

}  // namespace
}  // namespace qor::platform
