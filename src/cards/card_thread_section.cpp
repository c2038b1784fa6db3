#include "cards/card_thread_section.h"

#include "cards/answer_card_page.h"
#include "platform/dispatch/dispatch_queue.h"

namespace qor {

namespace CardThreadSection {

Message read(std::optional<std::string_view> body) {
    if (!body) return Message::ignore;
    if (*body == "top") return Message::loadOlder;
    if (*body == "bottom") return Message::hideNewPill;
    return Message::ignore;
}

std::string prependScript(std::string_view html) {
    return "(function(h){var d=document.documentElement,b=d.scrollHeight;"
           "document.querySelector('main').insertAdjacentHTML('afterbegin',h);window.scrollBy(0,d.scrollHeight-b);"
           "return Math.round(window.scrollY)})(" +
           AnswerCardPage::jsonStringArray(html) + "[0])";
}

}  // namespace CardThreadSection

CardThreadPager::CardThreadPager(CardSurface& card) : card(card), alive(std::make_shared<char>()) {}

CardThreadPager::~CardThreadPager() { alive.reset(); }

void CardThreadPager::handleMessage(std::optional<std::string_view> body, const std::function<void()>& hideNewPill) {
    switch (CardThreadSection::read(body)) {
        case CardThreadSection::Message::loadOlder:
            loadOlder();
            return;
        case CardThreadSection::Message::hideNewPill:
            if (hideNewPill) hideNewPill();
            return;
        case CardThreadSection::Message::ignore:
            return;
    }
}

void CardThreadPager::loadOlder() {
    const std::shared_ptr<CardThreadSource> thread = card.thread();
    if (!thread || !thread->beginLoad()) return;
    const std::string entry = card.entryID();
    platform::DispatchQueue::global(platform::QoS::userInitiated).async([this, weak = std::weak_ptr<char>(alive), thread, entry] {
        std::string markup = thread->loadOlderMarkup(CardThreadSection::kOlderTurns);
        platform::DispatchQueue::main().async([this, weak, thread, entry, markup = std::move(markup)] {
            // The claim is released on every path, after the insertion when there is one.
            if (weak.expired() || card.entryID() != entry || markup.empty()) {
                thread->endLoad();
                return;
            }
            prepend(markup, [thread] { thread->endLoad(); });
        });
    });
}

void CardThreadPager::prepend(const std::string& html, std::function<void()> done) {
    card.evaluate(CardThreadSection::prependScript(html),
                  [this, weak = std::weak_ptr<char>(alive), done = std::move(done)](const CardScriptNumbers&) {
                      if (!weak.expired()) card.reapplyHighlights();
                      if (done) done();
                  });
}

void CardThreadPager::scrollToBottom() {
    card.evaluate(std::string(CardThreadSection::kScrollToBottomScript), [](const CardScriptNumbers&) {});
}

}  // namespace qor
