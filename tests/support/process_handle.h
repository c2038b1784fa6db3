#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// One process, held by a pidfd: signals sent through it reach that process or none, never
/// another that got its id once it was reaped (ids come round), and never every process, as
/// kill(-1, …) does with the -1 a reaped child's id is often reset to.
/// Queue: any one thread.
class ProcessHandle final {
public:
    /// `pid` must be a child of this process not yet reaped, or a process whose parent is
    /// `parent` (checked once the handle is open, so a recycled id is refused); an invalid
    /// handle otherwise.
    explicit ProcessHandle(pid_t pid, pid_t parent = 0);
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool valid() const { return fd >= 0; }
    pid_t pid() const { return id; }
    /// Sends `number` to the process; false when it has ended or the handle is invalid.
    bool signal(int number) const;
    /// SIGSTOP, then waits (bounded) until the process stands stopped.
    bool stop() const;
    /// SIGCONT.
    bool resume() const;
    /// Whether it stands stopped now (job-control stop, state T).
    bool stopped() const;

private:
    pid_t id = -1;
    int fd = -1;
};

/// A process as /proc tells it now.
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = 0;    // 'T' stopped, 'Z' a zombie …
    std::string name;  // the command name, which a zombie keeps
};
/// Process `pid`; nothing when it is not there.
std::optional<ProcessEntry> processEntry(pid_t pid);
/// Every process there is now.
std::vector<ProcessEntry> processEntries();

}  // namespace qor::testing
