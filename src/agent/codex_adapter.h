#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

namespace platform {
class ChildProcess;
}

/// What the Codex adapter needs of the agent bridge. The bridge implements it; tests fake it.
/// Queue: any (the bridge posts to its own queues).
class CodexBridge {
public:
    virtual ~CodexBridge() = default;
    /// Speaks one line through the bridge's announcer.
    virtual void say(const std::string& text) = 0;
    /// Asks a spoken yes-or-no question; `done` gets true only for a clear permission. Codex has
    /// no terminal to fall back on: an unclear answer is a refusal, and is said as one.
    virtual void askPermission(const std::string& question, std::function<void(bool allowed)> done) = 0;
    /// Asks a spoken question; `done` gets the spoken answer, or nullopt when none came in time.
    virtual void askQuestion(const std::string& question, std::function<void(std::optional<std::string>)> done) = 0;
    /// The saved Codex folder, else the most recent agent working folder, else the home folder.
    virtual std::string codexWorkdir() = 0;
};

/// One Codex task: one `codex app-server` child and its JSON-RPC conversation (one compact
/// object per line each way): initialize, thread/start, turn/start, approvals answered by
/// voice, and the turn's last agent message as the result.
/// Queue: any (guarded by writeLock); the read loop runs on its own thread "codex-app-server";
/// the completion runs once, on the main queue.
class CodexSession final : public std::enable_shared_from_this<CodexSession> {
public:
    struct Result {
        bool success = false;
        std::string text;  // Codex's last message, or the reason it failed
    };
    using Approver = std::function<void(const std::string& question, std::function<void(bool)> reply)>;
    /// Asks a question aloud and later reports the spoken answer (nullopt: none came).
    using Asker =
        std::function<void(const std::string& question, std::function<void(std::optional<std::string>)> answer)>;

    static constexpr double kTimeoutSec = 1800;

    CodexSession(std::string executable, std::string cwd, std::string task, Approver approver);
    ~CodexSession();
    CodexSession(const CodexSession&) = delete;
    CodexSession& operator=(const CodexSession&) = delete;

    /// Starts the child and the conversation. When the child cannot start, `completion` runs at
    /// once on the calling thread with the failure.
    void run(std::function<void(Result)> completion);

    /// The question spoken for an approval request: "Codex asks for permission: <detail>. Allow it?".
    /// The spoken permission question of an approval request, as short as a Claude permission:
    /// Codex's reason when it gives one, else the files a file change touches (their names,
    /// from `files`) or the command, with absolute paths cut to their last part.
    static std::string approvalQuestion(const std::string& method, const nlohmann::json& params,
                                        const std::vector<std::string>& files = {});
    /// The paths of a "fileChange" item's "changes", in order.
    static std::vector<std::string> changedPaths(const nlohmann::json& item);
    /// PATH for the child: the executable's folder, the usual install folders, then the
    /// inherited PATH; never an empty or relative entry.
    static std::string childPath(const std::string& executable, const std::string& inherited);

    double timeoutSeconds = kTimeoutSec;
    /// Answers the server's questions for the user (a form field, a tool's question); without
    /// it they are declined or left unanswered. Set before `run`.
    Asker asker;

private:
    void readLoop();
    void handle(const nlohmann::json& message);
    void handleServerRequest(const std::string& method, const nlohmann::json& id, const nlohmann::json& params);
    void answerElicitation(const nlohmann::json& id, const nlohmann::json& params);
    void answerUserInput(const nlohmann::json& id, const nlohmann::json& params);
    /// Writes {"jsonrpc": "2.0", "id": id, "result": result} while the session lives.
    static void reply(const std::weak_ptr<CodexSession>& weak, const nlohmann::json& id, nlohmann::json result);
    void sendRequest(const std::string& method, nlohmann::json params);
    void sendMessage(const nlohmann::json& message);
    void end(Result result);

    const std::string executable;
    const std::string cwd;
    const std::string task;
    const Approver approver;

    std::mutex writeLock;  // guards nextId, finished, completion and every write to the child
    int nextId = 0;
    bool finished = false;
    std::function<void(Result)> completion;
    // Set in run() before the reader starts, read-only afterwards.
    std::unique_ptr<platform::ChildProcess> process;
    // Only the reader thread touches these.
    std::string lastMessage;
    std::optional<std::string> threadId;
    // Paths of each file-change item by id, from its notifications (reader thread only).
    std::map<std::string, std::vector<std::string>> fileChangePaths;
};

/// Starts Codex tasks from dictated text and speaks how they ended. Owned by the agent bridge.
/// Queue: any (guarded by lock).
class CodexAdapter final {
public:
    explicit CodexAdapter(std::weak_ptr<CodexBridge> bridge);
    CodexAdapter(const CodexAdapter&) = delete;
    CodexAdapter& operator=(const CodexAdapter&) = delete;

    /// Starts a task; an empty task asks what Codex should do, a missing CLI says so.
    void send(const std::string& task);

    /// The first executable "codex" on PATH (absolute entries only), in the usual install
    /// folders or in a Node version folder (highest name first).
    static std::optional<std::string> findExecutable(const std::map<std::string, std::string>& env);

    std::size_t runningCount() const;

private:
    struct Running {
        std::mutex lock;
        std::map<const CodexSession*, std::shared_ptr<CodexSession>> sessions;
    };
    std::weak_ptr<CodexBridge> bridge;
    // Shared with each session's completion, which may run after the adapter is gone.
    std::shared_ptr<Running> running = std::make_shared<Running>();
};

}  // namespace qor
