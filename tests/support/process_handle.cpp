#include "support/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace qor::testing {

namespace {

/// State letter and parent of `pid` from /proc; 0 and 0 when it is not there.
std::pair<char, pid_t> statOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid …; the command name may hold blanks, so read after its ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return {0, 0};
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    return {state, static_cast<pid_t>(parent)};
}

}  // namespace

ProcessHandle::ProcessHandle(pid_t pid, pid_t parent) {
    if (pid <= 0) return;
    const int opened = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (opened < 0) return;
    // Open now, the handle names whatever process had the id at the open: it is the one meant
    // only if it still has the parent it should.
    const pid_t expected = parent > 0 ? parent : ::getpid();
    if (statOf(pid).second != expected) {
        ::close(opened);
        return;
    }
    id = pid;
    fd = opened;
}

ProcessHandle::~ProcessHandle() {
    if (fd >= 0) ::close(fd);
}

bool ProcessHandle::signal(int number) const {
    return fd >= 0 && ::syscall(SYS_pidfd_send_signal, fd, number, nullptr, 0) == 0;
}

bool ProcessHandle::stop() const {
    if (!signal(SIGSTOP)) return false;
    for (int look = 0; look < 6000; ++look) {
        if (stopped()) return true;
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 10);
    }
    return false;
}

bool ProcessHandle::resume() const { return signal(SIGCONT); }

bool ProcessHandle::stopped() const {
    // The id stays this process's while the handle is open and the process has not been
    // reaped; a signal of 0 tells that it has not.
    return signal(0) && statOf(id).first == 'T';
}

}  // namespace qor::testing
