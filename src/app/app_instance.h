#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace qor {

class AgentSocketServer;

/// Keeps one menu-bar application per configuration folder. Every start first takes
/// "app.start.lock" (starts pass one at a time), then tries "app.lock": the process that holds
/// it is the running instance and listens on "app.sock" before it lets the next start through;
/// any later start finds the lock taken and asks the running one, over that socket, to show
/// itself. The kernel drops both locks when their process ends, so an instance that died
/// (leaving its socket file behind) never blocks the next start, and of two starts at once
/// exactly one becomes the running instance.
/// Queue: main (made before the application's loop; `onShow` runs on the main queue). The
/// socket's requests arrive on its own threads and only post to the main queue.
class AppInstance final {
public:
    enum class Role { running, second };

    /// How long a start waits for another start that holds "app.start.lock".
    static constexpr double kStartLockWaitSec = 10.0;

    /// Claims the folder (made 0700 when missing). nullptr when the folder is not ours or the
    /// lock files cannot be opened (one log line): the application then starts without the
    /// guard. A start lock still held after `startLockWaitSec` is passed by with one log line.
    static std::unique_ptr<AppInstance> claim(const std::filesystem::path& folder,
                                              double startLockWaitSec = kStartLockWaitSec);

    /// Releases the lock and stops listening.
    ~AppInstance();
    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;

    Role role() const { return instanceRole; }
    const std::filesystem::path& socketPath() const { return path; }

    /// The second start's message to the running instance; false (with one log line) when it
    /// did not answer within `timeoutSec`.
    [[nodiscard]] bool askRunningInstanceToShow(double timeoutSec) const;

    /// The running instance's reaction to a later start, run on the main queue; a request that
    /// came before it was set runs it as soon as it is. Empty: requests wait.
    void setOnShow(std::function<void()> onShow);

    static constexpr const char* kShowOp = "show";

private:
    AppInstance(Role role, std::filesystem::path socketPath, int lockFD);
    /// On the main queue: runs `onShow`, or keeps the request for when it is set.
    void showRequested();

    Role instanceRole;
    std::filesystem::path path;
    int lockDescriptor = -1;  // "app.lock", held for the process's life by the running instance
    std::unique_ptr<AgentSocketServer> server;

    std::mutex lock;
    std::function<void()> onShowRequest;  // guarded by lock
    bool showPending = false;             // guarded by lock
    std::shared_ptr<void> lifetime;       // posted requests hold it weakly
};

}  // namespace qor
