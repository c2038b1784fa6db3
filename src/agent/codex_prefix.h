#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The spoken call that hands a task to Codex: "코덱스한테/에게/야", "코덱스," or "codex," /
/// "codex:" / "codex " at the start of a sentence.
/// Queue: any (pure functions).
namespace CodexPrefix {

/// While the user speaks: whether the partial text may still become the call (two or more
/// letters of it, or the whole call word), so it is held back from the front application.
bool mightStart(std::string_view partial);
/// The task after the call; "" when the text is only "codex"; nullopt when not addressed to
/// Codex. `language` does not change the result.
std::optional<std::string> strip(std::string_view text, std::string_view language);

}  // namespace CodexPrefix

}  // namespace qor
