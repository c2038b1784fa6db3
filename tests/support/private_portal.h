#pragma once

#include "support/desktop_session.h"
#include "support/test_platform.h"

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// The desktop portal as GNOME or KDE run it, on a private session bus: the real
/// xdg-desktop-portal frontend, with our test backend (tests/helpers/portal_test_backend) as
/// the desktop's implementation of RemoteDesktop and GlobalShortcuts, found through a .portal
/// file of its own (UseIn= the desktop "qortest", which XDG_CURRENT_DESKTOP names) in a private
/// portals folder. The bus has no service folders, so nothing else starts on demand. The process
/// points DBUS_SESSION_BUS_ADDRESS at the bus while the object lives; the frontend, the backend
/// and the bus are stopped by their process ids at the end.
class PrivatePortal final {
public:
    struct Options {
        bool frontend = true;       // false: the bus and nothing on it (a session without portals)
        bool remoteDesktop = true;  // the backend implements RemoteDesktop
        bool shortcuts = true;      // the backend implements GlobalShortcuts
        /// Instead of this release's frontend, our helper plays a newer one whose remote desktop
        /// sessions persist (restore tokens); Debian's 1.16 keeps none.
        bool persistingFrontend = false;
        std::vector<std::string> backendArguments;
    };

    PrivatePortal();
    explicit PrivatePortal(Options options);
    ~PrivatePortal();
    PrivatePortal(const PrivatePortal&) = delete;
    PrivatePortal& operator=(const PrivatePortal&) = delete;

    bool running() const { return ready; }
    const std::string& failure() const { return why; }
    const std::string& address() const { return busAddress; }

    /// The backend's next line that starts with `prefix` (lines before it are kept in `seen`);
    /// nothing when the backend wrote none within `timeoutSec`.
    std::optional<std::string> waitForLine(const std::string& prefix, double timeoutSec = 60.0);
    /// Sends the backend a command and waits for its acknowledgement line.
    bool command(const std::string& line, const std::string& acknowledgement, double timeoutSec = 60.0);
    /// Every line the backend wrote that a wait has read, in order.
    const std::vector<std::string>& seen() const { return lines; }

private:
    TempDir dir;
    pid_t bus = -1;
    std::unique_ptr<ChildProgram> backend;
    std::unique_ptr<ChildProgram> frontend;
    bool ready = false;
    std::string why;
    std::string busAddress;
    std::vector<std::string> lines;
    std::optional<std::string> previousAddress;
};

/// Whether `name` gets an owner on the bus at `address` within `timeoutSec`, waiting on the
/// bus's own NameOwnerChanged.
bool waitForBusName(const std::string& address, const std::string& name, double timeoutSec);

}  // namespace qor::testing
