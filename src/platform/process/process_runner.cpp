/*
 * Runs external programs, either to completion with their output collected or detached from this
 * process. Both ways resolve the name with findExecutable, build the exec vectors before forking,
 * and learn through a close-on-exec pipe whether exec worked. run() then feeds input and drains
 * both outputs in one poll loop, bounded by an optional time-out, and reaps the program.
 * spawnDetached() forks twice and returns once the program has started or failed. Callers reach a
 * runner through shared(), which prefers an installed one.
 */
#include "platform/process/process_runner.h"

#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace qor::platform {

namespace {

std::atomic<ProcessRunner*> installedRunner{nullptr};

// The regular-file test matters because access with X_OK also succeeds for a folder that may be
// searched.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Resetting the caller's variable to -1 makes a second close harmless and tells the poll loop in
// run() that this stream is finished.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view item(*entry);
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        merged[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
    }
    // Applied last, so a requested value replaces the inherited one of the same name, while all
    // other inherited values stay.
    for (const auto& [key, value] : extra) merged[key] = value;
    std::vector<std::string> result;
    result.reserve(merged.size());
    for (const auto& [key, value] : merged) result.push_back(key + "=" + value);
    return result;
}

/// The argument and environment vectors of one exec, built before fork (the child may only make
/// async-signal-safe calls).
struct ExecVectors {
    explicit ExecVectors(const ProcessRequest& request) {
        // argv[0] keeps the name as the caller wrote it; the resolved path goes to execve
        // separately.
        argvStorage.push_back(request.executable);
        argvStorage.insert(argvStorage.end(), request.arguments.begin(), request.arguments.end());
        // Pointers are taken only after the storage is complete, since growing the vector could
        // move the strings. For the same reason an ExecVectors must not be copied or its storage
        // changed before exec.
        for (auto& a : argvStorage) argv.push_back(a.data());
        argv.push_back(nullptr);
        envStorage = mergedEnvironment(request.environment);
        for (auto& e : envStorage) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    std::vector<std::string> argvStorage;
    std::vector<std::string> envStorage;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

/// In a forked child: enters the working folder and executes; on failure writes errno to
/// `reportFd` (a close-on-exec pipe the parent reads) and exits 127. Async-signal-safe calls only.
[[noreturn]] void execChild(const std::string& executable, const ExecVectors& exec, const std::string& workingDirectory,
                            int reportFd) {
    // An empty folder means the inherited one. execve returns only on failure, so the code below
    // is reached with the errno of whichever call failed.
    if (workingDirectory.empty() || ::chdir(workingDirectory.c_str()) == 0) {
        ::execve(executable.c_str(), exec.argv.data(), exec.envp.data());
    }
    const int code = errno;
    [[maybe_unused]] auto n = ::write(reportFd, &code, sizeof code);
    ::_exit(127);
}

/// Blocks SIGPIPE on the calling thread for its lifetime, so writing the standard input of a
/// program that has already exited gives EPIPE instead of ending our process. A SIGPIPE that
/// such a write raises is taken off the thread before the old mask comes back.
class ScopedSigpipeBlock final {
public:
    ScopedSigpipeBlock() {
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        // A SIGPIPE already pending belongs to the caller, so the destructor must know of it and
        // leave it in place.
        wasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    }
    ~ScopedSigpipeBlock() {
        if (!wasPending) {
            // A zero time-out takes what is pending and returns without waiting when there is
            // nothing.
            const timespec zero{0, 0};
            while (::sigtimedwait(&pipeOnly, nullptr, &zero) == SIGPIPE) {}
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ScopedSigpipeBlock(const ScopedSigpipeBlock&) = delete;
    ScopedSigpipeBlock& operator=(const ScopedSigpipeBlock&) = delete;

    /// The mask the child must get back before it runs the program.
    const sigset_t& callerMask() const { return previous; }

private:
    sigset_t pipeOnly;
    sigset_t previous;
    bool wasPending = false;
};

/// Waits for `pid` to end, at most until `deadline` when `bounded`; true when it ended (with
/// its status in `status`), false when the deadline passed first.
bool waitForExit(pid_t pid, bool bounded, std::chrono::steady_clock::time_point deadline, int& status) {
    if (!bounded) {
        // Without a bound the wait blocks until the program ends and is retried when a signal
        // interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return true;
    }
#ifdef SYS_pidfd_open
    // Called by number, so no C library wrapper is needed. A kernel without the call gives -1,
    // which selects the short polling below.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    const int pidfd = -1;
#endif
    for (;;) {
        // WNOHANG returns 0 while the program runs. Asking before looking at the clock means a
        // program that ended just before the deadline still counts as ended. An error other than
        // EINTR also ends the wait, with status left as it was.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            if (pidfd >= 0) ::close(pidfd);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        // The child is not reaped on this path, so the caller can still signal its pid and must
        // wait for it afterwards.
        if (left <= 0) {
            if (pidfd >= 0) ::close(pidfd);
            return false;
        }
        // The pidfd becomes readable when the process ends; without one, look again shortly.
        const int waitMs = pidfd >= 0 ? static_cast<int>(std::min<long long>(left, 1000))
                                      : static_cast<int>(std::min<long long>(left, 10));
        // With 2500 ms left and a pidfd, the waits are at most 1000, 1000 and 500 ms, and the end
        // of the program cuts them short. Without one, poll gets no descriptors and merely sleeps
        // up to 10 ms.
        pollfd fd{pidfd, POLLIN, 0};
        ::poll(pidfd >= 0 ? &fd : nullptr, pidfd >= 0 ? 1 : 0, waitMs);
    }
}

}  // namespace

ProcessRunner& ProcessRunner::shared() {
    // The installed runner is looked up on each call, so install() takes effect at the next
    // shared(), and nullptr brings back the real one. References obtained earlier keep naming the
    // old runner.
    if (ProcessRunner* runner = installedRunner.load()) return *runner;
    static PosixProcessRunner* const real = new PosixProcessRunner();
    return *real;
}

void ProcessRunner::install(ProcessRunner* runner) { installedRunner.store(runner); }

// The answer of a runner that does not override this method: it logs the refusal and starts
// nothing.
bool ProcessRunner::spawnDetached(const ProcessRequest& request) {
    log("외부 프로그램 실행 실패: " + request.executable + " (this runner starts no detached programs)");
    return false;
}

std::string findExecutable(const std::string& name) {
    if (name.empty()) return {};
    // A name with a slash is taken as a path and PATH is not searched.
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    // The built-in list serves only when PATH is unset; a PATH that is set but empty finds
    // nothing.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        // For "git" in "/opt/bin::/usr/bin" this tries /opt/bin/git, skips the empty entry, then
        // tries /usr/bin/git. The last entry has no colon, so the view becomes empty and the loop
        // ends.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) continue;
        std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// Failures before the program runs leave launched false and put the reason in error. Once it is
// launched, the outcome is in exitStatus, signal and timedOut.
ProcessResult PosixProcessRunner::run(const ProcessRequest& request) {
    ProcessResult result;
    const std::string executable = findExecutable(request.executable);
    if (executable.empty()) {
        result.error = "not found";
        log("외부 프로그램 없음: " + request.executable);
        return result;
    }

    // The -1 values let the error paths close all four pairs, including those that were not
    // opened.
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, execPipe[2] = {-1, -1};
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 ||
        ::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(execPipe, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        for (int* p : {inPipe, outPipe, errPipe, execPipe}) { closeFd(p[0]); closeFd(p[1]); }
        log("외부 프로그램 실행 실패: " + executable + " (" + result.error + ")");
        return result;
    }

    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    ExecVectors exec(request);

    // Made before the fork and kept until run() returns, so it covers each write to the program's
    // input. A blocked mask survives fork and exec, which is why the child puts the caller's mask
    // back.
    const ScopedSigpipeBlock sigpipeBlock;
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = std::string("fork: ") + std::strerror(errno);
        for (int* p : {inPipe, outPipe, errPipe, execPipe}) { closeFd(p[0]); closeFd(p[1]); }
        log("외부 프로그램 실행 실패: " + executable + " (" + result.error + ")");
        return result;
    }
    // The child leads a new process group, so a later kill of -pid also reaches the programs it
    // started that stayed in the group. The dup2 copies lose close-on-exec and so outlive the
    // exec.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(inPipe[0], STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &sigpipeBlock.callerMask(), nullptr);
        execChild(executable, exec, request.workingDirectory, execPipe[1]);
    }
    ::setpgid(pid, pid);  // also from the parent, so the group exists before any kill
    // With the program's ends still open here, its outputs would not reach their end, and writing
    // to a program that had quit would not give EPIPE.
    closeFd(inPipe[0]);
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    closeFd(execPipe[1]);

    int execError = 0;
    // A whole int is the errno of a failed chdir or execve. A successful exec closes the pipe and
    // the read returns 0.
    if (::read(execPipe[0], &execError, sizeof execError) == static_cast<ssize_t>(sizeof execError)) {
        closeFd(execPipe[0]);
        closeFd(inPipe[1]);
        closeFd(outPipe[0]);
        closeFd(errPipe[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.error = std::strerror(execError);
        log("외부 프로그램 실행 실패: " + executable + " (" + result.error + ")");
        return result;
    }
    closeFd(execPipe[0]);
    result.launched = true;

    const std::string input = request.standardInput.value_or(std::string());
    std::size_t written = 0;
    // Without input the pipe is closed at once and the program reads an immediate end. With input
    // it becomes non-blocking: a large blocking write could stall while the program is itself
    // stuck writing output that nobody drains.
    if (!request.standardInput) closeFd(inPipe[1]);
    else ::fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                              std::chrono::duration<double>(request.timeoutSec));
    char buffer[16384];
    // The loop lasts until both outputs are closed; unsent input alone does not keep it going.
    while (outPipe[0] >= 0 || errPipe[0] >= 0) {
        pollfd fds[3];
        int count = 0;
        if (outPipe[0] >= 0) fds[count++] = {outPipe[0], POLLIN, 0};
        if (errPipe[0] >= 0) fds[count++] = {errPipe[0], POLLIN, 0};
        if (inPipe[1] >= 0) fds[count++] = {inPipe[1], POLLOUT, 0};
        // A time-out of zero or less means no limit, and poll then waits until a descriptor is
        // ready.
        int waitMs = -1;
        if (request.timeoutSec > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
            if (left <= 0) {
                result.timedOut = true;
                break;
            }
            // The cap keeps the value within int. With a 1.5 second time-out and a silent program,
            // the waits are about 1000 ms and then 500 ms, after which nothing is left and
            // timedOut is set.
            waitMs = static_cast<int>(std::min<long long>(left, 1000));
        }
        const int ready = ::poll(fds, static_cast<nfds_t>(count), waitMs);
        // After an interrupted poll, ready is -1, so the loop below is skipped and the deadline is
        // checked again.
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < count && ready > 0; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == inPipe[1]) {
                const ssize_t n = ::write(inPipe[1], input.data() + written, input.size() - written);
                // A partial write advances the offset, and the rest goes out when the pipe is
                // writable again. An input that is present but empty writes 0 bytes and closes the
                // pipe in the first round.
                if (n > 0) written += static_cast<std::size_t>(n);
                // A program that stopped reading gives EPIPE. The remaining input is given up, but
                // its output is still collected.
                if (n < 0 && errno != EAGAIN) written = input.size();
                if (written >= input.size()) closeFd(inPipe[1]);
                continue;
            }
            // A hang-up also sets revents, so data left in the pipe is read first and the 0 after
            // it closes the stream.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (fds[i].fd == outPipe[0] ? result.standardOutput : result.standardError).append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                if (fds[i].fd == outPipe[0]) closeFd(outPipe[0]);
                else closeFd(errPipe[0]);
            }
        }
    }
    // Closed before waiting, so that a program still reading its input sees the end instead of
    // holding up the wait.
    closeFd(inPipe[1]);
    closeFd(outPipe[0]);
    closeFd(errPipe[0]);

