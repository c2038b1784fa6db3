#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qor::testing {

/// A server starved of time between a key's down and up, as a busy machine has it: a proxy of
/// a private X display that hands every request of its clients through unchanged, except that
/// a fake key-up (XTest) of the key that types `keysym` goes on only once the server's clock has passed that
/// key's down by `lateMs` and the server has waited for requests since (when it runs its
/// timers, the key's repeat among them). Clients connect to `displayName()`, a display number
/// of its own (an abstract socket).
/// Queue: any (guarded by lock); each connection is served on a thread of its own.
class X11LateKeyUp final {
public:
    X11LateKeyUp(const std::string& display, unsigned long keysym, unsigned lateMs);
    ~X11LateKeyUp();
    X11LateKeyUp(const X11LateKeyUp&) = delete;
    X11LateKeyUp& operator=(const X11LateKeyUp&) = delete;

    bool running() const { return listener >= 0; }
    const std::string& failure() const { return why; }
    const std::string& displayName() const { return name; }
    /// How many key-ups of the key were held back so far.
    int heldKeyUps() const { return held.load(); }

private:
    void accept();
    void serve(int client);
    /// Blocks until the server's clock has passed the key's last down by `lateMs`.
    void waitPastTheKeyDown();

    const std::string server;
    unsigned keycode = 0;
    const unsigned lateMs;
    std::string name;
    std::string why;
    int listener = -1;
    int xtestOpcode = -1;
    std::atomic<bool> stopping{false};
    std::atomic<int> held{0};
    std::mutex lock;  // the watcher connection
    struct Watcher;
    std::unique_ptr<Watcher> watcher;
    std::thread acceptor;
    std::vector<std::thread> servers;  // one a connection, added by the acceptor under `lock`
    std::vector<int> connections;
};

}  // namespace qor::testing
