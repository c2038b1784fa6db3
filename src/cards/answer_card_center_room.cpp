// AnswerCardCenter: room in the stack of five, kept for the sessions that claim a reply most.
#include "cards/answer_card_center.h"

#include "agent/card_reply_hub.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace qor {

bool AnswerCardCenter::keepsFullStack(const AnswerEntry& entry) const {
    // A full stack where every card's session waits for a reply or works keeps them all: an
    // answer that cannot take a reply (a run without a terminal) stays in the history only.
    if (staying() >= kMaxCards && replyClaim(entry.key) == 0 &&
        std::all_of(cards.begin(), cards.end(), [&](const auto& c) {
            return isEvicting(c.get()) || replyClaim(c->stackEntry().key) > 0;
        })) {
        logLine(fmt::format("답변 카드: 대답을 기다리는 카드 {}장이 자리를 지켜 새 카드를 열지 않음: {} (최근 답변에 남음)",
                            staying(), cardTitle(entry)));
        return true;
    }
    return false;
}

void AnswerCardCenter::makeRoom() {
    // Past five, the card that claims a reply least goes, the oldest of them: one that can take
    // no reply before one whose agent works, before one that waits for the user's words. A card
    // fades out before it leaves `cards`: those already going count as gone.
    for (std::size_t open = staying(); open > kMaxCards; --open) {
        std::optional<std::size_t> victim;
        int least = 3;
        for (std::size_t i = cards.size(); i-- > 1;) {
            if (isEvicting(cards[i].get())) continue;
            const int claim = replyClaim(cards[i]->stackEntry().key);
            if (claim < least) {
                least = claim;
                victim = i;
            }
        }
        if (!victim) break;
        StackCard* closing = cards[*victim].get();
        if (least > 0) {
            logLine(fmt::format("답변 카드: 자리가 모자라 {} 카드를 닫음 — {} (답변은 최근 답변에 남음)",
                                cardTitle(closing->stackEntry()), least == 2 ? "기다리던 대답을 풀어 줌" : "덧붙임을 받지 않음"));
        } else {
            logLine(fmt::format("답변 카드: 자리가 모자라 {} 카드를 닫음", cardTitle(closing->stackEntry())));
        }
        evicting.push_back(closing);
        closing->closeCard();  // its close (now or after its fade) removes it from `cards`
    }
}

bool AnswerCardCenter::isEvicting(const StackCard* card) const {
    return std::find(evicting.begin(), evicting.end(), card) != evicting.end();
}

std::size_t AnswerCardCenter::staying() const { return cards.size() - evicting.size(); }

int AnswerCardCenter::replyClaim(const std::string& key) const {
    if (!hub || key.empty()) return 0;
    const std::optional<CardReplyState> state = hub->state(key);
    if (!state) return 0;
    switch (*state) {
        case CardReplyState::listening: return 2;
        case CardReplyState::working: return 1;
        case CardReplyState::resting: return 0;
    }
    return 0;
}

}  // namespace qor
