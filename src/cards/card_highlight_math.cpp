/*
 * Turns highlight records and strings into script text for calls into the card page; strings are
 * cleaned to valid UTF-8 first, and the replace handler in dump is a second guard against an
 * encoding error.
 */
#include "cards/card_highlight_math.h"

#include "cards/answer_card_page.h"
#include "cards/markup_text.h"

#include <nlohmann/json.hpp>

namespace qor::CardHighlightMath {

std::string applyJSON(const std::vector<CardScrap>& scraps) {
    try {
        nlohmann::json list = nlohmann::json::array();
        for (const CardScrap& scrap : scraps) {
            list.push_back({{"id", MarkupText::sanitizeUtf8(scrap.id)},
                            {"msg", MarkupText::sanitizeUtf8(scrap.msg)},
                            {"start", scrap.start},
                            {"end", scrap.end},
                            {"text", MarkupText::sanitizeUtf8(scrap.text)}});
        }
        return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        // The same text as for an empty list, so a failed encoding reads as nothing to paint.
        return "[]";
    }
}

std::string jsString(std::string_view s) { return AnswerCardPage::jsonStringArray(s) + "[0]"; }

}  // namespace qor::CardHighlightMath
