/*
 * Passes streamed text and Backspaces on to the shared typer; empty text, counts below one and a
 * null typer do nothing.
 */
#include "dictation/text_typer_sink.h"

#include "output/text_typer.h"

namespace qor {

TextTyperSink::TextTyperSink(std::shared_ptr<TextTyper> typer) : typer(std::move(typer)) {}

void TextTyperSink::typeText(const std::string& text) {
    if (typer && !text.empty()) typer->typeIncremental(text);
}

void TextTyperSink::backspace(int count) {
    if (typer && count > 0) typer->deleteBackward(count);
}

}  // namespace qor
