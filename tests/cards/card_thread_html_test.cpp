/*
 * Checks how a transcript becomes the markup of a card's thread, and how the newest answer is
 * joined to a transcript that may already hold all or part of it.
 */
#include "cards/card_thread_html.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using Role = TranscriptMessage::Role;

TEST(CardThreadHTMLTest, UserBubblesAreEscapedAndAnswersRendered) {
    const std::vector<TranscriptMessage> messages = {
        {Role::user, "is a < b?\nsecond line"},
        {Role::assistant, "**Yes.**\r\nIt is.\n[voice] Yes, a is smaller."},
    };
    const std::string markup = CardThreadHTML::html(messages);
    EXPECT_EQ(markup.rfind("<div class=\"tu\"><div class=\"tb\">is a &lt; b?<br>second line</div></div><div class=\"ta\">", 0), 0u)
        << markup;
    EXPECT_NE(markup.find("<strong>Yes.</strong>"), std::string::npos) << markup;
    // The [voice] line is left out of the markup altogether; it does not appear as text either.
    EXPECT_EQ(markup.find("[voice]"), std::string::npos) << markup;
    EXPECT_EQ(markup.substr(markup.size() - 6), "</div>");
    EXPECT_EQ(CardThreadHTML::html({}), "");
}

TEST(CardThreadHTMLTest, TheNewestAnswerEndsTheThread) {
    const std::vector<TranscriptMessage> base = {{Role::user, "q"}, {Role::assistant, "Partial answer"}};
    struct Case { const char* name; std::vector<TranscriptMessage> messages; const char* latest; std::vector<TranscriptMessage> expected; };
    // The newest answer is weighed against the last message if that is an answer: a longer text
    // that begins with it replaces it, a text found inside it adds nothing, and another text is
    // appended. It is trimmed first, so " A " is added as "A".
    const Case cases[] = {
        {"an answer that extends the last replaces it", base, "Partial answer, now complete.",
         {{Role::user, "q"}, {Role::assistant, "Partial answer, now complete."}}},
        {"a part of the last keeps it", base, "answer", base},
        {"a different answer is appended", base, "Something else", {{Role::user, "q"}, {Role::assistant, "Partial answer"}, {Role::assistant, "Something else"}}},
        {"a blank answer changes nothing", base, " \n ", base},
        {"after a user message it is appended", {{Role::user, "q"}}, " A ", {{Role::user, "q"}, {Role::assistant, "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardThreadHTML::withLatest(c.messages, c.latest), c.expected);
    }
}

}  // namespace
}  // namespace qor
