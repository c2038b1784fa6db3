#pragma once

#include <nlohmann/json_fwd.hpp>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
/// and writes at most one JSON line back.
/// Queue: `start`/`stop` on the owner's thread (the agent bridge); accepting runs on the thread
/// "agent-socket-ac(cept)" and every connection on a worker thread of its own, so a held reply
/// never blocks accepting or another request.
class AgentSocketServer final {
public:
    using Handler = std::function<void(const AgentSocketRequest& request, AgentSocketReply reply)>;

    /// Opens nothing yet.
    AgentSocketServer(std::string path, Handler handler);
    /// Stops listening (as `stop`).
    ~AgentSocketServer();
    AgentSocketServer(const AgentSocketServer&) = delete;
    AgentSocketServer& operator=(const AgentSocketServer&) = delete;

    /// true once the socket listens and the accept thread runs. false (with one log line for
    /// the causes only this layer can name) when another live server answers on the path, the
    /// path is too long, a file that is not a socket is in the way, or a system call fails.
    [[nodiscard]] bool start();
    /// Ends the accept thread (woken through an eventfd, since closing a descriptor does not
    /// wake a blocked accept on this system), closes the listener and removes the socket file
    /// when it is still the one this server bound. Accepted connections are not touched.
    void stop();

    const std::string& path() const { return socketPath; }
    int listenFD() const { return listenDescriptor; }

private:
    void acceptLoop();

    std::string socketPath;
    std::shared_ptr<const Handler> handler;  // shared with every connection worker
    int listenDescriptor = -1;
    int wakeDescriptor = -1;  // eventfd written by `stop`
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    std::thread acceptThread;
};

}  // namespace qor
