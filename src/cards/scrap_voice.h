#pragma once

#include "cards/card_scrap.h"

#include <array>
#include <string>
#include <string_view>

namespace qor {

/// The spoken request to send the newest scrap, and the reply text that carries a scrap.
/// Queue: any (pure functions).
namespace ScrapVoice {

/// The phrases in their stored order (lower case, Korean and English).
inline constexpr std::array<std::string_view, 13> kPhrases = {
    "아까 복사한 거 붙여서 보내", "아까 복사한 거 붙여 보내", "복사한 거 붙여서 보내", "복사한 거 붙여 보내",
    "스크랩 붙여", "스크랩 붙여서 보내", "스크랩 붙여 보내", "스크랩 보내",
    "paste the scrap", "send the scrap", "paste what i copied", "send what i copied", "paste my scrap and send"};

struct Match {
    bool matched = false;
    std::string extra;  // the words after the phrase, lower case

    friend bool operator==(const Match&, const Match&) = default;
};

/// The phrases longest first (by characters; equal lengths in stored order).
const std::array<std::string_view, 13>& phrasesLongestFirst();

/// Whether the whole utterance (lower-cased, trimmed of white space and punctuation) begins
/// with a phrase followed by nothing, white space or punctuation; the rest, trimmed, is `extra`.
Match match(std::string_view text);
/// The scrap's text quoted, without surrounding line breaks, then "\n\n" and `extra` when there
/// is any.
std::string message(const CardScrap& scrap, std::string_view extra);

}  // namespace ScrapVoice

}  // namespace qor
