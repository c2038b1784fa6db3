#include "app/agent_bridge_link.h"

#include "agent/agent_bridge.h"

namespace qor {

AgentBridgeAdapter::AgentBridgeAdapter(AgentBridge& bridge) : bridge(bridge) {}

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

void AgentBridgeAdapter::startupCheck(std::function<void()>) {}

void AgentBridgeAdapter::showConnectPrompt() {}

}  // namespace qor
