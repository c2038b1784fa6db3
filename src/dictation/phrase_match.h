#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Finds a call phrase at the start of a transcript, comparing without spacing and punctuation.
/// Queue: any (pure functions).
namespace PhraseMatch {

/// The text after a leading `phrase`, trimmed; "" when the text is the phrase alone (also when
/// only punctuation follows it); nullopt when the text does not begin with the phrase or the
/// phrase ends inside a word, or the phrase has no letters or digits.
std::optional<std::string> stripLeadingPhrase(std::string_view text, std::string_view phrase);

}  // namespace PhraseMatch

}  // namespace qor
