#pragma once

#include "agent/agent_answer_router.h"
#include "agent/agent_settings.h"
#include "agent/agent_socket_server.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

class AgentBridgeServices;

/// The application's end of the agent link: owns the agent settings and the spoken-question
/// router, runs the socket server while the agent features are enabled and answers every
/// socket request (`handle`). The components that speak, hold replies and show cards are
/// reached through `AgentBridgeServices`.
/// Queue: any. `handle` runs on the socket's connection workers, several at once; settings,
/// services and the server are each guarded by their own lock; question time-outs run on the
/// main queue.
class AgentBridge final : public std::enable_shared_from_this<AgentBridge> {
public:
    /// The process-wide bridge over "agent.json" beside the main settings file.
    static AgentBridge& shared();
    /// A bridge whose settings live in `settingsFile` (loaded now; defaults when unreadable).
    static std::shared_ptr<AgentBridge> create(std::filesystem::path settingsFile);

    ~AgentBridge();
    AgentBridge(const AgentBridge&) = delete;
    AgentBridge& operator=(const AgentBridge&) = delete;

    /// A copy of the current record; always one whole record, even while `apply` replaces it.
    AgentSettings settings() const;
    /// Makes `newSettings` current, saves it, then starts the server when `enabled` is on and
    /// stops it otherwise. The only way the agent settings change.
    void apply(const AgentSettings& newSettings);
    /// Starts the socket server at `AgentSocketPath::resolve` of the process environment when
    /// `enabled` is on and none runs; logs the outcome.
    void start();
    /// Stops the server if one runs (the socket file goes; held replies still reach their
    /// connections).
    void stop();
    bool isListening() const;

    /// Replaces the services (the application does this once at launch).
    void setServices(std::shared_ptr<AgentBridgeServices> newServices);

    /// The operation dispatcher: replies exactly once per request, at once or later from any
    /// thread, except for a held request whose client has gone.
    void handle(const AgentSocketRequest& request, AgentSocketReply reply);

    /// Queues a spoken question; `deliver` gets the spoken answer, or nullopt when the time-out
    /// (counted from the end of the spoken question) ran out first.
    void ask(std::string question, double timeoutSec, std::function<void(std::optional<std::string>)> deliver);

    AgentAnswerRouter& router() { return answerRouter; }
    /// Spoken summaries are asked for: `enabled` and `announce` both on.
    bool announcesVoiceSummary() const;
    /// The folder Codex tasks run in (`effectiveCodexWorkdir` with the latest agent folder).
    std::string codexWorkdir() const;
    /// The working folder of the latest agent event that named one.
    std::optional<std::string> recentCwd() const;
    /// The project shown for a card whose Stop reply is held (written by the Stop handling).
    void setCardProject(const std::string& key, const std::string& project);
    std::optional<std::string> cardProject(const std::string& key) const;

    /// "session_id" when a non-empty string, else "cwd" when a string, else "".
    static std::string sessionKey(const nlohmann::json& payload);
    /// The session whose additions a tool call may take: none for a sub-agent's call (a
    /// non-empty "agent_id") or an empty key.
    static std::optional<std::string> postToolTarget(const nlohmann::json& payload);
    /// The waiting additions of the target session when `enabled`, taken from `hub`.
    static std::optional<std::string> postToolAppend(const nlohmann::json& payload, AgentBridgeServices& hub,
                                                     bool enabled);
    /// "velmora_entrypoint" begins with "sdk": no user at a terminal.
    static bool isNonInteractive(const nlohmann::json& payload);

private:
    explicit AgentBridge(std::filesystem::path settingsFile);

    std::shared_ptr<AgentBridgeServices> currentServices() const;
    void begin(const AgentAnswerRouter::Ask& question);
    void noteCwd(const nlohmann::json& payload);
    void handlePrompt(const nlohmann::json& payload, const AgentSettings& current);

    const std::filesystem::path settingsFile;

    mutable std::mutex settingsLock;  // guards `current`
    AgentSettings current;

    mutable std::mutex servicesLock;  // guards `services`
    std::shared_ptr<AgentBridgeServices> services;

    AgentAnswerRouter answerRouter;

    mutable std::mutex recentLock;  // guards `recentFolder` and `cardProjects`
    std::optional<std::string> recentFolder;
    std::map<std::string, std::string> cardProjects;

    mutable std::mutex serverLock;  // guards `server`
    std::unique_ptr<AgentSocketServer> server;
};

}  // namespace qor
