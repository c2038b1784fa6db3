/*
 * Runs the command parser over small rule sets written in the tests, and in one test over the
 * shipped files, and checks which command a transcript becomes. A parser takes a spec plus the
 * services of the fixture's simulated world, which supply applications, shortcuts and navigation
 * targets. An explicit shortcut pass comes first, then the rules in order; a rule that matches but
 * cannot find the argument it needs lets the next one try. Tests use peek, which leaves typing
 * mode alone, or parse, which may change it.
 */
#include "output/command_parser.h"

#include "command_world.h"
#include "support/log_capture.h"
#include "platform/text/text.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <map>

namespace qor {
namespace {

using testing::CommandWorld;
using testing::rule;
using testing::spec;

std::optional<std::string> opt(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

class CommandParserTest : public testing::PlatformTest {
protected:
    CommandWorld world;

    // The lambda keeps its own copy of the spec and returns it for whatever language is asked, so
    // a test's rules are the whole rule set.
    std::unique_ptr<CommandParser> parserFor(CommandSpec s) {
        return std::make_unique<CommandParser>(s.language, world.services([s](const std::string&) { return s; }));
    }
    std::unique_ptr<CommandParser> fileParser(const std::string& language) {
        return std::make_unique<CommandParser>(language, world.services());
    }
};

TEST_F(CommandParserTest, ExtractsTheArgumentEachCategoryNeeds) {
    world.shortcutNames = {"Morning Routine"};
    NavTarget notes;
    notes.name = "budget sheet";
    world.nav.setTargets({notes});
    // The rules get their arguments in different ways. In "go to budget sheet and type hello
    // there" the lazy .+? grows until the optional group can take " and type ", leaving "hello
    // there" as the rest, while the argument is the name found in the registry. nav.register
    // captures "my terminal please thanks" and cuts it to "my terminal".
    auto parser = parserFor(spec("en", {
        rule("shortcut", "run", {"\\bshortcut\\b"}),
        rule("volume", "set", {"volume.*\\d"}, /*captureArg=*/true),
        rule("nav", "register", {"^save this as (.+)$"}, false, /*captureName=*/true),
        rule("dict", "add", {"^replace (?<from>.+?) with (?<to>.+)$"}),
        rule("kakao", "open", {"^kakao chat with (.+)$"}, false, true),
        rule("app", "launchReady", {"\\bnew note\\b"}, false, false, std::string("notes")),
        rule("app", "quit", {"\\bquit\\b"}),
        rule("nav", "goto", {"^go to .+?(?: and type (?<rest>.+))?$"}),
        rule("app", "launch", {"\\bopen\\b"}),
        rule("screenshot", "full", {"screenshot"}, /*captureArg=*/true),
    }));
    parser->setKakaoNavBetaEnabled(true);
    struct Case {
        const char* name;
        const char* text;
        const char* command;  // nullptr: nothing
        const char* argument;
        const char* rest = nullptr;
        const char* replaceTo = nullptr;
    };
    // A missing argument is handled by category: "open the pod bay doors" yields nothing, because
    // app.launch needs a known application, but "take a screenshot" still yields its command with
    // no argument, although the rule asks for a number.
    const Case cases[] = {
        {"application from the index", "open safari please", "app.launch", "Safari"},
        {"no application named: the rule passes", "open the pod bay doors", nullptr, nullptr},
        {"quit by alias", "quit chrome", "app.quit", "Google Chrome"},
        {"fixed argument", "new note", "app.launchReady", "notes"},
        {"shortcut from the index", "run shortcut morning routine", "shortcut.run", "Morning Routine"},
        {"number", "set volume to 30 percent", "volume.set", "30"},
        {"registered name", "save this as my terminal please thanks", "nav.register", "my terminal"},
        {"target and rest", "go to budget sheet and type hello there  ", "nav.goto", "budget sheet", "hello there"},
        {"target without rest", "go to budget sheet", "nav.goto", "budget sheet"},
        {"unknown target", "go to nowhere", nullptr, nullptr},
        {"dictionary pair", "replace teh with the", "dict.add", "teh", nullptr, "the"},
        {"chat name", "kakao chat with Mom", "kakao.open", "Mom"},
        {"captureArg without a digit", "take a screenshot", "screenshot.full", nullptr},
        {"blank text", "  \n ", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cmd = parser->peek(c.text);
        if (!c.command) {
            EXPECT_EQ(cmd, std::nullopt);
            continue;
        }
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->name(), c.command);
        EXPECT_EQ(cmd->argument, opt(c.argument));
        EXPECT_EQ(cmd->rest, opt(c.rest));
        EXPECT_EQ(cmd->replaceTo, opt(c.replaceTo));
        EXPECT_EQ(cmd->rawText, platform::Text::trim(c.text));
    }
}

TEST_F(CommandParserTest, AShortcutRulePlacedLastOutranksTheOthers) {
    world.shortcutNames = {"Safari Tabs"};
    // Both rules match the first sentence below, and "safari" names an application too. The
    // shortcut wins from second place because a trigger word together with a known shortcut name
    // is settled before the rule loop starts.
    auto parser = parserFor(spec("en", {
        rule("app", "launch", {"\\bopen\\b"}),
        rule("shortcut", "run", {"\\bshortcut\\b"}),
    }));
    const auto cmd = parser->peek("open the safari tabs shortcut");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->name(), "shortcut.run");
    EXPECT_EQ(cmd->argument, "Safari Tabs");
    // Without the trigger word the application rule wins.
    EXPECT_EQ(parser->peek("open safari")->name(), "app.launch");
}

TEST_F(CommandParserTest, TextThatOnlyLostItsTriggerWordsIsNeverAShortcutName) {
    world.shortcutNames = {"Morning Routine"};
    // Both rules share one pattern, so volume.mute can only come out if the shortcut rule matched
    // and was passed over.
    auto parser = parserFor(spec("en", {
        rule("shortcut", "run", {"\\bshortcut\\b"}),
        rule("volume", "mute", {"\\bshortcut\\b"}),
    }));
    // "run shortcut delete everything" strips to "delete everything", which no shortcut is
    // called: the shortcut rule passes and the next rule gets its turn.
    const auto cmd = parser->peek("run shortcut delete everything");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->name(), "volume.mute");
}

TEST_F(CommandParserTest, ExplicitShortcutStepsAsideForBareAppControlVerbs) {
    world.shortcutNames = {"Quit"};
    auto parser = parserFor(spec("en", {
        rule("app", "quit", {"\\bquit\\b"}),
        rule("shortcut", "run", {"\\bshortcut\\b"}),
    }));
    // The explicit pass refuses a name that is only a quit verb; the rule loop then reaches
    // the app rule first, which finds no application, and then the shortcut rule itself.
    const auto cmd = parser->peek("quit shortcut");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->name(), "shortcut.run");
    EXPECT_EQ(cmd->argument, "Quit");
}

