// The agent bridge's part in every utterance: the four questions the dictation core asks.
#include "agent/agent_bridge.h"

#include "agent/agent_card_center.h"
#include "agent/agent_voice_gate.h"
#include "agent/card_reply_hub.h"
#include "agent/codex_adapter.h"
#include "agent/codex_prefix.h"
#include "agent/question_echo.h"
#include "agent/quick_reply_driver.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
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

// The result 0 means "no tail" here, in `startTail` and in `consumeFinal`, so a question whose id
// were 0 could not be told from no question at all.
int AgentBridge::questionTailNow() const {
    const std::optional<std::pair<int, std::string>> question = answerRouter.currentQuestion();
    if (!question) return 0;
    return voiceGate.inLastPartOf(platform::Text::trim(question->second)) ? question->first : 0;
}

bool AgentBridge::blocksSpeechStart() {
    if (!settings().enabled) return false;
    // The user may answer before the question has quite ended: a take that begins in its last
    // second is heard, and its final is told from the question's echo (`consumeFinal`).
    const int tail = questionTailNow();
    // Stored even when it is 0, which clears a tail that an earlier start check left behind;
    // otherwise `beginUtterance` could tie a later take to an old question.
    startTail.store(tail);
    // A tail outranks the gate: speech may start in it even while the gate reports blocked.
    return tail == 0 && voiceGate.isBlocked();
}

AgentBridge::UtteranceStart AgentBridge::beginUtterance() {
    if (!settings().enabled) return {};
    // A take heard in a question's last second is that question's, even if it was answered
    // meanwhile: it may be the question's echo, which is never typed.
    const int tail = startTail.exchange(0);
    // An open question goes before a focused field or a waiting card. With a tail of 7 the result
    // is {true, nullopt, 7}: no label, and the 7 is what `consumeFinal` expects as `questionTail`.
    if (tail != 0 || answerRouter.isActive()) return {true, std::nullopt, tail};
    const std::shared_ptr<AgentCardCenter> center = cards();
    // Tested before the hub is armed, so that words meant for the focused field do not also claim
    // a card's waiting reply.
    if (center->fieldFocused()) return {true, routeLabel(center->focusedProject())};
    const std::optional<std::string> key = hub->armForUtterance();
    if (!key) return {};
    quickReply().speechArmed(*key);
    return {true, routeLabel(cardProject(*key).value_or(""))};
}

// Looks at partial text only and consumes nothing. `consumeFinal` strips the prefix under the same
// two switches, so the conditions must stay in step.
bool AgentBridge::holdsPrefix(const std::string& partial) const {
    const AgentSettings s = settings();
    return s.enabled && s.codexEnabled && CodexPrefix::mightStart(partial);
}

// Returns true on every path: words begun in a question's tail either answer that question or are
// dropped, and never reach a card, the codex or the caller as ordinary dictation.
bool AgentBridge::consumeTailAnswer(const std::string& text, int questionId) {
    const std::string judged = "에이전트 질문 끝 1초에 시작한 말 → ";
    const std::optional<std::pair<int, std::string>> question = answerRouter.currentQuestion();
    if (!question || question->first != questionId) {
        logLine(judged + "질문이 이미 끝나 버림: " + text);
        return true;
    }
    // Compares the words with the question's own text. No value means nothing but echo was heard;
    // otherwise only the part that `answerPart` returns goes on as the answer.
    const std::optional<std::string> answer = QuestionEcho::answerPart(question->second, text);
    if (!answer) {
        logLine(judged + "질문의 메아리라 버림: " + text);
        return true;
    }
    // Offered by id because the question can end between the check above and this call; a refusal
    // is then handled like a question already over.
    const AgentAnswerRouter::Offered offered = answerRouter.offerTo(questionId, *answer);
    if (!offered.consumed) {
        logLine(judged + "질문이 이미 끝나 버림: " + text);
        return true;
    }
    logLine(judged + "대답으로 받음: " + *answer);
    beginLater(offered.next);
    return true;
}

// Starts the following question from the main queue, after the caller has returned. The weak
// pointer keeps a queued start from prolonging the bridge's life.
void AgentBridge::beginLater(const std::optional<AgentAnswerRouter::Ask>& next) {
    if (!next) return;
    platform::DispatchQueue::main().async([weak = weak_from_this(), next = *next] {
        if (auto self = weak.lock()) self->begin(next);
    });
}

// Offers the final words to one taker after another: the tail's question, the open question, the
// focused field, the newest highlight, the card hub, then the codex. The first that takes them
// ends the search, so the order is the priority. False means nobody did. The tail is handled
// before the enabled check, so switching the agent off mid-utterance does not release a possible
// echo.
bool AgentBridge::consumeFinal(const std::string& text, int questionTail) {
    if (questionTail != 0) return consumeTailAnswer(text, questionTail);
    const AgentSettings s = settings();
    if (!s.enabled) return false;

    const AgentAnswerRouter::Offered offered = answerRouter.offer(text);
    if (offered.consumed) {
        logLine("에이전트 대답으로 전달(입력 안 함): " + text);
        beginLater(offered.next);
        return true;
    }

    const std::shared_ptr<AgentCardCenter> center = cards();
    const AgentScrapRequest scrap = center->matchScrap(text);
    if (center->fieldFocused()) {
        // The words count as consumed before this block runs, so it needs its own fallback: if the
        // highlight cannot be sent, the whole text goes into the field instead of being lost.
        platform::DispatchQueue::main().async([center, scrap, text] {
            if (scrap.matched && center->sendLastScrap(scrap.extra)) return;
            center->insertDictation(text);
        });
        return true;
    }
    // Without a focused field there is no such fallback, so the highlight's existence is checked
    // first; when there is none, the words go on to the hub.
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
