#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Whether words are a number said in words in a language, by the language's spelled-out
/// number rules: "twenty", "nine hundred", "dreißig", "이천". Used where a final writes digits
/// for words the live passes heard.
/// Queue: any (the rules of each language are built once and shared under a lock).
namespace NumberWords {

/// True when all of `words` (one word, or a few joined by blanks) reads as one number in
/// `language` ("en", "de", "ko" ...); false for other words, an empty text or a language
/// without rules.
bool isNumber(std::string_view words, std::string_view language);

/// The whole number all of `words` read as in `language` ("forty two" → 42); none where they
/// are no number, or one with a fraction.
std::optional<std::int64_t> valueOf(std::string_view words, std::string_view language);

/// The number `digits` (digits only, "25") said plainly in `language` by the same rules
/// ("twenty-five"); "" for anything else or a language without rules.
std::string spelledOut(std::string_view digits, std::string_view language);

}  // namespace NumberWords

}  // namespace qor
