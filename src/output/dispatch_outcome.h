#pragma once

#include "output/command.h"

#include <optional>
#include <string>

namespace qor {

/// What `CommandDispatcher::handle` did with a transcript: queued a command, queued a text for
/// pasting, heard a wake word without a known command, or consumed it (a bare wake word, or the
/// dictation transform refused the text). Nothing is typed for the last two.
/// Queue: a plain value.
struct DispatchOutcome {
    enum class Kind { command, typed, unrecognized, consumed };

    Kind kind = Kind::consumed;
    std::optional<Command> command;  // set for `command`
    std::string text;                // the text queued, for `typed`

    static DispatchOutcome makeCommand(Command cmd) { return {Kind::command, std::move(cmd), {}}; }
    static DispatchOutcome makeTyped(std::string text) { return {Kind::typed, std::nullopt, std::move(text)}; }
    static DispatchOutcome makeUnrecognized() { return {Kind::unrecognized, std::nullopt, {}}; }
    static DispatchOutcome makeConsumed() { return {Kind::consumed, std::nullopt, {}}; }

    bool operator==(const DispatchOutcome&) const = default;
};

}  // namespace qor
