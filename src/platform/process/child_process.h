#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// A long-running child program that we talk to over its standard input and output (standard
/// error goes to the null device). It runs in a process group of its own so that `terminate`
/// ends everything it started.
/// Queue: any. `write` and `terminate` may be called from any thread; `read` from one reader
/// thread only.
class ChildProcess final {
public:
    struct Options {
        std::string executable;  // absolute path
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;  // replaces the inherited values it names
        std::string workingDirectory;                    // empty: inherit
    };

    /// nullptr (with the reason in `error`) when it cannot start.
    static std::unique_ptr<ChildProcess> start(const Options& options, std::string& error);
    /// Ends the group if it still runs and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Writes every byte to the child's standard input; false once the child stopped reading.
    [[nodiscard]] bool write(const std::string& bytes);
    /// Blocks until the child writes something; appends it to `into` and returns the byte count,
    /// 0 at the end of its output (it exited or closed it).
    std::size_t read(std::string& into);
    /// Sends SIGTERM to the child's group (once; later calls do nothing).
    void terminate();
    /// Reaps the child; its exit status, or -1 when a signal ended it.
    int wait();

private:
    ChildProcess(int pid, int inFd, int outFd);
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace qor::platform
