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

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace qor {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kRequestReadTimeoutSec = 5.0;
constexpr double kReplySendTimeoutSec = 5.0;
constexpr int kListenBacklog = 16;
// The socket's name inside its staging folder.
constexpr const char* kStagedName = "s";
// How long the listener rests when the system is out of descriptors or memory, so a full
// table is not retried in a tight loop.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(200);

/// One accepted connection after its request was read: the reply and the hang-up watch meet
/// here, under one lock, so exactly one of them ends the connection.
class Connection final {
public:
    /// `heldSaid`: the I/O thread wrote the held line already.
    Connection(int fd, bool heldSaid) : fd(fd), heldSaid(heldSaid) {}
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
            ::shutdown(fd, SHUT_RDWR);  // wakes the I/O thread's poll, which closes it
        } else {
            closeLocked();
        }
    }

    /// After the handler returned without replying: says so to the client (`kHeldLine`) unless
    /// that was said already and, when the handler set a hang-up action, keeps `hangup` for the
    /// watch. false when the reply was sent meanwhile or no watch is due.
    bool beginHold(std::shared_ptr<AgentSocketHangup> hangup) {
        std::lock_guard guard(lock);
        if (done) return false;
        if (!heldSaid) (void)AgentSocketIO::writeAll(fd, std::string(AgentSocketServer::kHeldLine) + "\n");
        heldSaid = true;
        watching = hangup->hasAction();
        if (watching) watchedHangup = std::move(hangup);
        return watching;
    }

    int descriptor() {
        std::lock_guard guard(lock);
        return fd;
    }

    /// The I/O thread saw `revents` on the watched descriptor. true when the watch is over (the
    /// reply was sent, or the client is gone: then `gone` holds its hang-up object); the
    /// descriptor is closed then.
    bool watchEvent(short revents, std::shared_ptr<AgentSocketHangup>& gone) {
        std::lock_guard guard(lock);
        if (done) {
            closeLocked();
            return true;
        }
        bool left = (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (!left) {
            // Bytes the client sent after its request are read and dropped: left in the
            // buffer, they would make every poll return at once.
            std::array<char, AgentSocketIO::kReadChunkBytes> scratch{};
            const ssize_t count = ::recv(fd, scratch.data(), scratch.size(), MSG_DONTWAIT);
            if (count == 0) left = true;
            if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) left = true;
        }
        if (!left) return false;
        done = true;  // a late reply now does nothing
        closeLocked();
        gone = std::move(watchedHangup);
        return true;
    }

    /// The watch ends with the server: a later reply closes the connection itself.
    void unwatch() {
        std::lock_guard guard(lock);
        watching = false;
        watchedHangup.reset();
        if (done) closeLocked();
    }

private:
    void closeLocked() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    std::mutex lock;
    int fd;
    bool heldSaid;
    bool done = false;
    bool watching = false;
    std::shared_ptr<AgentSocketHangup> watchedHangup;
};

/// A descriptor that closes with its owner unless it was handed on.
class OwnedFD final {
public:
    explicit OwnedFD(int fd) : fd(fd) {}
    ~OwnedFD() {
        if (fd >= 0) ::close(fd);
    }
    OwnedFD(const OwnedFD&) = delete;
    OwnedFD& operator=(const OwnedFD&) = delete;
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
};

void wake(int eventFD) {
    const std::uint64_t one = 1;
    (void)!::write(eventFD, &one, sizeof one);
}

/// A connection whose request the I/O thread is still reading.
struct Reading {
    int fd = -1;
    std::string collected;
    SteadyClock::time_point deadline;
};

}  // namespace

