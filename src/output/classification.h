#pragma once

#include "output/command.h"

#include <optional>
#include <string>

namespace qor {

/// What one transcript is: a command, dictation (with the text to type), a wake word followed
/// by nothing that matched (`unrecognized`), or a wake word with only blanks and punctuation
/// after it (`emptyAfterWake`).
/// Queue: a plain value.
struct Classification {
    enum class Kind { command, dictation, unrecognized, emptyAfterWake };

    Kind kind = Kind::dictation;
    std::optional<Command> command;  // set for `command`
    std::string text;                // the text to type, for `dictation`

    static Classification makeCommand(Command cmd) { return {Kind::command, std::move(cmd), {}}; }
    static Classification makeDictation(std::string text) { return {Kind::dictation, std::nullopt, std::move(text)}; }
    static Classification makeUnrecognized() { return {Kind::unrecognized, std::nullopt, {}}; }
    static Classification makeEmptyAfterWake() { return {Kind::emptyAfterWake, std::nullopt, {}}; }

    bool operator==(const Classification&) const = default;
};

}  // namespace qor
