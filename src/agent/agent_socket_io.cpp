#include "agent/agent_socket_io.h"

#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace qor::AgentSocketIO {

std::optional<sockaddr_un> makeUnixAddr(std::string_view path) {
    if (path.empty() || path.size() > kMaxPathBytes) return std::nullopt;
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    address.sun_path[path.size()] = '\0';
    return address;
}

bool setTimeout(int fd, double seconds, int option) {
    if (!(seconds >= 0)) seconds = 0;
    timeval value{};
    double whole = 0;
    const double fraction = std::modf(seconds, &whole);
    value.tv_sec = static_cast<time_t>(whole);
    value.tv_usec = static_cast<suseconds_t>(fraction * 1'000'000);
    return ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) == 0;
}

std::optional<std::string> readLine(int fd, std::size_t limit, double deadlineSec) {
    std::string dropped;
    return readLine(fd, limit, deadlineSec, dropped);
}

std::optional<std::string> readLine(int fd, std::size_t limit, double deadlineSec, std::string& carry) {
    // The kernel waits in real time, so this deadline is real time too (as the process
    // runner's), not the injectable clock.
    using Clock = std::chrono::steady_clock;
    const bool bounded = deadlineSec >= 0;
    const Clock::time_point deadline =
        bounded ? Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadlineSec))
                : Clock::time_point::max();
    std::string collected;
    collected.swap(carry);
    if (const std::size_t newline = collected.find('\n'); newline != std::string::npos) {
        carry = collected.substr(newline + 1);
        collected.resize(newline);
        if (collected.size() > limit) return std::nullopt;
        return collected;
    }
    char chunk[kReadChunkBytes];
    for (;;) {
        // A line longer than the limit is no line: cut short it could still parse (an object
        // followed by blanks), so it is refused whole.
        if (collected.size() > limit) return std::nullopt;
        if (bounded) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1'000'000'000)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return std::nullopt;
        }
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (collected.empty()) return std::nullopt;
            return collected;
        }
        const std::string_view bytes(chunk, static_cast<std::size_t>(count));
        const std::size_t newline = bytes.find('\n');
        if (newline != std::string_view::npos) {
            collected.append(bytes.substr(0, newline));
            carry.assign(bytes.substr(newline + 1));
            if (collected.size() > limit) return std::nullopt;
            return collected;
        }
        collected.append(bytes);
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string encodeLine(const nlohmann::json& value) {
    std::string line = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    return line;
}

bool isPeerSameUser(int fd, long* peerUID) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    if (peerUID) *peerUID = static_cast<long>(credentials.uid);
    return credentials.uid == ::geteuid();
}

bool isSocketFile(const std::string& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace qor::AgentSocketIO