/// What the I/O thread, the workers and `stop` share.
/// Queue: any (guarded by lock; `unserved` is a lone counter).
struct AgentSocketServer::Shared {
    explicit Shared(int wakeFD) : wakeFD(wakeFD) {}
    ~Shared() { ::close(wakeFD); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::function<void()>> tasks;            // for the workers
    std::vector<std::shared_ptr<Connection>> toWatch;   // held replies for the I/O thread
    bool stopping = false;
    std::atomic<std::size_t> unserved{0};  // connections being read or waiting for a worker
    const int wakeFD;                      // eventfd: wakes the I/O thread
};

namespace {

/// Runs one request on a worker: the handler, then the hold when it did not reply.
void serveRequest(int fd, const nlohmann::json& message, bool heldSaid, const AgentSocketServer::Handler& handler,
                  AgentSocketServer::Shared& shared) {
    auto hangup = std::make_shared<AgentSocketHangup>();
    auto connection = std::make_shared<Connection>(fd, heldSaid);
    handler(AgentSocketRequest{message, hangup},
            [connection](const nlohmann::json& reply) { connection->reply(reply); });
    if (!connection->beginHold(std::move(hangup))) return;
    {
        std::lock_guard guard(shared.lock);
        if (shared.stopping) {
            connection->unwatch();
            return;
        }
        shared.toWatch.push_back(std::move(connection));
    }
    wake(shared.wakeFD);
}

void workerLoop(const std::shared_ptr<AgentSocketServer::Shared>& shared) {
    // The kernel keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), "agent-socket-wk");
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock guard(shared->lock);
            shared->ready.wait(guard, [&] { return shared->stopping || !shared->tasks.empty(); });
            if (shared->stopping) return;
            task = std::move(shared->tasks.front());
            shared->tasks.pop_front();
        }
        task();
    }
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

AgentSocketServer::AgentSocketServer(std::string path, Handler newHandler, Holds newHolds)
    : socketPath(std::move(path)),
      handler(std::make_shared<const Handler>(std::move(newHandler))),
      holds(std::move(newHolds)) {}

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
    const int wakeFD = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFD < 0) {
        ::close(fd);
        ::unlink(socketPath.c_str());
        return false;
    }
    listenDescriptor = fd;
    boundDevice = bound->device;
    boundInode = bound->inode;
    shared = std::make_shared<Shared>(wakeFD);
    try {
        for (std::size_t i = 0; i < kWorkerThreads; ++i) workers.emplace_back([state = shared] { workerLoop(state); });
        ioThread = std::thread([this] { ioLoop(); });
    } catch (const std::system_error&) {
        logLine("에이전트 소켓: 수신 스레드를 만들 수 없음");
        stop();
        return false;
    }
    return true;
}

void AgentSocketServer::stop() {
    if (listenDescriptor < 0) return;
    {
        std::lock_guard guard(shared->lock);
        shared->stopping = true;
    }
    shared->ready.notify_all();
    wake(shared->wakeFD);
    if (ioThread.joinable()) ioThread.join();
    for (std::thread& worker : workers) {
        // A handler that stops its own server cannot wait for itself.
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else if (worker.joinable()) {
            worker.join();
        }
    }
    workers.clear();
    std::deque<std::function<void()>> dropped;
    std::vector<std::shared_ptr<Connection>> unwatched;
    {
        std::lock_guard guard(shared->lock);
        dropped.swap(shared->tasks);  // their requests' descriptors close with them
        unwatched.swap(shared->toWatch);
    }
    for (const auto& connection : unwatched) connection->unwatch();
    dropped.clear();
    shared.reset();
    ::close(listenDescriptor);
    listenDescriptor = -1;
    // Only the socket this server bound goes; a file someone put there since stays.
    struct stat current{};
    if (::lstat(socketPath.c_str(), &current) == 0 && S_ISSOCK(current.st_mode) &&
        current.st_dev == boundDevice && current.st_ino == boundInode) {
        ::unlink(socketPath.c_str());
    }
}

