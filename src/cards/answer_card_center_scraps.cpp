// The card centre's highlights: the menu of saved highlights and attachments, quoting one into
// a reply field, and sending the newest one by voice.
#include "cards/answer_card_center.h"

#include "agent/card_reply_hub.h"
#include "cards/card_composer.h"
#include "cards/card_input_focus.h"
#include "cards/card_scrap_store.h"
#include "cards/scrap_voice.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <filesystem>

namespace qor {

// The callback holds the centre weakly, so the store does not keep it alive and a change after its
// end does nothing. `weak_from_this` needs a centre already owned by a `shared_ptr`, which rules
// out calling this from the constructor.
void AnswerCardCenter::wireScraps() {
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    scraps->onChange = [weak] {
        auto center = weak.lock();
        if (!center) return;
        for (const auto& card : center->cards) {
            if (CardConversation* chat = card->conversation()) chat->refreshHighlights();
        }
    };
}

// Lists at most 15 scraps, then at most 10 attachments, in the order the store holds them. An
// entry is chosen some time after the menu was built, so each action carries its own copy of the
// scrap or path and checks the centre and the card again.
std::vector<ScrapMenuEntry> AnswerCardCenter::scrapMenu(StackCard& card) {
    constexpr std::size_t kScrapItems = 15;
    constexpr std::size_t kAttachmentItems = 10;
    std::vector<ScrapMenuEntry> menu;
    std::weak_ptr<AnswerCardCenter> weak = weak_from_this();
    StackCard* target = &card;
    const CardScrapFile& file = scraps->file();
    for (std::size_t i = 0; i < file.scraps.size() && i < kScrapItems; ++i) {
        const CardScrap& scrap = file.scraps[i];
        ScrapMenuEntry item;
        item.title = scrap.project + " · " + shortTime(scrap.time) + " · " + scrap.firstLine();
        item.action = [weak, target, scrap] {
            // `target` may point to a closed card by now: `isOpen` has to accept the bare pointer
            // before anything dereferences it.
            auto center = weak.lock();
            if (center && center->isOpen(target)) center->insertScrap(scrap, *target);
        };
        menu.push_back(std::move(item));
    }
    // Only the scraps decide this: with none saved, the disabled line takes their place, and
    // attachments can still follow below it.
    if (menu.empty()) {
        ScrapMenuEntry none;
        none.title = UIStrings::t(LKey::cardNoScraps);
        none.enabled = false;
        menu.push_back(std::move(none));
    }
    if (file.attachments.empty()) return menu;
    menu.push_back({ScrapMenuEntry::Kind::separator, {}, false, {}, {}, nullptr});
    menu.push_back({ScrapMenuEntry::Kind::heading, UIStrings::t(LKey::cardRecentAttachments), false, {}, {}, nullptr});
    for (std::size_t i = 0; i < file.attachments.size() && i < kAttachmentItems; ++i) {
        const std::string path = file.attachments[i].path;
        ScrapMenuEntry item;
        item.title = std::filesystem::path(path).filename().string();
        item.image = path;
        item.toolTip = path;
        item.action = [weak, target, path] {
            auto center = weak.lock();
            if (!center || !center->isOpen(target)) return;
            if (CardConversation* chat = target->conversation()) chat->addAttachmentPaths({path});
        };
        menu.push_back(std::move(item));
    }
    return menu;
}

// The two steps do not depend on each other. The quote goes into the given card if its
// conversation can take input; the scroll goes to the card of the scrap's own session, which may
// be the same card, another one or none.
void AnswerCardCenter::insertScrap(const CardScrap& scrap, StackCard& card) {
    if (CardConversation* chat = card.conversation(); chat && chat->canTakeInput()) {
        chat->focusInput();
        chat->insertInput(CardComposer::quote(scrap.text));
    }
    if (StackCard* holder = cardForKey(scrap.session)) {
        if (CardConversation* chat = holder->conversation()) chat->scrollToScrap(scrap.id);
    }
}

bool AnswerCardCenter::sendLastScrap(const std::string& extra) {
    const auto scrap = scraps->last();
    if (!scrap) return false;
    // A focused reply field comes before the hub: the quote and `extra` are only inserted there,
    // and true then means "placed in the field", with nothing submitted yet.
    if (CardFocusTarget* field = focus.card()) {
        field->insertFieldText(CardComposer::quote(scrap->text) + extra);
        return true;
    }
    const bool sent = hub && hub->submit(scrap->session, ScrapVoice::message(*scrap, extra));
    logLine(std::string("음성 스크랩 보내기: ") + (sent ? "보냄" : "그 세션이 받을 수 없는 상태"));
    return sent;
}

AgentScrapRequest AnswerCardCenter::matchScrap(const std::string& text) {
    const ScrapVoice::Match match = ScrapVoice::match(text);
    return {match.matched, match.extra};
}

bool AnswerCardCenter::hasLastScrap() { return scraps->hasLast(); }

}  // namespace qor
