#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace qor::testing {

/// A real program of another application on the test display (xterm, lxterminal …), started
/// from an argument vector with extra environment ("NAME=value") and stopped by its process id
/// at the end (SIGTERM, then SIGKILL when it lingers).
class X11RealClient final {
public:
    X11RealClient(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {});
    ~X11RealClient();
    X11RealClient(const X11RealClient&) = delete;
    X11RealClient& operator=(const X11RealClient&) = delete;

    bool running() const { return processId > 0; }
    pid_t pid() const { return processId; }
    /// Whether the process has ended (reaped here).
    bool exited();
    /// Waits up to `timeoutSec` for a mapped top-level window of this process (by _NET_WM_PID);
    /// 0 when none came.
    unsigned long waitForWindow(const std::string& display, double timeoutSec);

private:
    pid_t processId = -1;
    bool reaped = false;
};

/// Plays the window manager's part of an activation for a real client: `window` becomes
/// _NET_ACTIVE_WINDOW and the _NET_CLIENT_LIST, and gets the input focus.
void focusClientWindow(const std::string& display, unsigned long window);

/// Waits up to `timeoutSec` of real time for `path` to be there and hold exactly `expected`
/// (empty: a note written empty), calling `step` between looks (to move a test clock on); false
/// with the file's last content in `last`.
bool waitForFileText(const std::string& path, const std::string& expected, double timeoutSec,
                     const std::function<void()>& step, std::string* last = nullptr);

}  // namespace qor::testing