void AgentSocketServer::ioLoop() {
    // The kernel keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), "agent-socket-io");
    const std::shared_ptr<Shared> state = shared;
    std::vector<Reading> reading;
    std::vector<std::shared_ptr<Connection>> watched;
    SteadyClock::time_point listenPausedUntil{};
    std::vector<pollfd> entries;

    auto closeReading = [&](std::size_t index) {
        ::close(reading[index].fd);
        reading.erase(reading.begin() + static_cast<std::ptrdiff_t>(index));
        state->unserved.fetch_sub(1);
    };
    // Hands the request read on `reading[index]` to the workers.
    auto dispatch = [&](std::size_t index) {
        nlohmann::json message = UntrustedJSON::parse(reading[index].collected);
        if (!message.is_object()) {
            closeReading(index);
            return;
        }
        const int fd = reading[index].fd;
        reading.erase(reading.begin() + static_cast<std::ptrdiff_t>(index));
        // Said here, before the request waits for a worker: the client's bound on the
        // application taking its request must not run out behind busy workers or whatever
        // their handlers wait for. Nothing was written on the connection yet, so the line goes
        // out whole without waiting; a client gone meanwhile still has its request handled.
        const bool heldSaid = holds && holds(message);
        if (heldSaid) {
            const std::string held = std::string(kHeldLine) + "\n";
            (void)!::send(fd, held.data(), held.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        auto request = std::make_shared<OwnedFD>(fd);
        std::function<void()> task = [request, message = std::move(message), heldSaid, handler = handler,
                                      weakState = std::weak_ptr<Shared>(state)] {
            auto owner = weakState.lock();
            if (!owner) return;
            serveRequest(request->release(), message, heldSaid, *handler, *owner);
            owner->unserved.fetch_sub(1);
            wake(owner->wakeFD);  // the listener may have rested at the limit
        };
        {
            std::lock_guard guard(state->lock);
            state->tasks.push_back(std::move(task));
        }
        state->ready.notify_one();
    };

    for (;;) {
        {
            std::lock_guard guard(state->lock);
            if (state->stopping) break;
            for (auto& connection : state->toWatch) watched.push_back(std::move(connection));
            state->toWatch.clear();
        }
        const SteadyClock::time_point now = SteadyClock::now();
        entries.clear();
        entries.push_back({state->wakeFD, POLLIN, 0});
        const bool listening = state->unserved.load() < kMaxUnservedConnections && now >= listenPausedUntil;
        entries.push_back({listening ? listenDescriptor : -1, POLLIN, 0});
        SteadyClock::time_point wakeAt = SteadyClock::time_point::max();
        if (!listening && now < listenPausedUntil) wakeAt = listenPausedUntil;
        for (const Reading& r : reading) {
            entries.push_back({r.fd, POLLIN, 0});
            wakeAt = std::min(wakeAt, r.deadline);
        }
        for (const auto& connection : watched) entries.push_back({connection->descriptor(), POLLIN, 0});
        int timeoutMs = -1;
        if (wakeAt != SteadyClock::time_point::max()) {
            timeoutMs = static_cast<int>(std::clamp<long long>(
                std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count(), 0, 60'000));
        }
        const int polled = ::poll(entries.data(), entries.size(), timeoutMs);
        if (polled < 0) {
            if (errno == EINTR) continue;
            logLine(fmt::format("에이전트 소켓: 연결 대기 실패, 수신 중단: {}", std::strerror(errno)));
            break;
        }
        if (entries[0].revents != 0) {
            std::uint64_t count = 0;
            (void)!::read(state->wakeFD, &count, sizeof count);
        }

        // Held replies: whether each one's client is still there. Walked backwards so the
        // entries line up with the vectors while they shrink.
        const std::size_t watchBase = 2 + reading.size();
        for (std::size_t i = watched.size(); i-- > 0;) {
            const short revents = entries[watchBase + i].revents;
            if (revents == 0) continue;
            std::shared_ptr<AgentSocketHangup> gone;
            if (!watched[i]->watchEvent(revents, gone)) continue;
            watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i));
            if (!gone) continue;
            // The action reaches into the bridge: it runs on a worker, not on this thread.
            {
                std::lock_guard guard(state->lock);
                state->tasks.push_back([gone] {
                    if (auto action = gone->takeAction()) action();
                });
            }
            state->ready.notify_one();
        }

        // Requests being read.
        const SteadyClock::time_point afterPoll = SteadyClock::now();
        for (std::size_t i = reading.size(); i-- > 0;) {
            if (entries[2 + i].revents == 0) {
                if (afterPoll >= reading[i].deadline) closeReading(i);  // trickled or silent: no reply
                continue;
            }
            char chunk[AgentSocketIO::kReadChunkBytes];
            const ssize_t count = ::recv(reading[i].fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            std::string& collected = reading[i].collected;
            if (count <= 0) {
                // The client ended its side: what came is the request, as a line without its
                // line feed.
                if (collected.empty() || collected.size() > AgentSocketIO::kMaxLineBytes) {
                    closeReading(i);
                } else {
                    dispatch(i);
                }
                continue;
            }
            const std::string_view bytes(chunk, static_cast<std::size_t>(count));
            const std::size_t newline = bytes.find('\n');
            collected.append(bytes.substr(0, newline));
            // A line longer than the limit is no line: cut short it could still parse (an
            // object followed by blanks), so it is refused whole. What follows the first line
            // feed is dropped.
            if (collected.size() > AgentSocketIO::kMaxLineBytes) {
                closeReading(i);
            } else if (newline != std::string_view::npos) {
                dispatch(i);
            } else if (afterPoll >= reading[i].deadline) {
                closeReading(i);
            }
        }

        // New connections, as many as wait and the limit allows.
        if (entries[1].revents == 0) continue;
        while (state->unserved.load() < kMaxUnservedConnections) {
            const int fd = ::accept4(listenDescriptor, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                if (error == EINTR || error == ECONNABORTED) continue;
                if (error == EAGAIN || error == EWOULDBLOCK) break;
                if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                    listenPausedUntil = SteadyClock::now() + kAcceptBackoff;
                    break;
                }
                logLine(fmt::format("에이전트 소켓: 연결 수락 실패, 수신 중단: {}", std::strerror(error)));
                listenPausedUntil = SteadyClock::time_point::max();
                break;
            }
            long peerUID = -1;
            if (!AgentSocketIO::isPeerSameUser(fd, &peerUID)) {
                logLine(fmt::format("에이전트 소켓: 다른 사용자의 연결 거부 (uid {})", peerUID));
                ::close(fd);
                continue;
            }
            AgentSocketIO::setTimeout(fd, kReplySendTimeoutSec, SO_SNDTIMEO);
            const auto readFor = std::chrono::duration_cast<SteadyClock::duration>(
                std::chrono::duration<double>(kRequestReadTimeoutSec));
            reading.push_back(Reading{fd, {}, SteadyClock::now() + readFor});
            state->unserved.fetch_add(1);
        }
    }
    for (const Reading& r : reading) ::close(r.fd);
    state->unserved.fetch_sub(reading.size());
    for (const auto& connection : watched) connection->unwatch();
}

}  // namespace qor
