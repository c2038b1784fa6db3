#include "agent/agent_socket_server.h"

#include "agent/agent_socket_io.h"
#include "agent/untrusted_json.h"
#include "platform/files/file_system.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <system_error>

namespace qor {

namespace {

constexpr double kRequestReadTimeoutSec = 5.0;
constexpr double kReplySendTimeoutSec = 5.0;
constexpr int kHangupPollMs = 500;
constexpr int kListenBacklog = 16;
// The socket's name inside its staging folder.
constexpr const char* kStagedName = "s";
// How long the accept thread rests when the system is out of descriptors or memory, so a
// full table is not retried in a tight loop.
constexpr int kAcceptBackoffMs = 200;

/// One accepted connection after its request was read: the reply and the hang-up watch meet
/// here, under one lock, so exactly one of them ends the connection.
class Connection final {
public:
    explicit Connection(int fd) : fd(fd) {}
    ~Connection() {
        // A handler that dropped its reply function without calling it: nothing keeps the
        // descriptor alive any more.
        if (fd >= 0) ::close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void reply(const nlohmann::json& message) {
        std::lock_guard guard(lock);
        if (done) return;
        done = true;
        if (message.is_object()) {
            // A peer that has gone makes this fail quietly (MSG_NOSIGNAL).
            (void)AgentSocketIO::writeAll(fd, AgentSocketIO::encodeLine(message));
        }
        if (watching) {
            ::shutdown(fd, SHUT_RDWR);  // wakes the watch, which closes it
        } else {
            ::close(fd);
            fd = -1;
        }
    }

    /// After the handler returned: false when the reply was already sent or no watch is due.
    bool beginWatch(const AgentSocketHangup& hangup) {
        std::lock_guard guard(lock);
        if (done) {
            watching = false;
            return false;
        }
        watching = hangup.hasAction();
        return watching;
    }

    /// Polls until the reply is sent (false) or the client is gone (true). The descriptor is
    /// closed either way.
    bool watchUntilEnd() {
        std::array<char, AgentSocketIO::kReadChunkBytes> scratch{};
        for (;;) {
            pollfd entry{fd, POLLIN, 0};
            const int polled = ::poll(&entry, 1, kHangupPollMs);
            const int pollError = errno;
            std::lock_guard guard(lock);
            if (done) {
                closeLocked();
                return false;
            }
            bool gone = false;
            if (polled > 0) {
                if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                    gone = true;
                } else {
                    // Bytes the client sent after its request are read and dropped: left in the
                    // buffer, they would make every poll return at once.
                    const ssize_t count = ::recv(fd, scratch.data(), scratch.size(), MSG_DONTWAIT);
                    if (count == 0) gone = true;
                    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) gone = true;
                }
            } else if (polled < 0) {
                gone = pollError != EINTR;
            }
            if (!gone) continue;
            done = true;  // a late reply now does nothing
            closeLocked();
            return true;
        }
    }

private:
    void closeLocked() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    std::mutex lock;
    int fd;
    bool done = false;
    bool watching = false;
};

/// Serves one accepted connection on its own worker thread.
void serve(int fd, const std::shared_ptr<const AgentSocketServer::Handler>& handler) {
    long peerUID = -1;
    if (!AgentSocketIO::isPeerSameUser(fd, &peerUID)) {
        logLine(fmt::format("에이전트 소켓: 다른 사용자의 연결 거부 (uid {})", peerUID));
        ::close(fd);
        return;
    }
    AgentSocketIO::setTimeout(fd, kRequestReadTimeoutSec, SO_RCVTIMEO);
    AgentSocketIO::setTimeout(fd, kReplySendTimeoutSec, SO_SNDTIMEO);
    // One deadline for the whole line: a peer sending a byte now and then holds no worker longer.
    const std::optional<std::string> line =
        AgentSocketIO::readLine(fd, AgentSocketIO::kMaxLineBytes, kRequestReadTimeoutSec);
    if (!line) {
        ::close(fd);
        return;
    }
    const nlohmann::json message = UntrustedJSON::parse(*line);
    if (!message.is_object()) {
        ::close(fd);
        return;
    }
    auto hangup = std::make_shared<AgentSocketHangup>();
    auto connection = std::make_shared<Connection>(fd);
    (*handler)(AgentSocketRequest{message, hangup},
               [connection](const nlohmann::json& reply) { connection->reply(reply); });
    if (!connection->beginWatch(*hangup)) return;
    if (!connection->watchUntilEnd()) return;
    if (auto action = hangup->takeAction()) action();
}

struct BoundSocket {
    dev_t device = 0;
    ino_t inode = 0;
};

/// Binds `fd` and makes it listen in a fresh folder of its own (mode 0700, beside `path`), where
/// nobody else can reach or replace it, gives it mode 0600 there and only then moves it to
/// `path`, never over a file that appeared there meanwhile. So a client that finds the path can
/// always connect (a socket bound under the path itself refuses connections until it listens),
/// and no mode change or rename acts on a name someone else may have swapped. The process umask
/// is left alone (other threads create files meanwhile). The socket's identity, or nullopt.
std::optional<BoundSocket> bindPrivately(int fd, const std::string& path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string staging = (folder / ".qor-socket-XXXXXX").string();
    if (::mkdtemp(staging.data()) == nullptr) return std::nullopt;
    const int stagingFD = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::optional<BoundSocket> bound;
    if (stagingFD >= 0) {
        // The folder's own name may be too long for an address when the path is close to the
        // limit: the descriptor's name in /proc reaches the same folder.
        std::optional<sockaddr_un> address = AgentSocketIO::makeUnixAddr(staging + "/" + kStagedName);
        if (!address) address = AgentSocketIO::makeUnixAddr(fmt::format("/proc/self/fd/{}/{}", stagingFD, kStagedName));
        struct stat info {};
        if (address && ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
            ::fchmodat(stagingFD, kStagedName, 0600, 0) == 0 &&
            ::fstatat(stagingFD, kStagedName, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(info.st_mode) &&
            ::listen(fd, kListenBacklog) == 0 &&
            ::renameat2(stagingFD, kStagedName, AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            bound = BoundSocket{info.st_dev, info.st_ino};
        } else {
            ::unlinkat(stagingFD, kStagedName, 0);
        }
        ::close(stagingFD);
    }
    ::rmdir(staging.c_str());
    return bound;
}

}  // namespace

void AgentSocketHangup::setAction(std::function<void()> newAction) {
    std::lock_guard guard(lock);
    action = std::move(newAction);
}

bool AgentSocketHangup::hasAction() const {
    std::lock_guard guard(lock);
    return static_cast<bool>(action);
}

std::function<void()> AgentSocketHangup::takeAction() {
    std::lock_guard guard(lock);
    return std::exchange(action, nullptr);
}

AgentSocketServer::AgentSocketServer(std::string path, Handler newHandler)
    : socketPath(std::move(path)), handler(std::make_shared<const Handler>(std::move(newHandler))) {}

AgentSocketServer::~AgentSocketServer() { stop(); }

bool AgentSocketServer::start() {
    if (listenDescriptor >= 0) return false;
    const std::optional<sockaddr_un> address = AgentSocketIO::makeUnixAddr(socketPath);
    if (!address) return false;

    // Another live server on the path keeps it: probe before touching the file.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool answered =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    ::close(probe);
    if (answered) return false;

    // A stale socket from an earlier run is replaced; any other kind of file is never removed
    // (the path may come from the environment).
    std::error_code ignored;
    if (AgentSocketIO::isSocketFile(socketPath)) {
        ::unlink(socketPath.c_str());
    } else if (std::filesystem::symlink_status(socketPath, ignored).type() != std::filesystem::file_type::not_found) {
        logLine("에이전트 소켓: 소켓이 아닌 파일이 있어 지우지 않음: " + socketPath);
        return false;
    }
    const auto parent = std::filesystem::path(socketPath).parent_path();
    if (!parent.empty()) (void)platform::FileSystem::makeDirectories(parent, 0700);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const std::optional<BoundSocket> bound = bindPrivately(fd, socketPath);
    if (!bound) {
        ::close(fd);
        return false;
    }
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ::close(fd);
        ::unlink(socketPath.c_str());
        return false;
    }
    listenDescriptor = fd;
    wakeDescriptor = wake;
    boundDevice = bound->device;
    boundInode = bound->inode;
    try {
        acceptThread = std::thread([this] { acceptLoop(); });
    } catch (const std::system_error&) {
        logLine("에이전트 소켓: 수신 스레드를 만들 수 없음");
        stop();
        return false;
    }
    return true;
}

void AgentSocketServer::stop() {
    if (listenDescriptor < 0) return;
    if (acceptThread.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(wakeDescriptor, &one, sizeof one);
        acceptThread.join();
    }
    ::close(listenDescriptor);
    ::close(wakeDescriptor);
    listenDescriptor = -1;
    wakeDescriptor = -1;
    // Only the socket this server bound goes; a file someone put there since stays.
    struct stat current{};
    if (::lstat(socketPath.c_str(), &current) == 0 && S_ISSOCK(current.st_mode) &&
        current.st_dev == boundDevice && current.st_ino == boundInode) {
        ::unlink(socketPath.c_str());
    }
}

void AgentSocketServer::acceptLoop() {
    // The kernel keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), "agent-socket-ac");
    for (;;) {
        std::array<pollfd, 2> entries{pollfd{listenDescriptor, POLLIN, 0}, pollfd{wakeDescriptor, POLLIN, 0}};
        const int polled = ::poll(entries.data(), entries.size(), -1);
        if (polled < 0) {
            if (errno == EINTR) continue;
            logLine(fmt::format("에이전트 소켓: 연결 대기 실패, 수신 중단: {}", std::strerror(errno)));
            return;
        }
        if (entries[1].revents != 0) return;  // stop
        const int fd = ::accept4(listenDescriptor, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED) continue;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                pollfd wakeOnly{wakeDescriptor, POLLIN, 0};
                if (::poll(&wakeOnly, 1, kAcceptBackoffMs) > 0) return;
                continue;
            }
            logLine(fmt::format("에이전트 소켓: 연결 수락 실패, 수신 중단: {}", std::strerror(error)));
            return;
        }
        try {
            std::thread([fd, handler = handler] { serve(fd, handler); }).detach();
        } catch (const std::system_error&) {
            ::close(fd);  // no worker: the client sees no reply
        }
    }
}

}  // namespace qor
