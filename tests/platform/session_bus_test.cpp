#include "platform/desktop/session_bus.h"

#include "support/scoped_env.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace qor::platform {
namespace {

/// A listening Unix socket at `path`, closed at the end.
class ListeningSocket final {
public:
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
        std::filesystem::remove(runtime / "bus");
        if (c.fileInRuntime) std::ofstream(runtime / "bus") << "not a socket";
        const ListeningSocket socket(c.socketInRuntime ? runtime / "bus" : dir.path() / "elsewhere");
        ASSERT_TRUE(socket.bound);
        const testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
        const testing::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.string());
        const testing::ScopedEnv path("PATH", c.launcherOnPath ? tools.string() : dir.path().string());
        EXPECT_EQ(SessionBus::mayAnswer(), c.mayAnswer);
        std::filesystem::remove(dir.path() / "elsewhere");
    }
}

}  // namespace
}  // namespace qor::platform
