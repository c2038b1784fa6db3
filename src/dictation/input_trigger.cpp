/*
 * Maps the input trigger to its stored string and its label key, and a stored string back to the
 * trigger. `rawValue` and `fromRaw` must stay inverses of each other.
 */
#include "dictation/input_trigger.h"

namespace qor {

namespace InputTriggers {

std::string_view rawValue(InputTrigger trigger) {
    switch (trigger) {
        case InputTrigger::always: return "always";
        case InputTrigger::button: return "button";
        case InputTrigger::callword: return "callword";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "always";
}

std::optional<InputTrigger> fromRaw(std::string_view raw) {
    // Matching is exact and case-sensitive: "Always" gives nullopt.
    if (raw == "always") return InputTrigger::always;
    if (raw == "button") return InputTrigger::button;
    if (raw == "callword") return InputTrigger::callword;
    return std::nullopt;
}

std::string_view displayNameKey(InputTrigger trigger) {
    switch (trigger) {
        case InputTrigger::always: return "triggerAlways";
        case InputTrigger::button: return "triggerButton";
        case InputTrigger::callword: return "triggerCallword";
    }
    return "triggerAlways";
}

}  // namespace InputTriggers

}  // namespace qor
