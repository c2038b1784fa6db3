/*
 * Connects the app shell and the dictation core to one AgentBridge, mostly by forwarding calls.
 * The constructor points the shared coding-agent link's settings hooks at the bridge and the
 * destructor empties them again, so the bridge must outlive the adapter. attachGate() gives the
 * core a gate that co-owns the bridge and, when the core has a typer, gives the bridge terminal
 * windows typed through it.
 */
#include "app/agent_bridge_link.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "agent/agent_claude_link.h"
#include "agent/agent_terminal_typing.h"
#include "agent/quick_reply_driver.h"
#include "app/agent_connect_prompt.h"
#include "dictation/agent_gate.h"
#include "dictation/dictation_core.h"

namespace qor {

namespace {

/// The dictation core's agent gate: the bridge's four questions of every utterance.
/// Queue: any (the bridge guards itself).
class BridgeAgentGate final : public AgentGate {
public:
    // Shared ownership keeps the bridge alive for as long as this gate exists. Inside the
    // initialiser's parentheses the name means the parameter, which is moved into the member of
    // the same name.
    explicit BridgeAgentGate(std::shared_ptr<AgentBridge> bridge) : bridge(std::move(bridge)) {}

    bool blocksSpeechStart() override { return bridge->blocksSpeechStart(); }
    AgentUtteranceStart beginUtterance() override {
        AgentBridge::UtteranceStart start = bridge->beginUtterance();
        return {start.capture, std::move(start.previewTarget), start.questionTail};
    }
    bool holdsPrefix(const std::string& text) override { return bridge->holdsPrefix(text); }
    bool consumeFinal(const std::string& text, int questionTail) override {
        return bridge->consumeFinal(text, questionTail);
    }

private:
    const std::shared_ptr<AgentBridge> bridge;
};

}  // namespace

AgentBridgeAdapter::AgentBridgeAdapter(AgentBridge& bridge) : bridge(bridge) {
    // The coding-agent link reads and changes the agent settings only through the bridge.
    AgentLinkSettingsHooks& hooks = AgentClaudeLink::shared().settingsHooks;
    // The hooks capture this bare pointer, which does not extend the bridge's life, and need
    // nothing from the adapter itself.
    AgentBridge* target = &bridge;
    hooks.connectPromptDismissed = [target] { return target->settings().connectPromptDismissed; };
    hooks.enableFeatures = [target] {
        // Changes a copy and applies it whole, so settings not named here keep their values.
        // Turning the features on also counts as having answered the connect prompt.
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
        // A repeated dismissal ends here, without applying unchanged settings again.
        if (next.connectPromptDismissed) return;
        next.connectPromptDismissed = true;
        target->apply(next);
    };
}

AgentBridgeAdapter::~AgentBridgeAdapter() { AgentClaudeLink::shared().settingsHooks = {}; }

void AgentBridgeAdapter::attachGate(DictationCore& core) {
    // shared_from_this() needs the bridge to be owned by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    core.setAgentGate(std::make_shared<BridgeAgentGate>(bridge.shared_from_this()));
    // Card replies outside tmux are typed into the session's terminal window by the same typer
    // as dictation, so the two never interleave; a core that types nothing leaves them the hook's.
    if (auto typer = core.textTyper()) bridge.setTerminalWindows(AgentTerminalTyping::windowsTypedBy(std::move(typer)));
}

void AgentBridgeAdapter::setAnnouncerBusyTest(std::function<bool()> isUserBusy) {
    bridge.announcer().isUserBusy = std::move(isUserBusy);
}

void AgentBridgeAdapter::setQuickReplyBusyTest(std::function<bool()> userBusy) {
    bridge.quickReply().setUserBusy(std::move(userBusy));
}

void AgentBridgeAdapter::setOnWaitingChanged(std::function<void(bool waiting)> onWaitingChanged) {
    bridge.router().setOnWaitingChanged(std::move(onWaitingChanged));
}

void AgentBridgeAdapter::start() { bridge.start(); }

void AgentBridgeAdapter::stop() { bridge.stop(); }

bool AgentBridgeAdapter::isEnabled() const { return bridge.settings().enabled; }

// Tells only whether a placement is stored, not what it is.
bool AgentBridgeAdapter::hasAnswerCardPlacement() const { return bridge.settings().answerCardPlacement.has_value(); }

void AgentBridgeAdapter::holdQuickReply(bool held) { bridge.quickReply().keyHeld(held); }

void AgentBridgeAdapter::startupCheck(std::function<void()> showPrompt) {
    AgentClaudeLink::shared().startupCheck(std::move(showPrompt));
}

void AgentBridgeAdapter::showConnectPrompt() { AgentConnectPrompt::show(); }

}  // namespace qor
