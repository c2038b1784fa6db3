#pragma once

#include "agent/agent_socket_server.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor {

struct VoiceSummarySettings;

/// What the bridge's operations reach in the components that speak, hold Stop and permission
/// replies, keep a card's additions, write the spoken-summary instruction and show terminal
/// prompts on cards. The application wires the real components at launch; tests wire fakes.
/// Queue: any; every member may be called from several socket workers at once and must return
/// promptly (work that waits replies later through `reply`).
class AgentBridgeServices {
public:
    virtual ~AgentBridgeServices() = default;

    /// Speaks one line in call order (the announcer); `done`, when given, runs once the line
    /// was spoken or dropped.
    virtual void say(const std::string& text, std::function<void()> done) = 0;
    /// A hook event that speaks or posts a card; `quick` for a Notification.
    virtual void handleHook(const nlohmann::json& payload, bool quick) = 0;
    /// The Stop hook: replies {"ok": true, "reply": text} or {"ok": true}, at once or after
    /// holding the reply (setting the hang-up action while it holds).
    virtual void handleStop(const nlohmann::json& payload, std::shared_ptr<AgentSocketHangup> hangup,
                            AgentSocketReply reply) = 0;
    /// A permission request: replies {"ok": true, "decision": "allow" / "deny" / "unclear" / "none"}.
    virtual void handlePermission(const nlohmann::json& payload, std::shared_ptr<AgentSocketHangup> hangup, AgentSocketReply reply) = 0;
    /// The additions a user made for this session while its agent worked, taken (the card
    /// reply hub); nullopt when none wait.
    virtual std::optional<std::string> takeAppends(const std::string& key) = 0;
    /// The UserPromptSubmit hook answer that asks the agent for a spoken-summary line.
    virtual nlohmann::json promptHookObject(const VoiceSummarySettings& settings) = 0;
    /// The text of a prompt typed in the agent's terminal, when the payload carries one to show.
    virtual std::optional<std::string> acceptsTerminalPrompt(const nlohmann::json& payload) = 0;
    /// Shows a terminal prompt on the session's card (the card centre).
    virtual void terminalPrompt(const std::string& key, const std::optional<std::string>& cwd,
                                const std::string& text, const std::optional<std::string>& transcriptPath,
                                bool openIfClosed) = 0;
};

/// The services of a bridge that nothing else is wired to yet: nothing is spoken (questions
/// start listening at once), Stop and permission answer at once without holding, no additions,
/// no instruction, no cards.
/// Queue: any (stateless).
class UnwiredAgentBridgeServices final : public AgentBridgeServices {
public:
    void say(const std::string& text, std::function<void()> done) override;
    void handleHook(const nlohmann::json& payload, bool quick) override;
    void handleStop(const nlohmann::json& payload, std::shared_ptr<AgentSocketHangup> hangup,
                    AgentSocketReply reply) override;
    void handlePermission(const nlohmann::json& payload, std::shared_ptr<AgentSocketHangup> hangup, AgentSocketReply reply) override;
    std::optional<std::string> takeAppends(const std::string& key) override;
    nlohmann::json promptHookObject(const VoiceSummarySettings& settings) override;
    std::optional<std::string> acceptsTerminalPrompt(const nlohmann::json& payload) override;
    void terminalPrompt(const std::string& key, const std::optional<std::string>& cwd, const std::string& text,
                        const std::optional<std::string>& transcriptPath, bool openIfClosed) override;
};

}  // namespace qor
