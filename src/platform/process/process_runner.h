#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// One external program to run: an executable path and its argument vector (never a shell
/// string), optional standard input, a time-out and extra environment.
struct ProcessRequest {
    std::string executable;              // absolute path, or a name looked up on PATH
    std::vector<std::string> arguments;  // without argv[0]
    std::optional<std::string> standardInput;
    double timeoutSec = 30.0;            // <= 0: no time-out
    std::map<std::string, std::string> environment;  // added to / replacing the inherited one
    std::string workingDirectory;        // empty: inherit
};

struct ProcessResult {
    bool launched = false;   // false: the executable is missing or could not start
    bool timedOut = false;   // the process group was ended after the time-out
    int exitStatus = -1;     // exit code; -1 when killed by a signal or not launched
    int signal = 0;          // terminating signal, 0 if none
    std::string standardOutput;
    std::string standardError;
    std::string error;       // why it did not launch

    bool succeeded() const { return launched && !timedOut && exitStatus == 0; }
};

/// Runs external programs. Production runs them with fork/exec in a process group of their own,
/// drains stdout and stderr concurrently (so a full pipe never deadlocks) and ends the whole
/// group on time-out. Tests install a recording runner through `install`.
/// Queue: any; `run` blocks the caller until the program ends, so never call it on the main
/// queue or the audio I/O queue.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    /// Never throws; a missing program gives `launched == false` and one log line.
    virtual ProcessResult run(const ProcessRequest& request) = 0;
    /// Starts a program that outlives the call (a settings panel, an application), detached
    /// from our process group with standard streams on /dev/null; `timeoutSec` and
    /// `standardInput` do not apply. Answers whether it started (the executable was found and
    /// exec succeeded); never waits for it to end. The default refuses, so a recording runner
    /// that does not take part starts nothing.
    virtual bool spawnDetached(const ProcessRequest& request);

    /// The runner in use (the real one unless a test installed another).
    static ProcessRunner& shared();
    /// Installs `runner` (not owned). nullptr restores the real runner.
    static void install(ProcessRunner* runner);
};

/// The fork/exec runner.
/// Queue: any; holds no state, and each `run` blocks its caller until the program ends.
class PosixProcessRunner final : public ProcessRunner {
public:
    ProcessResult run(const ProcessRequest& request) override;
    bool spawnDetached(const ProcessRequest& request) override;
};

/// Finds `name` on PATH (or returns it when it contains a "/" and exists); empty when absent.
std::string findExecutable(const std::string& name);

}  // namespace qor::platform
