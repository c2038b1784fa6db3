#include "support/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace qor::testing {

std::optional<ProcessEntry> processEntry(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid pgrp …; the command name may hold blanks, so read after its ')'.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    std::istringstream rest(line.substr(close + 1));
    ProcessEntry entry;
    long parent = 0, group = 0;
    rest >> entry.state >> parent >> group;
    entry.pid = pid;
    entry.parent = static_cast<pid_t>(parent);
    entry.group = static_cast<pid_t>(group);
    entry.name = line.substr(open + 1, close - open - 1);
    return entry;
}

std::vector<ProcessEntry> processEntries() {
    std::vector<ProcessEntry> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::optional<ProcessEntry> process = processEntry(static_cast<pid_t>(std::stol(name))))
            out.push_back(std::move(*process));
    }
    return out;
}

ProcessHandle::ProcessHandle(pid_t pid, pid_t parent) {
    if (pid <= 0) return;
    const int opened = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (opened < 0) return;
    // Open now, the handle names whatever process had the id at the open: it is the one meant
    // only if it still has the parent it should.
    const pid_t expected = parent > 0 ? parent : ::getpid();
    const std::optional<ProcessEntry> now = processEntry(pid);
    if (!now || now->parent != expected) {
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
    const std::optional<ProcessEntry> now = processEntry(id);
    return signal(0) && now && now->state == 'T';
}

}  // namespace qor::testing
