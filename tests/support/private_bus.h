#pragma once

#include "support/test_platform.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct _GDBusConnection;

namespace qor::testing {

/// `argv` run so that it and its process group end with this process, however that ends (a
/// time-out's SIGKILL, a crash): a server in a group of its own is otherwise left to pid 1
/// when the test dies before its fixture ends it. A shell leads the group: the kernel's
/// parent-death signal (set by util-linux's `setpriv`; it follows the thread that started the
/// shell, the main thread here) or the fixture's SIGTERM has it end the whole group.
std::vector<std::string> endingWithThisProcess(std::vector<std::string> argv);

/// A dbus-daemon of the test's own, started from `argv` ("dbus-daemon" and its configuration
/// options): it stays the test's child, leads a process group of its own (whatever it starts
/// on demand joins it) and has printed its address, or `pid` is -1 with `why`.
struct BusDaemon {
    pid_t pid = -1;
    std::string address;
    std::string why;
};
BusDaemon startBusDaemon(std::vector<std::string> argv);

/// A session bus of the test's own, listening in `folder` with the session's rules, that starts
/// on demand only the services whose files lie in `serviceFolders` (none: nothing starts on
/// demand). Never the machine's own service folders: a program installed there (a desktop's
/// portal backend) would start on every test's bus and could outlive it.
BusDaemon startSessionBus(const std::filesystem::path& folder,
                          const std::vector<std::filesystem::path>& serviceFolders = {});

/// Ends every process of the group `leader` leads, and reaps the leader (our child).
void endGroup(pid_t leader);
/// Ends a bus daemon and every process of its group (what it started on demand).
void endBusDaemon(pid_t pid);

/// A tests' private D-Bus daemon (session rules, so any client may own any name; nothing
/// starts on demand),
/// named by DBUS_SYSTEM_BUS_ADDRESS while the object lives: the "system" bus of the code under
/// test. Stopped by its process id at the end.
class PrivateSystemBus final {
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    bool running() const { return pid > 0; }
    const std::string& failure() const { return why; }
    const std::string& address() const { return busAddress; }

private:
    void stop();

    TempDir dir;
    pid_t pid = -1;
    std::string why;
    std::string busAddress;
    std::optional<std::string> previousAddress;
};

/// A client of a private bus: logind itself once it owns logind's name, else an impostor.
class BusPeer final {
public:
    explicit BusPeer(const std::string& address);
    ~BusPeer();
    BusPeer(const BusPeer&) = delete;
    BusPeer& operator=(const BusPeer&) = delete;

    bool connected() const { return connection != nullptr; }
    /// Takes logind's well-known name (a private bus lets anyone).
    bool becomeLogind();
    /// Sends logind's PrepareForSleep(start) and waits until the bus has it.
    void prepareForSleep(bool start);

private:
    _GDBusConnection* connection = nullptr;
};

}  // namespace qor::testing
