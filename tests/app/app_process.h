#pragma once

#include "support/test_paths.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace qor::testing {

// Generous: two Qt applications start on a machine that may be busy.
constexpr double kEventDeadlineSec = 60.0;
constexpr int kLookIntervalMs = 50;

/// One real `velmora-qor` application process in the test's HOME: offscreen Qt, no display, no
/// sound server, no session bus, no model hub (the model cache offline), its own log file.
/// Killed at the end if still running.
class AppProcess final {
public:
    /// `environment` changes the child's environment after the defaults above: a value sets
    /// the variable, nullopt removes it. Standard error goes to `stderrPath` when one is given.
    AppProcess(const std::filesystem::path& home, const std::string& name, std::vector<std::string> arguments = {},
               const std::map<std::string, std::optional<std::string>>& environment = {},
               const std::filesystem::path& stderrPath = {})
        : log(home / (name + ".log")) {
        std::map<std::string, std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const char* equals = std::strchr(*entry, '=');
            if (equals) env[std::string(static_cast<const char*>(*entry), equals)] = equals + 1;
        }
        env.erase("DISPLAY");
        env.erase("WAYLAND_DISPLAY");
        env["HOME"] = home.string();
        env["QT_QPA_PLATFORM"] = "offscreen";
        env["VELMORA_LOG_PATH"] = log.string();
        env["VELMORA_AGENT_SOCK"] = (home / "agent.sock").string();
        env["PULSE_SERVER"] = "unix:/nonexistent/qor/native";
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/qor/bus";
        // The on-device engine of a first start would fetch its model from the real hub: the
        // model cache is the test HOME's, and only a test that serves a hub names one.
        env.erase("HF_HOME");
        env.erase("HF_HUB_CACHE");
        env.erase("HF_ENDPOINT");
        env["HF_HUB_OFFLINE"] = "1";
        for (const auto& [key, value] : environment) {
            if (value) env[key] = *value;
            else env.erase(key);
        }
        std::vector<std::string> envStrings;
        for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        arguments.insert(arguments.begin(), testing::appExecutable());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Its log file holds what the test reads; its console output is not wanted here.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.empty() ? "/dev/null" : stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "posix_spawn failed";
            pid = -1;
            return;
        }
        pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    }
    ~AppProcess() { kill(); }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    /// The exit status once the process has ended; nullopt while it runs (or was killed).
    std::optional<int> exitStatus() {
        reap(0);
        return status;
    }
    bool isRunning() {
        reap(0);
        return pid > 0;
    }
    /// Waits up to `timeoutMs` for the process to end (on its process handle).
    void reap(int timeoutMs) {
        if (pid <= 0) return;
        if (pidfd >= 0 && timeoutMs > 0) {
            pollfd entry{pidfd, POLLIN, 0};
            (void)::poll(&entry, 1, timeoutMs);
        }
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) != pid) return;
        status = WIFEXITED(raw) ? std::optional<int>(WEXITSTATUS(raw)) : std::nullopt;
        release();
    }
    /// Sends `signal` (SIGTERM: the user's or the session's request to quit).
    void signal(int number) {
        // Through its handle: once reaped, its id may be another process's.
        if (pid <= 0) return;
        if (pidfd >= 0) (void)::syscall(SYS_pidfd_send_signal, pidfd, number, nullptr, 0);
        else ::kill(pid, number);  // not reaped yet: still ours
    }
    void kill() {
        if (pid <= 0) return;
        signal(SIGKILL);
        ::waitpid(pid, nullptr, 0);
        release();
    }
    std::string logText() const { return testing::readText(log); }
    pid_t processId() const { return pid; }

private:
    void release() {
        pid = -1;
        if (pidfd >= 0) ::close(pidfd);
        pidfd = -1;
    }

    std::filesystem::path log;
    pid_t pid = -1;
    int pidfd = -1;
    std::optional<int> status;
};

/// Looks at `done` until it holds or the deadline passes, resting on `process`'s handle (so
/// its end is seen at once) between looks.
inline bool waitFor(const std::function<bool()>& done, AppProcess* process = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEventDeadlineSec);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        if (process) process->reap(kLookIntervalMs);
        else ::poll(nullptr, 0, kLookIntervalMs);
    }
    return done();
}

}  // namespace qor::testing