TEST_F(CommandParserTest, DictionaryEntriesMustBeShortAndNotNameAnApplication) {
    auto parser = parserFor(spec("en", {rule("dict", "add", {"^replace (?<from>.+?) with (?<to>.+)$"})}));
    struct Case { const char* name; const char* text; bool accepted; };
    // The word limit applies to each side on its own: four and four pass, five on either side
    // fail. A replacement spelled exactly like an application's launch name is refused, but the
    // lower-case "safari" is only an alias and goes through.
    const Case cases[] = {
        {"four words each", "replace one two three four with five six seven eight", true},
        {"five words on the left", "replace one two three four five with six", false},
        {"five words on the right", "replace one with two three four five six", false},
        {"more than 60 characters", "replace a with bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", false},
        {"target is a launch name", "replace safary with Safari", false},
        {"target is only an alias", "replace safary with safari", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parser->peek(c.text).has_value(), c.accepted);
    }
}

TEST_F(CommandParserTest, PoliteEndingsAreCutFromEnglishRegistrationsOnly) {
    struct Case { const char* name; const char* input; const char* language; const char* expected; };
    // Endings come off one after another: "thanks" first, then "please", leaving "my terminal"; a
    // comma before the ending goes with it. An ending must be a separate word at the very end, and
    // it stays when nothing else would be left.
    const Case cases[] = {
        {"several endings", "my terminal please thanks", "en", "my terminal"},
        {"thank you after a comma", "notes, thank you", "en", "notes"},
        {"a trailing mark hides the ending", "notes thanks!", "en", "notes thanks!"},
        {"only please stays", "please", "en", "please"},
        {"glued ending is a word of its own", "displease", "en", "displease"},
        {"other languages unchanged", "my terminal please", "ko", "my terminal please"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandParser::trimEnglishPolite(c.input, c.language), c.expected);
    }
}

