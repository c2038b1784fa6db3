#include "dictation/input_trigger.h"

#include "settings/ui_strings.h"

namespace qor {

namespace InputTriggers {

std::string_view rawValue(InputTrigger trigger) {
    switch (trigger) {
        case InputTrigger::always: return "always";
        case InputTrigger::button: return "button";
        case InputTrigger::callword: return "callword";
    }
    return "always";
}

std::optional<InputTrigger> fromRaw(std::string_view raw) {
    if (raw == "always") return InputTrigger::always;
    if (raw == "button") return InputTrigger::button;
    if (raw == "callword") return InputTrigger::callword;
    return std::nullopt;
}

std::string displayName(InputTrigger trigger) {
    switch (trigger) {
        case InputTrigger::always: return UIStrings::t(LKey::triggerAlways);
        case InputTrigger::button: return UIStrings::t(LKey::triggerButton);
        case InputTrigger::callword: return UIStrings::t(LKey::triggerCallword);
    }
    return UIStrings::t(LKey::triggerAlways);
}

}  // namespace InputTriggers

}  // namespace qor
