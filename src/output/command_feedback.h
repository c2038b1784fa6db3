#pragma once

#include <string>
#include <string_view>

namespace qor {

struct Command;

/// The confirmation a user sees once a spoken command has run: an emoji and a localised name
/// (flashed in the menu bar) and a silent notification carrying the same text.
/// Queue: any. `emoji` and `displayName` are pure; `notify` returns at once and its replies are
/// only logged, on the notification centre's queue.
namespace CommandFeedback {

/// The emoji of a command by its exact (case-sensitive) category and action; "⚙️" for any pair
/// outside the table.
std::string emoji(const Command& command);
/// The command's name in the interface language. Absent `argument` and `replaceTo` count as
/// empty. A pair outside the table is named "<category>.<action>" as plain text.
std::string displayName(const Command& command);
/// Posts a silent notification titled `text` through the current notification centre, after
/// asking for alert permission; does nothing when the process has no application identity.
/// Failures are logged (both lines are marked "(무시)") and have no other effect.
void notify(std::string_view text);

}  // namespace CommandFeedback

}  // namespace qor
