#pragma once

#include <optional>
#include <string_view>

namespace qor {

/// How dictation starts: always listening, push-to-talk, or a spoken call word.
enum class InputTrigger { always, button, callword };

/// Raw values and labels of `InputTrigger`.
/// Queue: any.
namespace InputTriggers {

/// "always", "button", "callword".
std::string_view rawValue(InputTrigger trigger);
/// nullopt for any other string; the coordinator then treats the trigger as `always`.
std::optional<InputTrigger> fromRaw(std::string_view raw);
/// The UI-string key of the trigger's label ("triggerAlways", "triggerButton",
/// "triggerCallword"), for `UIStrings::t`.
std::string_view displayNameKey(InputTrigger trigger);

}  // namespace InputTriggers

}  // namespace qor
