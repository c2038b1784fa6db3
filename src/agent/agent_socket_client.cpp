#include "agent/agent_socket_client.h"

#include "agent/agent_socket_io.h"

#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qor::AgentSocketClient {

namespace {

constexpr double kSendTimeoutSec = 5.0;
constexpr double kMinReceiveTimeoutSec = 0.1;

/// Closes the descriptor on every way out of `request`.
struct ClosingFD {
    int fd;
    ~ClosingFD() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<nlohmann::json> request(const nlohmann::json& message, const std::string& path, double timeoutSec) {
    const std::optional<sockaddr_un> address = AgentSocketIO::makeUnixAddr(path);
    if (!address) return std::nullopt;
    const ClosingFD socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) return std::nullopt;
    int connected = -1;
    do {
        connected = ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) return std::nullopt;
    // What a server of another user says would reach the agent as the user's words.
    if (!AgentSocketIO::isPeerSameUser(socket.fd)) return std::nullopt;
    AgentSocketIO::setTimeout(socket.fd, kSendTimeoutSec, SO_SNDTIMEO);
    AgentSocketIO::setTimeout(socket.fd, std::max(timeoutSec, kMinReceiveTimeoutSec), SO_RCVTIMEO);
    if (!message.is_object()) return std::nullopt;
    if (!AgentSocketIO::writeAll(socket.fd, AgentSocketIO::encodeLine(message))) return std::nullopt;
    const std::optional<std::string> line = AgentSocketIO::readLine(socket.fd, AgentSocketIO::kMaxLineBytes);
    if (!line || line->empty()) return std::nullopt;
    nlohmann::json reply = nlohmann::json::parse(*line, nullptr, /*allow_exceptions=*/false);
    if (!reply.is_object()) return std::nullopt;
    return reply;
}

}  // namespace qor::AgentSocketClient
