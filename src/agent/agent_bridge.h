#pragma once

#include "agent/agent_answer_router.h"
#include "agent/agent_settings.h"
#include "agent/agent_socket_server.h"
#include "agent/agent_terminal_route.h"
#include "agent/agent_yes_no.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

class AgentAnnouncer;
class AgentBridgeServices;
class AgentCardCenter;
class AgentVoiceGate;
class CardReplyHub;
class CodexAdapter;
class QuickReplyDriver;

/// The application's end of the agent link: owns the agent settings, the announcer, the
/// spoken-question router, the card reply hub, the quick-reply driver and the Codex adapter;
/// runs the socket server while the agent features are enabled, answers every socket request
/// (`handle`, whose hook events go through `AgentBridgeServices`) and answers the dictation
/// core's four questions of every utterance. The answer cards are reached through
/// `AgentCardCenter`.
/// Queue: any. `handle` runs on the socket's connection workers, several at once; the dictation
/// operations on the core's queues; settings, services, cards, the lazily made parts and the
/// server are each guarded by their own lock; question time-outs run on the main queue.
class AgentBridge final : public std::enable_shared_from_this<AgentBridge> {
public:
    /// The process-wide bridge over "agent.json" beside the main settings file.
    static AgentBridge& shared();
    /// A bridge whose settings live in `settingsFile` (loaded now; defaults when unreadable),
    /// speaking through `announcer` (made over the process's audio and voice gate when none is
    /// given) and reading `gate` (the process-wide one when none is given) at speech starts.
    static std::shared_ptr<AgentBridge> create(std::filesystem::path settingsFile,
                                               std::unique_ptr<AgentAnnouncer> announcer, AgentVoiceGate* gate);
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

    /// Replaces the services (by default the bridge's own hook-event handling).
    void setServices(std::shared_ptr<AgentBridgeServices> newServices);
    /// Replaces the answer cards (by default none are shown); wires the hub's reply composer.
    void setCards(std::shared_ptr<AgentCardCenter> newCards);
    std::shared_ptr<AgentCardCenter> cards() const;

    /// What the bridge answers at a speech start.
    struct UtteranceStart {
        bool capture = false;                      // the bridge takes this utterance's final text
        std::optional<std::string> previewTarget;  // "→ " and the project of the card it answers
        int questionTail = 0;  // not 0: began in the last second of the spoken question of this id
    };
    // The dictation core's questions (any thread; each returns at once, window work is posted
    // to the main queue).
    /// `enabled` and the agent voice gate closed: the agent's own voice would be dictated.
    /// Not blocked in the last second of the current spoken question (and the half second
    /// after it): the speech start that follows is marked as that question's tail.
    bool blocksSpeechStart();
    /// At every speech start that is not blocked: whether the bridge captures the utterance
    /// (a spoken question waits or was ending, a card field has the focus, a card is armed),
    /// its label and its question tail.
    UtteranceStart beginUtterance();
    /// `enabled` and `codexEnabled` on and the partial may still grow into the Codex call.
    bool holdsPrefix(const std::string& partial) const;
    /// Offers a final text to the spoken question, the focused card field, the newest highlight,
    /// the card reply hub and Codex, in that order; true when one took it. A final whose take
    /// began in question `questionTail`'s last second goes to that question only, without the
    /// question's echo (`QuestionEcho`), and is never typed.
    bool consumeFinal(const std::string& text, int questionTail = 0);
    /// The live words of an utterance routed to a card (the live preview's routed partials).
    void routedPartial(const std::string& text);

    AgentAnnouncer& announcer() { return *voice; }
    CardReplyHub& cardReply() { return *hub; }
    /// Made over the hub on first use; its setting test reads `quickReply`.
    QuickReplyDriver& quickReply();
    /// Made on first use.
    CodexAdapter& codex();
    /// What an unclear answer leads to, and so what is said after it.
    enum class UnclearAnswer {
        terminalAsks,  // the agent CLI asks in its terminal: "No clear answer. Please check the terminal."
        refused,       // nobody asks again (Codex has no terminal): "Denied."
    };
    /// Asks `question` aloud, listens `permissionTimeout` seconds and reports the spoken
    /// decision (unclear without an answer), after speaking the outcome.
    /// Returns the question's id for `withdraw`.
    int askYesNo(const std::string& question, std::function<void(AgentYesNo)> done,
                 UnclearAnswer unclear = UnclearAnswer::terminalAsks);
    /// Stores the payload's "cwd" as the latest agent folder when it is a non-empty string.
    void noteCwd(const nlohmann::json& payload);