    // A program may close its output and go on running: the time-out still bounds the wait.
    int status = 0;
    const bool bounded = request.timeoutSec > 0;
    if (!result.timedOut && !waitForExit(pid, bounded, deadline, status)) result.timedOut = true;
    // A negative pid addresses the whole group. SIGKILL follows SIGTERM at once, so ignoring
    // SIGTERM does not delay the waitpid below. Output gathered up to now stays in the result.
    if (result.timedOut) {
        ::kill(-pid, SIGTERM);
        ::kill(-pid, SIGKILL);
        // fmt, not std::to_string: the seconds read "1.5" under every locale, never "1,500000".
        log(fmt::format("외부 프로그램 시간 초과: {} ({}초)", executable, request.timeoutSec));
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    // Exit code 3 gives exitStatus 3; a program ended by SIGKILL gives signal 9 and exitStatus -1.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.exitStatus = -1;
    }
    return result;
}

// True means that exec succeeded, not that the program went on to do its work. The standard input
// and time-out of the request are not used.
bool PosixProcessRunner::spawnDetached(const ProcessRequest& request) {
    const std::string executable = findExecutable(request.executable);
    if (executable.empty()) {
        log("외부 프로그램 없음: " + request.executable);
        return false;
    }
    int execPipe[2] = {-1, -1};
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        log("외부 프로그램 실행 실패: " + executable + " (pipe: " + std::strerror(errno) + ")");
        return false;
    }
    ExecVectors exec(request);

    // Two forks: the middle child exits at once, so the program is reparented to init and never
    // becomes a zombie of ours; setsid takes it out of our session and process group, so ending
    // the application does not end the panel the user opened.
    const pid_t middle = ::fork();
    if (middle < 0) {
        closeFd(execPipe[0]);
        closeFd(execPipe[1]);
        log("외부 프로그램 실행 실패: " + executable + " (fork: " + std::strerror(errno) + ")");
        return false;
    }
    if (middle == 0) {
        ::setsid();
        const pid_t child = ::fork();
        // The middle child's exit code carries the result of the second fork: 0 when it worked, 1
        // when it failed.
        if (child != 0) ::_exit(child < 0 ? 1 : 0);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::signal(SIGPIPE, SIG_DFL);
        // Signals blocked in the calling thread would stay blocked across exec, so the program
        // starts with an empty mask.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        execChild(executable, exec, request.workingDirectory, execPipe[1]);
    }
    // Must precede the read below, which would otherwise wait forever on our own write end.
    closeFd(execPipe[1]);
    int status = 0;
    // This wait is short, because the middle child exits right after its fork, and it reaps that
    // child.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) or carries the child's errno.
    int code = 0;
    ssize_t got = 0;
    do {
        got = ::read(execPipe[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    closeFd(execPipe[0]);
    // Both checks are needed: if the second fork fails, the pipe closes without a byte and only
    // the exit code shows it; if exec fails, the middle child still exits 0 and the pipe carries
    // the errno.
    const bool middleOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!middleOk || got > 0) {
        log("외부 프로그램 실행 실패: " + executable + " (" +
            (got > 0 ? std::string(std::strerror(code)) : std::string("fork")) + ")");
        return false;
    }
    return true;
}

}  // namespace qor::platform
