// The agent bridge's part in every utterance: the four questions the dictation core asks.
#include "agent/agent_bridge.h"

#include "agent/agent_card_center.h"
#include "agent/agent_voice_gate.h"
#include "agent/card_reply_hub.h"
#include "agent/codex_adapter.h"
#include "agent/codex_prefix.h"
#include "agent/quick_reply_driver.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

namespace qor {

namespace {

constexpr const char* kRouteArrow = "→ ";
constexpr const char* kDefaultProject = "Claude";

std::string routeLabel(const std::string& project) {
    return kRouteArrow + (project.empty() ? std::string(kDefaultProject) : project);
}

}  // namespace

bool AgentBridge::blocksSpeechStart() const { return settings().enabled && voiceGate.isBlocked(); }

AgentBridge::UtteranceStart AgentBridge::beginUtterance() {
    if (!settings().enabled) return {};
    if (answerRouter.isActive()) return {true, std::nullopt};
    const std::shared_ptr<AgentCardCenter> center = cards();
    if (center->fieldFocused()) return {true, routeLabel(center->focusedProject())};
    const std::optional<std::string> key = hub->armForUtterance();
    if (!key) return {};
    quickReply().speechArmed(*key);
    return {true, routeLabel(cardProject(*key).value_or(""))};
}

bool AgentBridge::holdsPrefix(const std::string& partial) const {
    const AgentSettings s = settings();
    return s.enabled && s.codexEnabled && CodexPrefix::mightStart(partial);
}

bool AgentBridge::consumeFinal(const std::string& text) {
    const AgentSettings s = settings();
    if (!s.enabled) return false;

    const AgentAnswerRouter::Offered offered = answerRouter.offer(text);
    if (offered.consumed) {
        logLine("에이전트 대답으로 전달(입력 안 함): " + text);
        if (offered.next) {
            platform::DispatchQueue::main().async([weak = weak_from_this(), next = *offered.next] {
                if (auto self = weak.lock()) self->begin(next);
            });
        }
        return true;
    }

    const std::shared_ptr<AgentCardCenter> center = cards();
    const AgentScrapRequest scrap = center->matchScrap(text);
    if (center->fieldFocused()) {
        platform::DispatchQueue::main().async([center, scrap, text] {
            if (scrap.matched && center->sendLastScrap(scrap.extra)) return;
            center->insertDictation(text);
        });
        return true;
    }
    if (scrap.matched && center->hasLastScrap()) {
        platform::DispatchQueue::main().async([center, extra = scrap.extra] { (void)center->sendLastScrap(extra); });
        return true;
    }

    if (hub->offer(text)) return true;

    if (s.codexEnabled) {
        if (const std::optional<std::string> task = CodexPrefix::strip(text, UIStrings::uiLanguage())) {
            codex().send(*task);
            return true;
        }
    }
    return false;
}

void AgentBridge::routedPartial(const std::string& text) { cards()->voiceText(text); }

}  // namespace qor
