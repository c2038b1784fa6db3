#pragma once

#include "platform/desktop/atspi_caret.h"
#include "support/real_servers.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace qor::testing {

/// The application's caret reader, started again until it comes up answering within
/// `boundSec`: each start waits only as long as the application's own (the bus gets a few
/// seconds to answer), and on a starved machine the first starts may miss that. nullptr when
/// none came up.
inline std::unique_ptr<platform::AtspiCaret> connectedCaretReader(double boundSec = 120.0) {
    std::unique_ptr<platform::AtspiCaret> caret;
    (void)pumpUntil([&] {
        caret = platform::AtspiCaret::connect();
        if (!caret) return false;
        auto answers = std::make_shared<std::promise<bool>>();
        std::future<bool> told = answers->get_future();
        caret->whenStarted([answers](bool up) { answers->set_value(up); });
        return told.get();
    }, boundSec);
    return caret;
}

/// A bus that is there and never answers: a socket at `path` whose connections wait in its
/// queue, never taken. While it lives it is the process's accessibility bus (AT_SPI_BUS_ADDRESS);
/// the address before it comes back after.
class SilentAccessibilityBus final {
public:
    explicit SilentAccessibilityBus(const std::filesystem::path& path) {
        if (const char* before = std::getenv("AT_SPI_BUS_ADDRESS")) previous = before;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (name.size() >= sizeof address.sun_path) return;
        name.copy(address.sun_path, name.size());
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 8) != 0)
            return;
        ::setenv("AT_SPI_BUS_ADDRESS", ("unix:path=" + name).c_str(), 1);
        up = true;
    }
    ~SilentAccessibilityBus() {
        if (up) {
            if (previous) ::setenv("AT_SPI_BUS_ADDRESS", previous->c_str(), 1);
            else ::unsetenv("AT_SPI_BUS_ADDRESS");
        }
        if (listener >= 0) ::close(listener);
    }
    SilentAccessibilityBus(const SilentAccessibilityBus&) = delete;
    SilentAccessibilityBus& operator=(const SilentAccessibilityBus&) = delete;
    bool listening() const { return up; }

private:
    int listener = -1;
    bool up = false;
    std::optional<std::string> previous;
};

/// The first answer of `probe` (a read over the accessibility bus that gives nothing when the
/// bus did not answer within its own short wait), asked again until one comes within `boundSec`.
template <class Probe>
auto firstAnswer(Probe&& probe, double boundSec = 120.0) -> decltype(probe()) {
    decltype(probe()) answer;
    (void)pumpUntil([&] { return (answer = probe()).has_value(); }, boundSec);
    return answer;
}

}  // namespace qor::testing
