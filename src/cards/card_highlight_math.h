#pragma once

#include "cards/card_scrap.h"

#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Writes the arguments of the highlighter's page calls (`window.__shl`).
/// Queue: any (pure functions).
namespace CardHighlightMath {

/// The JSON array of highlight records, each with the keys "id", "msg", "start", "end" and
/// "text"; "[]" when encoding fails. Malformed UTF-8 in a text becomes U+FFFD.
std::string applyJSON(const std::vector<CardScrap>& scraps);
/// A script expression for the string `s`: the JSON array [s] followed by "[0]", so any
/// character is safe inside the script; `[""][0]` when encoding fails.
std::string jsString(std::string_view s);

}  // namespace CardHighlightMath

}  // namespace qor
