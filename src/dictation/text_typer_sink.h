#pragma once

#include "dictation/typing_sink.h"

#include <memory>

namespace qor {

class TextTyper;

/// The production typing sink: streaming dictation types through the one shared text typer,
/// which queues the events in call order, so increments and corrections reach the caret in the
/// order the merge produced them.
/// Queue: any caller (the typer queues everything on its own queue).
class TextTyperSink final : public TypingSink {
public:
    explicit TextTyperSink(std::shared_ptr<TextTyper> typer);
    void typeText(const std::string& text) override;
    void backspace(int count) override;

private:
    std::shared_ptr<TextTyper> typer;  // shared with the coordinator and the command dispatcher
};

}  // namespace qor
