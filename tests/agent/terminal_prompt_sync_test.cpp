/*
 * Table-driven checks of three static functions of TerminalPromptSync: which prompt payloads are
 * accepted, when the last message counts as an echo of a prompt, and which answer is the latest.
 * The calls take their input as arguments and give back a value, so the cases need no set-up and
 * can stand in any order.
 */
#include "agent/terminal_prompt_sync.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qor {
namespace {

using nlohmann::json;
using Role = TranscriptMessage::Role;

TEST(TerminalPromptSyncTest, AcceptsOnlyANewNonBlankPrompt) {
    struct Case {
        const char* name;
        json payload;
        std::optional<std::string> accepted;
    };
    // An accepted prompt comes back trimmed: "  fix it \n" gives "fix it". The input type
    // "resumption" refuses the same text that "typed" lets through, and a number as prompt gives
    // nullopt.
    const Case cases[] = {
        {"a prompt, trimmed", {{"prompt", "  fix it \n"}}, "fix it"},
        {"blanks and line breaks", {{"prompt", " \n\t "}}, std::nullopt},
        {"a resumed session", {{"prompt", "fix it"}, {"user_input_type", "resumption"}}, std::nullopt},
        {"another input type", {{"prompt", "fix it"}, {"user_input_type", "typed"}}, "fix it"},
        {"no prompt", json::object(), std::nullopt},
        {"a prompt of the wrong type", {{"prompt", 3}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalPromptSync::accepts(c.payload), c.accepted);
    }
}

TEST(TerminalPromptSyncTest, DropsOnlyATrailingUserCopyOfThePrompt) {
    const TranscriptMessage answer{Role::assistant, "done"};
    struct Case {
        const char* name;
        std::vector<TranscriptMessage> messages;
        std::size_t kept;
    };
    // Runs of white space compare as one blank, so "run  the\ntests " matches "run the tests" and
    // one of two messages is kept. In the third case the matching user message is not the last
    // one, so both stay.
    const Case cases[] = {
        {"no messages", {}, 0},
        {"differs only in white space", {answer, {Role::user, "run  the\ntests "}}, 1},
        {"ends with an answer", {{Role::user, "run the tests"}, answer}, 2},
        {"another user message", {answer, {Role::user, "run the docs"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalPromptSync::dropEcho(c.messages, "run the tests").size(), c.kept);
    }
    // User messages after the answer are passed over, and of two assistant messages the later one
    // wins.
    EXPECT_EQ(TerminalPromptSync::lastAnswer({{Role::user, "a"}, {Role::user, "b"}}), std::nullopt);
    EXPECT_EQ(TerminalPromptSync::lastAnswer({answer, {Role::assistant, "later"}, {Role::user, "x"}}), "later");
}

}  // namespace
}  // namespace qor
