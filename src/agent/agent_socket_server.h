#pragma once

#include <nlohmann/json_fwd.hpp>

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qor {

/// Put into every request by the socket server (it never travels on the wire). A handler that
/// holds its reply for long sets an action; the server then watches the connection and runs the
/// action once if the client goes away before the reply is sent.
/// Queue: any (guarded by lock).
class AgentSocketHangup final {
public:
    void setAction(std::function<void()> newAction);
    bool hasAction() const;
    /// The action, handed out once (empty afterwards).
    std::function<void()> takeAction();

private:
    mutable std::mutex lock;
    std::function<void()> action;
};

/// One request as the handler sees it: the JSON object that arrived (valid only during the
/// handler call: copy what a held reply needs later) and its hang-up object.
struct AgentSocketRequest {
    const nlohmann::json& message;
    std::shared_ptr<AgentSocketHangup> hangup;
};

/// Sends a connection's one reply. Only the first call writes (and only a JSON object is
/// written); every later call does nothing. Callable from any thread, at any time.
using AgentSocketReply = std::function<void(const nlohmann::json& reply)>;

/// The application's end of the agent socket: listens on a Unix-domain stream socket (mode 0600,
/// peers of other users refused), reads one JSON line per connection, hands it to `handler`
/// and writes at most one JSON line back. A held request is preceded by the line `kHeldLine`,
/// which tells the client that the application took the request and that the reply may take
/// long; a client that gets neither that nor a reply within a short bound takes the
/// application for absent (a stopped process still completes connections into the listen
/// backlog). A request that `holds` names gets that line from the reading thread the moment it
/// is read, so no handler, busy worker or queue behind them can make it late; the reply follows
/// whenever the handler gives it, held or at once. A request whose handler returns without
/// replying gets it then, if it had none yet.
/// Queue: `start`/`stop` on the owner's thread (the agent bridge). One thread
/// ("agent-socket-io") accepts, reads every request and watches held replies for hang-ups; a
/// fixed pool of `kWorkerThreads` threads ("agent-socket-wk") runs the handlers, so idle or
/// slow clients cost a descriptor each, never a thread, and a held reply blocks nothing.
class AgentSocketServer final {
public:
    using Handler = std::function<void(const AgentSocketRequest& request, AgentSocketReply reply)>;
    /// Whether the handler may hold its reply to `message`. Asked on the I/O thread as soon as
    /// a request is read, before it waits for a worker: quick, and never blocking.
    using Holds = std::function<bool(const nlohmann::json& message)>;

    /// The line (without its line feed) written first for a held request.
    static constexpr const char* kHeldLine = "{\"held\":true}";
    /// Threads that run handlers; handlers return promptly (a long wait replies later).
    static constexpr std::size_t kWorkerThreads = 4;
    /// Connections whose request is still being read or waits for a worker. Past it the
    /// listener is left alone until one ends: the rest wait in the listen backlog.
    static constexpr std::size_t kMaxUnservedConnections = 128;

    /// Opens nothing yet. Without `holds`, a request is held only once its handler returned
    /// without replying.
    AgentSocketServer(std::string path, Handler handler, Holds holds = nullptr);
    /// Stops listening (as `stop`).
    ~AgentSocketServer();
    AgentSocketServer(const AgentSocketServer&) = delete;
    AgentSocketServer& operator=(const AgentSocketServer&) = delete;

    /// true once the socket listens and the accept thread runs. false (with one log line for
    /// the causes only this layer can name) when another live server answers on the path, the
    /// path is too long, a file that is not a socket is in the way, or a system call fails.
    [[nodiscard]] bool start();
    /// Ends the I/O thread (woken through an eventfd, since closing a descriptor does not wake a
    /// blocked poll on this system) and the workers once their handler calls returned, closes
    /// the listener and removes the socket file when it is still the one this server bound.
    /// Requests not yet handed to a handler are dropped unanswered; held replies can still be
    /// sent, but a client that leaves one after this runs no hang-up action.
    void stop();

    const std::string& path() const { return socketPath; }
    int listenFD() const { return listenDescriptor; }

    struct Shared;

private:
    void ioLoop();

    std::string socketPath;
    std::shared_ptr<const Handler> handler;
    Holds holds;  // asked on the I/O thread only
    std::shared_ptr<Shared> shared;  // the work queue and held connections, shared with the workers
    int listenDescriptor = -1;
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    std::thread ioThread;
    std::vector<std::thread> workers;
};

}  // namespace qor
