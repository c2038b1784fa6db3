#pragma once

#include <string>
#include <string_view>

namespace qor {

/// The script dictated Chinese is written in: Cantonese ("yue") in traditional characters;
/// every other language, Mandarin ("zh") included, as the recogniser produced it.
/// Queue: any (pure).
namespace ChineseScript {

/// Whether texts of `language` change script for output ("yue" alone).
bool changesScript(std::string_view language);

/// For "yue" the text through ICU's "Hans-Hant" transform (unchanged when that yields nothing);
/// for every other code, and for the empty text, the text unchanged.
std::string forOutput(std::string_view text, std::string_view language);

}  // namespace ChineseScript

}  // namespace qor