TEST_F(CommandParserTest, TypingModeSwitchesOnlyThroughParseAndSurvivesAReload) {
    std::map<std::string, CommandSpec> specs = {
        {"en", spec("en", {rule("volume", "up", {"volume up"})}, {"typing mode"}, {"stop typing"})},
        {"ko", spec("ko", {rule("volume", "up", {"볼륨 올려"})}, {"타이핑 모드"}, {"타이핑 종료"})},
    };
    // The loader captures the map by reference, so the map has to outlive the parser, and reload
    // asks it again with the new language.
    CommandParser parser("en", world.services([&](const std::string& l) { return specs.at(l); }));
    EXPECT_EQ(parser.peek("typing mode please")->name(), "typing.start");
    EXPECT_FALSE(parser.isTypingMode());  // peek never switches
    EXPECT_EQ(parser.parse("typing mode please")->name(), "typing.start");
    EXPECT_TRUE(parser.isTypingMode());

    // While typing mode is on, neither the volume rule nor the start phrase counts: the whole
    // sentence becomes the argument of typing.input.
    const auto typed = parser.parse("volume up and typing mode again");
    EXPECT_EQ(typed->name(), "typing.input");
    EXPECT_EQ(typed->argument, "volume up and typing mode again");

    // Reloading replaces rules and phrases but keeps the mode, so dictation in progress is not cut
    // off by a language change.
    parser.reload("ko");
    EXPECT_TRUE(parser.isTypingMode());
    EXPECT_EQ(parser.parse("stop typing")->name(), "typing.input");  // the new language's phrases apply
    EXPECT_EQ(parser.parse("이제 타이핑 종료할게")->name(), "typing.input") << "inside a sentence";
    // A polite ending and a full stop after the phrase still end the mode, whereas the sentence
    // above, with a word before the phrase and another ending, is typed.
    EXPECT_EQ(parser.parse("타이핑 종료해 주세요.")->name(), "typing.stop");
    EXPECT_FALSE(parser.isTypingMode());
    EXPECT_EQ(parser.parse("볼륨 올려")->name(), "volume.up");
}

TEST_F(CommandParserTest, MessengerRulesDoNothingWhileTheBetaIsOff) {
    auto parser = parserFor(spec("ko", {
        rule("kakao", "open", {"^카톡 (.+) 열어$"}, false, true),
        rule("app", "launch", {"열어"}),
        rule("kakao", "open", {"^카톡$"}, false, /*captureName=*/false),
    }));
    // With the beta off the first rule is skipped although its pattern matches, and the app rule
    // finds KakaoTalk in the sentence. With it on, the earlier rule wins and captures "엄마".
    EXPECT_EQ(parser->peek("카톡 엄마 열어")->name(), "app.launch");
    EXPECT_EQ(parser->peek("카톡 엄마 열어")->argument, "KakaoTalk");
    parser->setKakaoNavBetaEnabled(true);
    EXPECT_EQ(parser->peek("카톡 엄마 열어")->name(), "kakao.open");
    EXPECT_EQ(parser->peek("카톡 엄마 열어")->argument, "엄마");
    EXPECT_EQ(parser->peek("카톡"), std::nullopt);  // without captureName the rule is ignored
}

