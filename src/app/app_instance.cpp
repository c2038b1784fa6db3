#include "app/app_instance.h"

#include "agent/agent_socket_client.h"
#include "agent/agent_socket_server.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace qor {

namespace {

/// Opens (creating, mode 0600) a lock file of our own; -1 with one log line.
int openLockFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        logLine(fmt::format("인스턴스 잠금 파일을 열 수 없음({}): {}", file.string(), std::strerror(errno)));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        logLine("인스턴스 잠금 파일이 내 일반 파일이 아님: " + file.string());
        ::close(fd);
        return -1;
    }
    return fd;
}

/// flock, retried when a signal interrupts it.
int lockFile(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

/// Takes the start lock, waiting at most `waitSec` for a start that holds it: true when taken.
/// A process that stopped while it held the lock (suspended, hung) must not block every later
/// start for good. Retried on a short poll: nothing announces a released flock, and no queue
/// runs yet this early in a start.
bool lockWithin(int fd, double waitSec) {
    constexpr int kRetryMs = 50;
    const int tries = std::max(1, static_cast<int>(std::ceil(waitSec * 1000.0 / kRetryMs)));
    for (int attempt = 0;; ++attempt) {
        if (lockFile(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK || attempt + 1 >= tries) return false;
        (void)::poll(nullptr, 0, kRetryMs);
    }
}

}  // namespace

std::unique_ptr<AppInstance> AppInstance::claim(const std::filesystem::path& folder, double startLockWaitSec) {
    // Locks in another user's folder are theirs to hold or leave empty: no guard then (the
    // folder check has said why).
    if (!ConfigFolder::isUsable(folder)) return nullptr;
    const int startFD = openLockFile(folder / "app.start.lock");
    if (startFD < 0) return nullptr;
    // Held only while a start decides and, for the winner, until its socket listens. A start
    // that keeps it past the wait has stopped: this one decides without it, by "app.lock" alone.
    const bool startLocked = lockWithin(startFD, startLockWaitSec);
    if (!startLocked) {
        const int cause = errno;
        ::close(startFD);
        if (cause != EWOULDBLOCK) {
            logLine(fmt::format("인스턴스 시작 잠금 실패: {}", std::strerror(cause)));
            return nullptr;
        }
        logLine(fmt::format("인스턴스 시작 잠금을 {}초 안에 얻지 못함 — 잠금 없이 시작: {}", startLockWaitSec,
                            (folder / "app.start.lock").string()));
    }
    std::unique_ptr<AppInstance> instance;
    const int lockFD = openLockFile(folder / "app.lock");
    if (lockFD >= 0) {
        if (lockFile(lockFD, LOCK_EX | LOCK_NB) == 0) {
            instance.reset(new AppInstance(Role::running, folder / "app.sock", lockFD));
        } else if (errno == EWOULDBLOCK) {
            ::close(lockFD);
            instance.reset(new AppInstance(Role::second, folder / "app.sock", -1));
        } else {
            logLine(fmt::format("인스턴스 잠금 실패: {}", std::strerror(errno)));
            ::close(lockFD);
        }
    }
    if (instance && instance->role() == Role::running) {
        std::weak_ptr<void> alive = instance->lifetime;
        AppInstance* self = instance.get();
        instance->server = std::make_unique<AgentSocketServer>(
            instance->path.string(), [alive, self](const AgentSocketRequest& request, AgentSocketReply reply) {
                const auto op = request.message.find("op");
                const bool show = op != request.message.end() && op->is_string() && *op == kShowOp;
                reply(nlohmann::json{{"ok", show}});
                if (!show) return;
                platform::DispatchQueue::main().async([alive, self] {
                    if (alive.lock()) self->showRequested();
                });
            });
        // A socket file left by an instance that died is replaced: nobody answers on it.
        if (!instance->server->start()) {
            logLine("인스턴스 소켓을 열 수 없음 — 다음 실행이 이 인스턴스를 부를 수 없음: " + instance->path.string());
            instance->server.reset();
        }
    }
    if (startLocked) {
        (void)lockFile(startFD, LOCK_UN);
        ::close(startFD);
    }
    return instance;
}

AppInstance::AppInstance(Role role, std::filesystem::path socketPath, int lockFD)
    : instanceRole(role), path(std::move(socketPath)), lockDescriptor(lockFD), lifetime(std::make_shared<int>(0)) {}

AppInstance::~AppInstance() {
    lifetime.reset();
    if (server) server->stop();
    server.reset();
    if (lockDescriptor >= 0) ::close(lockDescriptor);  // releases the lock
}

bool AppInstance::askRunningInstanceToShow(double timeoutSec) const {
    const auto answer = AgentSocketClient::request(nlohmann::json{{"op", kShowOp}}, path.string(), timeoutSec);
    if (answer && answer->value("ok", false)) return true;
    logLine("실행 중인 인스턴스가 응답하지 않음: " + path.string());
    return false;
}

void AppInstance::setOnShow(std::function<void()> onShow) {
    bool runNow = false;
    {
        std::lock_guard guard(lock);
        onShowRequest = std::move(onShow);
        runNow = showPending && onShowRequest;
        if (runNow) showPending = false;
    }
    if (runNow) showRequested();
}

void AppInstance::showRequested() {
    std::function<void()> show;
    {
        std::lock_guard guard(lock);
        show = onShowRequest;
        if (!show) showPending = true;
    }
    if (!show) return;
    logLine("다시 실행됨 → 이미 실행 중인 이 인스턴스가 창을 보임");
    show();
}

}  // namespace qor
