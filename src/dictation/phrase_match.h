#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Finds a call phrase at the start of a transcript, comparing as spoken commands are compared:
/// whatever the case, width, spacing and punctuation.
/// Queue: any (pure functions).
namespace PhraseMatch {

/// The text after a leading `phrase`, without the marks and blanks that follow the phrase (an
/// opening quote or bracket stays); "" when the text is the phrase alone; nullopt when the text
/// does not begin with the phrase, the phrase ends inside a word, or the phrase has no units.
/// The rest starts with a capital when the text did (the phrase stood at the sentence's start).
std::optional<std::string> stripLeadingPhrase(std::string_view text, std::string_view phrase);

}  // namespace PhraseMatch

}  // namespace qor
