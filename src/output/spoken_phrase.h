#pragma once

#include <string>
#include <string_view>

namespace qor {

/// How spoken phrases (command stop words, call and stop phrases) are compared with what the
/// recogniser wrote: the same words match whatever their case, width or punctuation.
/// Queue: any (pure functions).
namespace SpokenPhrase {

/// `text` in compatibility form (full-width letters and digits as plain ones), case-folded, with
/// every blank and punctuation mark left out; "" for a text of only blanks and marks.
std::string comparedForm(std::string_view text);

}  // namespace SpokenPhrase

}  // namespace qor
