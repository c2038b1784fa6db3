#include "app/agent_bridge_link.h"

#include "agent/agent_bridge.h"
#include "agent/agent_claude_link.h"
#include "app/agent_connect_prompt.h"

namespace qor {

AgentBridgeAdapter::AgentBridgeAdapter(AgentBridge& bridge) : bridge(bridge) {
    // The coding-agent link reads and changes the agent settings only through the bridge.
    AgentLinkSettingsHooks& hooks = AgentClaudeLink::shared().settingsHooks;
    AgentBridge* target = &bridge;
    hooks.connectPromptDismissed = [target] { return target->settings().connectPromptDismissed; };
    hooks.enableFeatures = [target] {
        AgentSettings next = target->settings();
        next.enabled = true;
        next.announce = true;
        next.answerCard = true;
        next.cardReply = true;
        next.connectPromptDismissed = true;
        target->apply(next);
    };
    hooks.dismissConnectPrompt = [target] {
        AgentSettings next = target->settings();
        if (next.connectPromptDismissed) return;
        next.connectPromptDismissed = true;
        target->apply(next);
    };
}

AgentBridgeAdapter::~AgentBridgeAdapter() { AgentClaudeLink::shared().settingsHooks = {}; }

void AgentBridgeAdapter::attachGate(DictationCore&) {}

void AgentBridgeAdapter::setAnnouncerBusyTest(std::function<bool()> isUserBusy) { announcerBusy = std::move(isUserBusy); }

void AgentBridgeAdapter::setQuickReplyBusyTest(std::function<bool()> userBusy) { quickReplyBusy = std::move(userBusy); }

void AgentBridgeAdapter::setOnWaitingChanged(std::function<void(bool waiting)> onWaitingChanged) {
    bridge.router().setOnWaitingChanged(std::move(onWaitingChanged));
}

void AgentBridgeAdapter::start() { bridge.start(); }

void AgentBridgeAdapter::stop() { bridge.stop(); }

bool AgentBridgeAdapter::isEnabled() const { return bridge.settings().enabled; }

bool AgentBridgeAdapter::hasAnswerCardPlacement() const { return bridge.settings().answerCardPlacement.has_value(); }

void AgentBridgeAdapter::cancelQuickReply(const std::string&) {}

void AgentBridgeAdapter::startupCheck(std::function<void()> showPrompt) {
    AgentClaudeLink::shared().startupCheck(std::move(showPrompt));
}

void AgentBridgeAdapter::showConnectPrompt() { AgentConnectPrompt::show(); }

}  // namespace qor
