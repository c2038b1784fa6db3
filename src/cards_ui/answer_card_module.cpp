/*
 * Builds an answer card from a request, sends its links to CardLinkOpener and hands the card to
 * the caller, who owns it.
 */
#include "cards_ui/answer_card_module.h"

#include "cards_ui/answer_card.h"
#include "cards_ui/card_link_opener.h"

#include <memory>
#include <string>
#include <utility>

extern "C" __attribute__((visibility("default"))) qor::StackCard* qor_make_answer_card(qor::AnswerCardRequest* request) {
    using namespace qor;
    // Moves the entry out of the request, so each request makes one card.
    auto card = std::make_unique<AnswerCard>(std::move(request->entry), request->width, request->style);
    card->reduceMotion = request->reduceMotion;
    card->onLink = [](const std::string& href) { (void)CardLinkOpener::perform(href); };
    return card.release();
}