TEST_F(CommandParserTest, EarlierRulesWinUnlessTheyPassOver) {
    auto parser = parserFor(spec("en", {
        rule("app", "quit", {"close"}),
        rule("finder", "new_folder", {"close"}),
        rule("volume", "mute", {"close", "[unclosed"}),
        rule("system", "lock", {"(lock"}),
    }));
    EXPECT_EQ(parser->peek("close safari")->name(), "app.quit");
    // No application is named here, so app.quit passes; finder.new_folder needs no argument and
    // answers before volume.mute, which lists the same pattern.
    EXPECT_EQ(parser->peek("close the door")->name(), "finder.new_folder");
    EXPECT_EQ(parser->ruleCount(), 4u);  // a rule whose patterns all fail to compile stays, inert
    EXPECT_EQ(parser->peek("lock"), std::nullopt);
}

TEST_F(CommandParserTest, LogsTheLoadedSpec) {
    // Has to exist before the parser is built, because the line is logged during construction.
    testing::LogCapture log;
    auto parser = parserFor(spec("en", {rule("volume", "up", {"up"})}));
    EXPECT_TRUE(log.contains("명령 파서 로드: 언어=en, 규칙 1개, 웨이크워드 [\"computer\"]"));
}

TEST_F(CommandParserTest, ShippedFilesLaunchApplicationsEvenWhenAShortcutHasTheirName) {
    // These shortcuts bear names that applications also answer to, so the wording decides: "크롬 열어"
    // launches Google Chrome, the launch name behind the alias, while "크롬 단축어 실행해줘" runs the
    // shortcut under its own name "크롬".
    world.shortcutNames = {"Safari", "Google Chrome", "크롬"};
    struct Case { const char* name; const char* language; const char* text; const char* command; const char* argument; };
    const Case cases[] = {
        {"English launch", "en", "open Safari", "app.launch", "Safari"},
        {"English polite launch", "en", "open Safari please", "app.launch", "Safari"},
        {"Korean launch", "ko", "크롬 열어", "app.launch", "Google Chrome"},
        {"Korean launch with particle", "ko", "크롬을 열어줘", "app.launch", "Google Chrome"},
        {"English explicit shortcut", "en", "run the safari shortcut", "shortcut.run", "Safari"},
        {"Korean explicit shortcut", "ko", "크롬 단축어 실행해줘", "shortcut.run", "크롬"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = fileParser(c.language);
        const auto cmd = parser->peek(c.text);
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->name(), c.command);
        EXPECT_EQ(cmd->argument, opt(c.argument));
    }
}

TEST_F(CommandParserTest, FirstNumberAndShortCapture) {
    EXPECT_EQ(CommandParser::firstNumber("set to 30 or 40"), "30");
    EXPECT_EQ(CommandParser::firstNumber("thirty"), std::nullopt);
    EXPECT_EQ(CommandParser::firstNumber("볼륨 ٣٠"), std::nullopt);  // ASCII digits only
    // A run of whitespace counts as one separator, tab included, so this is four words, the most
    // allowed; 60 characters is likewise the last length that passes.
    EXPECT_TRUE(CommandParser::isShortCapture("one  two\tthree four"));
    EXPECT_FALSE(CommandParser::isShortCapture("one two three four five"));
    EXPECT_TRUE(CommandParser::isShortCapture(std::string(60, 'x')));
    EXPECT_FALSE(CommandParser::isShortCapture(std::string(61, 'x')));
}

}  // namespace
}  // namespace qor
