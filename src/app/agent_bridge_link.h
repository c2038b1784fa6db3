#pragma once

#include "app/shell_seams.h"

namespace qor {

class AgentBridge;

/// The shell's view of the process's agent bridge: the core's agent gate and typer (card replies
/// reach terminal windows through it), the announcer's and the quick-reply driver's busy tests,
/// its socket, its settings, its question router, the coding-agent check (`AgentClaudeLink`,
/// whose settings hooks it wires to the bridge) and the connect prompt.
/// Queue: main (as `AgentBridgeLink`).
class AgentBridgeAdapter final : public AgentBridgeLink {
public:
    explicit AgentBridgeAdapter(AgentBridge& bridge);
    /// Unhooks the plugin link from the bridge.
    ~AgentBridgeAdapter() override;

    void attachGate(DictationCore& core) override;
    void setAnnouncerBusyTest(std::function<bool()> isUserBusy) override;
    void setQuickReplyBusyTest(std::function<bool()> userBusy) override;
    void setOnWaitingChanged(std::function<void(bool waiting)> onWaitingChanged) override;
    void start() override;
    void stop() override;
    bool isEnabled() const override;
    bool hasAnswerCardPlacement() const override;
    void holdQuickReply(bool held) override;
    void startupCheck(std::function<void()> showPrompt) override;
    void showConnectPrompt() override;

private:
    AgentBridge& bridge;
};

}  // namespace qor
