#include "app/answer_cards_link.h"

#include "agent/agent_bridge.h"
#include "agent/card_reply_hub.h"
#include "agent/quick_reply_driver.h"
#include "cards/answer_card_center.h"
#include "app/answer_card_loader.h"
#include "cards_ui/qt_card_screens.h"
#include "dictation/agent_gate.h"
#include "platform/files/file_system.h"

namespace qor {

namespace {

/// The level of each microphone block of a spoken card reply, on its way to the cards.
/// Queue: "com.velmora.qor.audio-io"; the centre posts to the main queue.
class CenterLevelSink final : public CardLevelSink {
public:
    explicit CenterLevelSink(std::weak_ptr<AnswerCardCenter> center) : center(std::move(center)) {}
    void voiceLevel(float level) override {
        if (auto cards = center.lock()) cards->voiceLevel(level);
    }

private:
    const std::weak_ptr<AnswerCardCenter> center;
};

AnswerCardCenterSettings settingsOf(AgentBridge& bridge) {
    AgentBridge* source = &bridge;  // the process-wide bridge outlives the cards
    AnswerCardCenterSettings settings;
    settings.autoCloseSeconds = [source] { return source->settings().answerCardAutoClose; };
    settings.style = [source] { return source->settings().answerCardStyle; };
    settings.placement = [source] { return source->settings().answerCardPlacement; };
    settings.savePlacement = [source](std::optional<AnswerCardPlacement> placement) {
        AgentSettings next = source->settings();
        next.answerCardPlacement = placement;
        source->apply(next);
    };
    settings.inputEnabled = [source] { return source->settings().cardReply; };
    settings.hoverListen = [source] {
        const AgentSettings current = source->settings();
        return current.cardHoverListen && current.cardReply;
    };
    settings.home = [] { return platform::FileSystem::homeDirectory().string(); };
    settings.quickRemaining = [source](const std::string& key) { return source->quickReply().remaining(key); };
    settings.scrapRemember = [source] { return source->settings().scrapRemember; };
    settings.cancelQuickReply = [source](const std::string& key, const std::string& reason) {
        source->quickReply().cancel(key, reason);
    };
    return settings;
}

}  // namespace

AnswerCardsAdapter::AnswerCardsAdapter(AgentBridge& agentBridge)
    : bridge(agentBridge), screens(std::make_unique<QtCardScreens>()) {
    const QtCardScreens* shownOn = screens.get();
    auto makeCard = [shownOn](AnswerEntry entry, double width, AnswerCardStyle style) -> std::unique_ptr<StackCard> {
        return makeAnswerCard({std::move(entry), width, style, shownOn->reduceMotion()});
    };
    cards = AnswerCardCenter::create(std::move(makeCard), *screens, bridge.cardReply().shared_from_this(),
                                     settingsOf(bridge));
    bridge.setCards(cards);
}

AnswerCardsAdapter::~AnswerCardsAdapter() {
    bridge.setCards(nullptr);
    cards->closeAll();
}

std::vector<AnswerEntrySummary> AnswerCardsAdapter::history() const {
    std::vector<AnswerEntrySummary> out;
    for (const AnswerEntry& entry : cards->history()) out.push_back({entry.id, entry.menuTitle()});
    return out;
}

void AnswerCardsAdapter::reshow(const std::string& id) { cards->reshow(id); }

void AnswerCardsAdapter::resetPlacement() { cards->resetPlacement(); }

std::shared_ptr<CardLevelSink> AnswerCardsAdapter::levelSink() const {
    return std::make_shared<CenterLevelSink>(cards);
}

}  // namespace qor
