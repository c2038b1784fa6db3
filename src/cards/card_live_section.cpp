#include "cards/card_live_section.h"

#include "cards/card_live_thread.h"
#include "cards/card_thread_section.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/ui_strings.h"

#include <cmath>

namespace qor {

CardLiveSection::CardLiveSection(CardSurface& card) : card(card), alive(std::make_shared<char>()) {}

CardLiveSection::~CardLiveSection() { alive.reset(); }

std::string CardLiveSection::render(const std::vector<CardSentItem>& items, bool working, bool animate) const {
    return CardLiveThread::html(items, working, animate && !reduceMotion, UIStrings::t(LKey::cardAppendPending),
                                UIStrings::t(LKey::cardAppendDelivered), [](CardSentSource source) {
                                    return UIStrings::t(source == CardSentSource::terminal ? LKey::cardSourceTerminal
                                                                                            : LKey::cardSourceVoice);
                                });
}

void CardLiveSection::setLive(const std::vector<CardSentItem>& items, bool working, const std::string& note) {
    const std::vector<CardSentItem> visible = CardLiveThread::visible(items, card.threadUserTail());
    const std::size_t before = shown.size();
    const std::string noteHTML = CardLiveThread::note(note);
    if (!visible.empty() || working || before == 0) {
        const bool grew = before < visible.size();
        shown = visible;
        live = render(visible, working, grew) + noteHTML;
        pushLive(live, grew || working, grew);
        return;
    }
    // Nothing to show any more: the next load starts without rows, while the page keeps the rows
    // shown before, without the typing indicator.
    live = noteHTML;
    pushLive(render(shown, false, false) + noteHTML, false, false);
}

void CardLiveSection::pushLive(const std::string& html, bool added, bool own) {
    if (!card.pageLoaded()) return;
    const std::string entry = card.entryID();
    card.evaluate(CardLiveThread::setScript(html), [this, weak = std::weak_ptr<char>(alive), entry, added,
                                                    own](const CardScriptNumbers& result) {
        if (weak.expired() || card.entryID() != entry) return;
        if (!result || result->size() != 3) return;
        const double changed = (*result)[0];
        const double near = (*result)[1];
        const double height = std::min(std::ceil((*result)[2]) + 1 + 8, card.maxBody());
        if (std::abs(height - card.bodyHeight()) > 0.5) {
            card.setBodyHeight(height);
            card.requestResize();
        }
        if (changed == 0) return;
        if (own || near != 0) {
            scrollToEndSoon();
        } else if (added) {
            setNewPill(true);
        }
    });
}

void CardLiveSection::scrollToEndSoon() {
    platform::DispatchQueue::main().async([this, weak = std::weak_ptr<char>(alive)] {
        if (!weak.expired()) scrollToEnd();
    });
}

void CardLiveSection::scrollToEnd() {
    card.evaluate(std::string(CardThreadSection::kScrollToBottomScript), [](const CardScriptNumbers&) {});
    setNewPill(false);
}

void CardLiveSection::resetShown() {
    shown.clear();
    setNewPill(false);
}

void CardLiveSection::setNewPill(bool show) {
    if (show == pillShown) return;
    pillShown = show;
    card.showNewPill(show);
}

void CardLiveSection::pillClicked() { scrollToEnd(); }

void CardLiveSection::setQuote(const std::string& sentText) {
    quoteFull = CardSentText::quoteFull(sentText);
    quoteExpanded = false;
    applyQuote();
}

void CardLiveSection::clearQuote() {
    quoteFull.reset();
    quoteExpanded = false;
    applyQuote();
}

void CardLiveSection::toggleQuote() {
    quoteExpanded = !quoteExpanded;
    applyQuote();
    card.requestResize();
}

void CardLiveSection::applyQuote() {
    if (!quoteFull) {
        card.showQuote("", false);
        return;
    }
    if (quoteExpanded) {
        card.showQuote(*quoteFull, true);
        return;
    }
    // The one-line form is cut from the full quote without its arrow and space.
    constexpr std::size_t kArrowBytes = 4;
    card.showQuote(CardSentText::quoteLine(quoteFull->substr(kArrowBytes)).value_or(""), false);
}

}  // namespace qor
