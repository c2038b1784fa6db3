#include "cards/card_composer.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(CardComposerTest, BuildsTheReplyText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> attachments;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"blanks and a line feed are nothing", " \n\t", {}, std::nullopt},
        {"empty text with one file", "", {"/tmp/a.png"}, "첨부: /tmp/a.png"},
        {"trimmed text, empty and repeated paths skipped", " hi ", {"/a", "", "/a", "/b"}, "hi\n첨부: /a\n첨부: /b"},
        {"inner empty lines stay", "a\n\nb", {}, "a\n\nb"},
        {"paths are compared as written", "x", {"/a", "/a/"}, "x\n첨부: /a\n첨부: /a/"},
        {"only empty paths", "", {"", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardComposer::message(c.text, c.attachments), c.expected);
    }
}

TEST(CardComposerTest, QuotesAndDisplayTexts) {
    struct Case {
        const char* name;
        std::string input;
        std::string quoted;
    };
    const Case quotes[] = {
        {"empty", "", ""},
        {"blank", " \n ", ""},
        {"two lines trimmed at the ends", " a\nb ", "> a\n> b\n"},
        {"CR LF gives an empty line between", "a\r\nb", "> a\n> \n> b\n"},
        {"paragraph separator splits", "a\xE2\x80\xA9" "b", "> a\n> b\n"},
    };
    for (const Case& c : quotes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardComposer::quote(c.input), c.quoted);
    }
    EXPECT_EQ(CardComposer::displayText("see\n첨부: /Users/x/Caches/clip-1.png"), "see\n첨부: clip-1.png");
    EXPECT_EQ(CardComposer::displayText("첨부: notes.txt"), "첨부: notes.txt");
    EXPECT_EQ(CardComposer::displayText("첨부: /tmp/folder/"), "첨부: folder");
    EXPECT_EQ(CardComposer::displayText("a\n\nb"), "a\n\nb");
}

TEST(CardComposerTest, KeyActionsAndSendableStates) {
    struct Case {
        std::uint16_t key;
        bool shift;
        bool marked;
        CardKeyAction expected;
    };
    const Case cases[] = {
        {36, false, true, CardKeyAction::pass},     {36, false, false, CardKeyAction::send},
        {36, true, false, CardKeyAction::newline},  {76, false, false, CardKeyAction::send},
        {76, true, false, CardKeyAction::newline},  {53, true, false, CardKeyAction::leave},
        {53, false, false, CardKeyAction::leave},   {53, false, true, CardKeyAction::pass},
        {48, false, false, CardKeyAction::pass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " shift=" << c.shift << " marked=" << c.marked);
        EXPECT_EQ(CardComposer::action(c.key, c.shift, c.marked), c.expected);
    }
    EXPECT_FALSE(CardComposer::canSend(std::nullopt));
    EXPECT_TRUE(CardComposer::canSend(CardReplyState::listening));
    EXPECT_TRUE(CardComposer::canSend(CardReplyState::working));
    EXPECT_FALSE(CardComposer::canSend(CardReplyState::resting));
}

}  // namespace
}  // namespace qor
