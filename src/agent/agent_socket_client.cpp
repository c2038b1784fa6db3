#include "agent/agent_socket_client.h"

#include "agent/agent_socket_io.h"
#include "agent/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qor::AgentSocketClient {

namespace {

constexpr double kSendTimeoutSec = 5.0;
// Longest wait for the application to take the connection.
constexpr double kConnectTimeoutSec = 2.0;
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
    Failure ignored = Failure::none;
    return request(message, path, timeoutSec, ignored);
}

std::optional<nlohmann::json> request(const nlohmann::json& message, const std::string& path, double timeoutSec,
                                      Failure& failure) {
    failure = Failure::other;
    const std::optional<sockaddr_un> address = AgentSocketIO::makeUnixAddr(path);
    if (!address) return std::nullopt;
    const ClosingFD socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) return std::nullopt;
    if (!message.is_object()) return std::nullopt;
    const double receiveSec = std::max(timeoutSec, kMinReceiveTimeoutSec);
    // On a Unix socket the send time-out also bounds a connect that waits for room in a full
    // listen backlog (an application that has stopped accepting), so it is set first.
    AgentSocketIO::setTimeout(socket.fd, std::min(kConnectTimeoutSec, receiveSec), SO_SNDTIMEO);
    int connected = -1;
    do {
        connected = ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED) failure = Failure::absent;
        return std::nullopt;
    }
    // What a server of another user says would reach the agent as the user's words.
    if (!AgentSocketIO::isPeerSameUser(socket.fd)) return std::nullopt;
    AgentSocketIO::setTimeout(socket.fd, kSendTimeoutSec, SO_SNDTIMEO);
    AgentSocketIO::setTimeout(socket.fd, receiveSec, SO_RCVTIMEO);
    if (!AgentSocketIO::writeAll(socket.fd, AgentSocketIO::encodeLine(message))) return std::nullopt;
    const std::optional<std::string> line =
        AgentSocketIO::readLine(socket.fd, AgentSocketIO::kMaxLineBytes, receiveSec);
    if (!line || line->empty()) return std::nullopt;
    nlohmann::json reply = UntrustedJSON::parse(*line);
    if (!reply.is_object()) return std::nullopt;
    failure = Failure::none;
    return reply;
}

}  // namespace qor::AgentSocketClient
