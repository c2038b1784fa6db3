#include "agent/agent_socket_client.h"

#include "agent/agent_socket_io.h"
#include "agent/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace qor::AgentSocketClient {

namespace {

using SteadyClock = std::chrono::steady_clock;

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

double secondsUntil(SteadyClock::time_point end) {
    return std::chrono::duration<double>(end - SteadyClock::now()).count();
}

bool isHeldLine(const nlohmann::json& line) {
    if (!line.is_object() || line.size() != 1) return false;
    const auto held = line.find("held");
    return held != line.end() && held->is_boolean() && held->get<bool>();
}

}  // namespace

std::optional<nlohmann::json> request(const nlohmann::json& message, const std::string& path, double timeoutSec) {
    Failure ignored = Failure::none;
    return request(message, path, timeoutSec, ignored);
}

std::optional<nlohmann::json> request(const nlohmann::json& message, const std::string& path, double timeoutSec,
                                      Failure& failure) {
    return request(message, path, timeoutSec, failure, kTakeBoundSec);
}

std::optional<nlohmann::json> request(const nlohmann::json& message, const std::string& path, double timeoutSec,
                                      Failure& failure, double takeBoundSec) {
    failure = Failure::other;
    const SteadyClock::time_point begun = SteadyClock::now();
    const std::optional<sockaddr_un> address = AgentSocketIO::makeUnixAddr(path);
    if (!address) return std::nullopt;
    const ClosingFD socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) return std::nullopt;
    if (!message.is_object()) return std::nullopt;
    const double receiveSec = std::max(timeoutSec, kMinReceiveTimeoutSec);
    const auto within = [begun](double seconds) {
        return begun + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
    };
    // The application must take the request within this bound; the reply's own wait counts
    // from the start as well.
    const SteadyClock::time_point takeBy = within(takeBoundSec);
    const SteadyClock::time_point replyBy = within(receiveSec);
    // On a Unix socket the send time-out also bounds a connect that waits for room in a full
    // listen backlog (an application that has stopped accepting), so it is set first.
    AgentSocketIO::setTimeout(socket.fd, std::min({kConnectTimeoutSec, receiveSec, takeBoundSec}), SO_SNDTIMEO);
    int connected = -1;
    do {
        connected = ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        // A full backlog (EAGAIN) is an application that accepts nothing: as good as none.
        if (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) failure = Failure::absent;
        return std::nullopt;
    }
    // What a server of another user says would reach the agent as the user's words.
    if (!AgentSocketIO::isPeerSameUser(socket.fd)) return std::nullopt;
    AgentSocketIO::setTimeout(socket.fd, std::max(secondsUntil(takeBy), kMinReceiveTimeoutSec), SO_SNDTIMEO);
    if (!AgentSocketIO::writeAll(socket.fd, AgentSocketIO::encodeLine(message))) {
        // A request the application does not read off the socket in time was not taken.
        if (SteadyClock::now() >= takeBy) failure = Failure::absent;
        return std::nullopt;
    }
    // A stopped application still completes connections into its listen backlog and leaves
    // the request there: without its reply, or its word that it holds one, within the bound
    // it is as absent as one that is not running.
    const SteadyClock::time_point firstBy = std::min(takeBy, replyBy);
    std::string carry;
    std::optional<std::string> line = AgentSocketIO::readLine(
        socket.fd, AgentSocketIO::kMaxLineBytes, std::max(secondsUntil(firstBy), 0.0), carry);
    if (!line && firstBy == takeBy && SteadyClock::now() >= takeBy) {
        failure = Failure::absent;
        return std::nullopt;
    }
    if (!line || line->empty()) return std::nullopt;
    nlohmann::json reply = UntrustedJSON::parse(*line);
    if (isHeldLine(reply)) {
        // Taken and held: the reply may take as long as the caller allows.
        line = AgentSocketIO::readLine(socket.fd, AgentSocketIO::kMaxLineBytes,
                                       std::max(secondsUntil(replyBy), 0.0), carry);
        if (!line || line->empty()) return std::nullopt;
        reply = UntrustedJSON::parse(*line);
    }
    if (!reply.is_object()) return std::nullopt;
    failure = Failure::none;
    return reply;
}

}  // namespace qor::AgentSocketClient
