#pragma once

#include "agent/agent_bridge_services.h"
#include "agent/agent_settings.h"

#include <memory>
#include <optional>

namespace qor {

class AgentBridge;
class AgentProjectMute;

/// The bridge's own handling of the coding agent's hook events: posts finished answers to the
/// cards, speaks the turn's summary and needs-input notices (unless the project is muted),
/// opens the quick-reply window after a notice, holds the Stop reply for the card reply hub,
/// and answers permission requests by a spoken yes or no. Holds the bridge weakly; with the
/// bridge gone, nothing is spoken and every request is answered at once.
/// Queue: any (stateless beyond its two references; runs on the socket workers).
class AgentBridgeEvents final : public AgentBridgeServices {
public:
    /// `mute` is the process-wide project mute list unless given.
    explicit AgentBridgeEvents(std::weak_ptr<AgentBridge> bridge, AgentProjectMute* mute = nullptr);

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

private:
    /// Posts, speaks and schedules the quick window for one event; true when the caller (the
    /// Stop hold) must open the quick window itself. `settings` is the one record the whole
    /// event is decided on; `busyAtNotice`, when the caller read it already, whether the user
    /// was busy when the event came (read here otherwise, and only when a quick window may open).
    bool hookEvent(AgentBridge& bridge, const nlohmann::json& payload, bool quick, const AgentSettings& settings,
                   std::optional<bool> busyAtNotice = std::nullopt);

    const std::weak_ptr<AgentBridge> bridge;
    AgentProjectMute& mute;
};

}  // namespace qor
