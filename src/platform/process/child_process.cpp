/*
 * Starts a child program with its standard input and output on pipes and manages it until it is
 * reaped. start() forks, then waits on a third pipe that tells whether exec succeeded, and hands
 * the surviving pipe ends to the new object. After that write() and read() move bytes, terminate()
 * signals the group, and wait() collects the exit status once and keeps it. The destructor runs
 * that same sequence, so it returns only after the child has ended.
 */
#include "platform/process/child_process.h"

#include "platform/files/file_system.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qor::platform {

// writeLock guards inFd, and waitLock guards the reaping and status. The two flags are atomic
// because terminate() uses them without taking either lock.
struct ChildProcess::State {
    pid_t pid = -1;
    int inFd = -1;
    int outFd = -1;
    std::mutex writeLock;
    std::atomic<bool> terminated{false};
    std::mutex waitLock;
    std::atomic<bool> reaped{false};
    int status = -1;
};

namespace {

void closePair(int p[2]) {
    for (int i = 0; i < 2; ++i) {
        if (p[i] >= 0) ::close(p[i]);
        p[i] = -1;
    }
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const Options& options, std::string& error) {
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, execPipe[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of the running program, while the dup2 copies on 0
    // and 1 survive. If one pipe2 fails, the later pairs still hold -1 and closePair passes over
    // them.
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(execPipe, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        closePair(inPipe);
        closePair(outPipe);
        closePair(execPipe);
        return nullptr;
    }
    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<std::string> argvStorage{options.executable};
    argvStorage.insert(argvStorage.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in argvStorage, so that vector must not change from here
    // on.
    for (auto& a : argvStorage) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::map<std::string, std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view item(*entry);
        const auto eq = item.find('=');
        // The first '=' splits the entry: "A=b=c" gives key "A" and value "b=c". Entries without
        // one are dropped.
        if (eq != std::string_view::npos) merged[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
    }
    for (const auto& [key, value] : options.environment) merged[key] = value;
    std::vector<std::string> envStorage;
    for (const auto& [key, value] : merged) envStorage.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        closePair(inPipe);
        closePair(outPipe);
        closePair(execPipe);
        if (devNull >= 0) ::close(devNull);
        return nullptr;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(inPipe[0], STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
            // errno is saved before write can change it. An int is far below PIPE_BUF, so the
            // parent gets it whole.
            const int code = errno;
            [[maybe_unused]] auto n = ::write(execPipe[1], &code, sizeof code);
            ::_exit(127);
        }
        ::execve(options.executable.c_str(), argv.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] auto n = ::write(execPipe[1], &code, sizeof code);
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    // The parent's copies of the child's ends must go. Holding execPipe[1] would make the read
    // below wait forever, and holding outPipe[1] would hide the end of the child's output.
    if (devNull >= 0) ::close(devNull);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(execPipe[1]);
    int code = 0;
    ssize_t n;
    do {
        n = ::read(execPipe[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    ::close(execPipe[0]);
    // No bytes means that exec closed the pipe and the program is running. A whole int is the
    // child's errno: a missing executable sends ENOENT, which becomes the error text, and the dead
    // child is reaped here.
    if (n == static_cast<ssize_t>(sizeof code)) {
        error = std::strerror(code);
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, inPipe[1], outPipe[0]));
}

ChildProcess::ChildProcess(int pid, int inFd, int outFd) : state(std::make_unique<State>()) {
    state->pid = pid;
    state->inFd = inFd;
    state->outFd = outFd;
}

ChildProcess::~ChildProcess() {
    // The signal goes first because a writer blocked on a full pipe holds writeLock; once the
    // child is gone its write fails and the lock comes free. Closing standard input before wait()
    // also lets a child that reads to the end finish.
    terminate();
    {
        std::lock_guard guard(state->writeLock);
        if (state->inFd >= 0) ::close(state->inFd);
        state->inFd = -1;
    }
    wait();
    if (state->outFd >= 0) ::close(state->outFd);
}

bool ChildProcess::write(const std::string& bytes) {
    std::lock_guard guard(state->writeLock);
    if (state->inFd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send() is not for pipes; a pipe write to a child that quit must give EPIPE, not a signal.
        sigset_t pipeOnly, previous;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
        const ssize_t n = ::write(state->inFd, bytes.data() + done, bytes.size() - done);
        // Saved at once, since sigtimedwait below sets errno itself.
        const int code = errno;
        // The failed write left a SIGPIPE pending on this thread. It is taken off here, or it
        // would strike when the old mask returns.
        if (n < 0 && code == EPIPE) {
            const timespec zero{0, 0};
            while (::sigtimedwait(&pipeOnly, nullptr, &zero) == SIGPIPE) {}
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (n < 0 && code == EINTR) continue;
        if (n <= 0) return false;
        // A pipe may take only part: if 65536 of 100000 bytes go in, the next round offers the
        // remaining 34464.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t ChildProcess::read(std::string& into) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(state->outFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read error is reported like the end of output.
        if (n <= 0) return 0;
        into.append(buffer, static_cast<std::size_t>(n));
        return static_cast<std::size_t>(n);
    }
}

void ChildProcess::terminate() {
    if (state->terminated.exchange(true)) return;
    // Not under waitLock: a reader may be blocked in wait() until this very signal ends the
    // child. Until it is reaped the group id cannot be reused, so the signal hits only ours.
    if (!state->reaped.load()) ::kill(-state->pid, SIGTERM);
}

int ChildProcess::wait() {
    // A second caller blocks here until the first has reaped the child, then gets the stored
    // status without another waitpid on a pid that may since belong to another process.
    std::lock_guard guard(state->waitLock);
    if (!state->reaped) {
        int status = 0;
        while (::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {}
        // An exit with code 3 gives 3; a child ended by SIGTERM gives -1.
        state->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        state->reaped.store(true);
    }
    return state->status;
}

}  // namespace qor::platform
