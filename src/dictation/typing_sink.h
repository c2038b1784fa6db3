#pragma once

#include <string>

namespace qor {

/// Where the streaming merge types what it commits: the front application's caret in
/// production (through the text typer), a recording transcript in tests.
/// Queue: the caller's; streaming calls it from "com.velmora.qor.stream".
class TypingSink {
public:
    virtual ~TypingSink() = default;
    /// Types `text` at the caret.
    virtual void typeText(const std::string& text) = 0;
    /// Deletes `count` characters before the caret; 0 or less does nothing.
    virtual void backspace(int count) = 0;
};

}  // namespace qor