    /// The operation dispatcher: replies exactly once per request, at once or later from any
    /// thread, except for a held request whose client has gone.
    void handle(const AgentSocketRequest& request, AgentSocketReply reply);
    /// Whether `handle` may hold its reply to `message` under the current settings: a Stop
    /// whose session may wait for a card reply, a permission asked aloud, a spoken question.
    /// Quick and never blocking: the socket's reading thread asks it of every request.
    bool mayHold(const nlohmann::json& message) const;
    /// Whether a Stop of `payload` may wait for a card reply under `s`: replies on, an answer
    /// to show, a session, a user at a terminal.
    static bool stopMayWait(const nlohmann::json& payload, const AgentSettings& s);

    /// Queues a spoken question; `deliver` gets the spoken answer, or nullopt when the time-out
    /// (counted from the end of the spoken question) ran out first.
    /// Returns the question's id for `withdraw`.
    int ask(std::string question, double timeoutSec, std::function<void(std::optional<std::string>)> deliver);
    /// Drops a question whose asker has hung up: nothing is delivered or spoken for it, and the
    /// next question begins when it was the current one.
    void withdraw(int id);
    /// Makes the server drop question `id` when the connection of `hangup` closes first.
    void withdrawOnHangup(const std::shared_ptr<AgentSocketHangup>& hangup, int id);

    /// How card replies reach terminal windows outside tmux (the application's typer); by
    /// default none is reached.
    void setTerminalWindows(AgentTerminalWindows windows);
    AgentTerminalWindows terminalWindows() const;

    AgentAnswerRouter& router() { return answerRouter; }
    /// Spoken summaries are asked for: `enabled` and `announce` both on.
    bool announcesVoiceSummary() const;
    /// The folder Codex tasks run in (`effectiveCodexWorkdir` with the latest agent folder).
    std::string codexWorkdir() const;
    /// The working folder of the latest agent event that named one.
    std::optional<std::string> recentCwd() const;
    /// Holds the Stop reply of session `key` for the card reply hub (see `CardReplyHub::wait`),
    /// its card showing `project`; the wait is dropped unanswered when the connection of
    /// `hangup` closes first. The wait's id, or nullopt when waiting additions answered at once.
    std::optional<int> holdStopReply(const std::string& key, const std::string& project, double waitSec,
                                     bool hookOnly, const std::shared_ptr<AgentSocketHangup>& hangup,
                                     std::function<void(std::optional<std::string>)> reply);
    /// The project shown for a card whose Stop reply is held (written by `holdStopReply`).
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
    class CodexLink;

    AgentBridge(std::filesystem::path settingsFile, std::unique_ptr<AgentAnnouncer> announcer, AgentVoiceGate& gate);

    std::shared_ptr<AgentBridgeServices> currentServices() const;
    void begin(const AgentAnswerRouter::Ask& question);
    /// Begins `next`, if any, on the main queue.
    void beginLater(const std::optional<AgentAnswerRouter::Ask>& next);
    /// The id of the current question when it is in its last second or just ended, else 0.
    int questionTailNow() const;
    /// A final whose take began in question `questionId`'s last second; always taken.
    bool consumeTailAnswer(const std::string& text, int questionId);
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

    AgentVoiceGate& voiceGate;
    std::atomic<int> startTail{0};  // `questionTailNow` at the latest speech start, for `beginUtterance`
    const std::unique_ptr<AgentAnnouncer> voice;
    const std::shared_ptr<CardReplyHub> hub;  // shared with its own time-outs, held weakly

    mutable std::mutex windowsLock;  // guards `windows`
    AgentTerminalWindows windows;

    mutable std::mutex partsLock;  // guards `quick`, `codexAdapter`, `codexLink` and `cardCenter`
    std::shared_ptr<QuickReplyDriver> quick;  // shared with its scheduled checks, held weakly
    std::shared_ptr<CodexLink> codexLink;     // held weakly by `codexAdapter`
    std::unique_ptr<CodexAdapter> codexAdapter;
    std::shared_ptr<AgentCardCenter> cardCenter;
};

}  // namespace qor
