#pragma once

#include "support/test_platform.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct _GDBusConnection;

namespace qor::testing {

/// A dbus-daemon of the test's own, started from `argv` ("dbus-daemon" and its configuration
/// options): it stays the test's child and has printed its address, or `pid` is -1 with `why`.
struct BusDaemon {
    pid_t pid = -1;
    std::string address;
    std::string why;
};
BusDaemon startBusDaemon(std::vector<std::string> argv);

/// A tests' private D-Bus daemon (session configuration, so any client may own any name),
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
