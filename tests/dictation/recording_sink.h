#pragma once

#include "dictation/typing_sink.h"
#include "platform/text/text.h"

#include <string>
#include <vector>

namespace qor::testing {

/// A typing sink that keeps the transcript an application would show, deleting whole
/// user-perceived characters on backspace, and every call it received.
class RecordingSink final : public TypingSink {
public:
    void typeText(const std::string& text) override {
        transcript += text;
        typed.push_back(text);
    }
    void backspace(int count) override {
        backspaces.push_back(count);
        if (count <= 0) return;
        const std::size_t total = platform::Text::graphemeCount(transcript);
        const std::size_t keep = total > static_cast<std::size_t>(count) ? total - count : 0;
        transcript = platform::Text::graphemePrefix(transcript, keep);
    }

    std::string transcript;
    std::vector<std::string> typed;
    std::vector<int> backspaces;
};

}  // namespace qor::testing
