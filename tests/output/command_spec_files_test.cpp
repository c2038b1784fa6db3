// Checks every shipped command file: it decodes, every pattern compiles, the capture groups the
// parser reads are there, and every category/action pair of the dispatcher is reachable through
// the examples the file carries (its "examples" key, which the loader ignores). Then the file
// goes through the real dispatcher: every example after every wake word, wake words written
// with marks inside, stop phrases alone and inside sentences, and the whole transcripts of its
// "spoken" key (also ignored by the loader).
#include "output/command_spec_loader.h"
#include "platform/workspace/app_bundle.h"
#include "support/test_paths.h"

#include "command_world.h"
#include "output/command_dispatcher.h"
#include "output/text_typer.h"
#include "output_test_support.h"
#include "settings/settings.h"
#include "platform/files/file_system.h"
#include "platform/text/regex.h"
#include "platform/text/regex_literals.h"
#include "platform/text/text.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/regex.h>

#include <map>
#include <set>

namespace qor {
namespace {

// Each entry is the "category.action" string that a parsed command's name() returns. The
// reachability test checks the whole list once per language, so a pair added here needs an example
// with that "expect" value in every language's file.
const char* const kReachablePairs[] = {
    "volume.up", "volume.down", "volume.mute", "volume.set", "brightness.up", "brightness.down",
    "screenshot.full", "screenshot.region", "finder.open", "finder.new_folder", "system.lock",
    "system.dark_mode", "system.siri", "shortcut.run", "nav.register", "nav.goto", "dict.add",
    "kakao.open", "app.launchReady", "app.launch", "app.switch", "app.quit", "typing.input",
    "typing.start", "typing.stop",
};

// For "ko" this gives commands/commands.ko.json under the source resource folder. The path is
// built here without asking the loader, so the loader's fallback to English cannot hide a file
// that is absent.
std::filesystem::path fileOf(std::string_view language) {
    return std::filesystem::path(platform::AppBundle::sourceResourceFolder()) / "commands" / ("commands." + std::string(language) + ".json");
}

// Returns the number of capture groups, not counting the whole match: "open (.+)" gives 1. A
// pattern that does not compile gives -1, so a caller that asks for at least 1 fails on a broken
// pattern as well as on one without groups.
int groupCount(const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status) || !compiled) return -1;
    // The matcher needs no input text, because the group count belongs to the pattern. ICU hands
    // over ownership of both objects, and the matcher refers to the pattern; declared second, it
    // is destroyed first.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    return U_SUCCESS(status) && matcher ? matcher->groupCount() : -1;
}

class CommandSpecFilesTest : public testing::PlatformTest,
                             public ::testing::WithParamInterface<std::string_view> {};

// Looks at the decoded rules without parsing any speech. The file must exist and decode before the
// rest makes sense, hence the fatal assertions at the start; later checks mostly continue, so one
// run reports several bad rules.
TEST_P(CommandSpecFilesTest, DecodesAndEveryPatternIsUsable) {
    const std::string language(GetParam());
    const auto text = platform::FileSystem::readFile(fileOf(language));
    ASSERT_TRUE(text) << "missing " << fileOf(language);
    std::string error;
    const auto spec = CommandSpec::fromText(*text, &error);
    ASSERT_TRUE(spec) << error;
    // Catches a file copied from another language whose "language" value was left unchanged.
    EXPECT_EQ(spec->language, language);
    EXPECT_FALSE(spec->wakeWords.empty());
    EXPECT_FALSE(spec->typingStart.empty());
    EXPECT_FALSE(spec->typingStop.empty());
    for (const auto& w : spec->typingStart) EXPECT_FALSE(w.empty());
    for (const auto& w : spec->typingStop) EXPECT_FALSE(w.empty());
    for (const CommandRule& rule : spec->commands) {
        SCOPED_TRACE(rule.category + "." + rule.action);
        EXPECT_FALSE(rule.patterns.empty());
        for (const std::string& pattern : rule.patterns) {
            SCOPED_TRACE(pattern);
            const auto compiled = platform::Regex::compile(pattern, platform::Regex::caseInsensitive);
            ASSERT_TRUE(compiled);
            // The two groups are looked up by name, so a language is free to put the replacement
            // before the word it replaces. A negative index means that the name is absent from the
            // pattern.
            if (rule.category == "dict" && rule.action == "add") {
                EXPECT_GE(compiled->groupIndex("from"), 0);
                EXPECT_GE(compiled->groupIndex("to"), 0);
            }
            if (rule.captureName) {
                EXPECT_GE(groupCount(pattern), 1);
            }
        }
        // The application to launch comes from the rule's own fixed argument here, so a rule
        // without one, or with an empty one, would have nothing to name.
        if (rule.category == "app" && rule.action == "launchReady") {
            ASSERT_TRUE(rule.argument);
            EXPECT_FALSE(rule.argument->empty());
        }
        if ((rule.category == "nav" && rule.action == "register") || rule.category == "kakao") {
            EXPECT_TRUE(rule.captureName);
        }
    }
}

// Works on the parser directly, without wake words. All shortcuts and navigation targets of the
// file are in place before the first example is parsed, so an example also fails when a name meant
// for another example takes over its text.
TEST_P(CommandSpecFilesTest, EveryCommandIsReachableThroughTheFilesExamples) {
    const std::string language(GetParam());
    const auto text = platform::FileSystem::readFile(fileOf(language));
    ASSERT_TRUE(text);
    // With exceptions switched off, malformed JSON gives a discarded value. That value contains no
    // key, so the next assertion fails instead of the parse throwing.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(json.contains("examples"));

    testing::CommandWorld world;
    // Shortcuts named like applications must not take over launching them.
    world.shortcutNames = {"Safari", "Google Chrome"};
    std::vector<NavTarget> targets;
    for (const auto& e : json["examples"]) {
        if (e.contains("shortcut")) world.shortcutNames.push_back(e["shortcut"].get<std::string>());
        if (e.contains("navTarget")) {
            NavTarget t;
            t.name = e["navTarget"].get<std::string>();
            t.bundleID = "com.example";
            targets.push_back(t);
        }
    }
    world.nav.setTargets(targets);
    // The parser receives pointers into the world, so the world is declared first and outlives it.
    CommandParser parser(language, world.services());
    parser.setKakaoNavBetaEnabled(true);
    // The loader falls back to English when a language's file cannot be used. Without this check
    // the examples could run against the English rules and the failures would point at the wrong
    // file.
    ASSERT_EQ(parser.specLanguage(), language);

    std::set<std::string> reached;
    for (const auto& e : json["examples"]) {
        const std::string sample = e["text"].get<std::string>();
        const std::string expected = e["expect"].get<std::string>();
        SCOPED_TRACE(language + ": " + sample);
        // Set for each example, also when the key is absent, so that typing mode switched on by
        // one example does not carry over to the next.
        parser.setTypingMode(e.value("typingMode", false));
        const auto cmd = parser.peek(sample);
        ASSERT_TRUE(cmd) << "nothing parsed, expected " << expected;
        EXPECT_EQ(cmd->name(), expected);
        // An absent key becomes nullopt. For "rest" and "replaceTo" this makes silence a claim: an
        // example that leaves them out expects the command to have none.
        auto optionalField = [&](const char* key) -> std::optional<std::string> {
            if (!e.contains(key)) return std::nullopt;
            return e[key].get<std::string>();
        };
        // Unlike the two fields below, the argument is compared only where the example gives one;
        // leaving it out says nothing about the argument.
        if (e.contains("argument")) {
            EXPECT_EQ(cmd->argument, optionalField("argument"));
        }
        EXPECT_EQ(cmd->rest, optionalField("rest"));
        EXPECT_EQ(cmd->replaceTo, optionalField("replaceTo"));
        // Only a correct result counts as reached. If an example for "app.switch" came out as
        // "app.launch", neither pair would be recorded by it.
        if (cmd->name() == expected) reached.insert(expected);
    }
    for (const char* pair : kReachablePairs) EXPECT_TRUE(reached.count(pair)) << language << " cannot reach " << pair;
}

/// The shipped file of one language behind a real dispatcher, with the world its examples need.
class ShippedCommandsDispatchTest : public testing::DesktopTest,
                                    public ::testing::WithParamInterface<std::string_view> {
protected:
    ShippedCommandsDispatchTest() : language(GetParam()) {
        const auto text = platform::FileSystem::readFile(fileOf(language));
        file = nlohmann::json::parse(text.value_or(""), nullptr, false);
        world.shortcutNames = {"Safari", "Google Chrome"};
        std::vector<NavTarget> targets;
        for (const auto& e : file.value("examples", nlohmann::json::array())) {
            if (e.contains("shortcut")) world.shortcutNames.push_back(e["shortcut"].get<std::string>());
            if (!e.contains("navTarget")) continue;
            NavTarget t;
            t.name = e["navTarget"].get<std::string>();
            t.bundleID = "com.example";
            targets.push_back(t);
        }
        // The world must be filled before the dispatcher is used, since the dispatcher's parser
        // works through pointers to this same world.
        world.nav.setTargets(targets);
        Settings settings;
        settings.language = language;
        CommandDispatcher::Services services;
        services.parser = world.services();
        services.frontmost = &tracker;
        dispatcher = CommandDispatcher::create(TextTyper::create(), settings, services);
        dispatcher->setKakaoNavBeta(true);
    }

    // Reads the raw JSON, not the decoded spec. An absent key gives an empty list, so callers that
    // take front() rely on the file having at least one entry under that key.
    std::vector<std::string> strings(const char* key) const {
        return file.value(key, std::vector<std::string>{});
    }

    /// What the transcript comes to: a command name, "dictation", "unrecognized" or "consumed".
    std::string outcome(const std::string& transcript, const std::optional<std::string>& argument = {}) {
        // A pure classification leaves typing mode as it was. The tests depend on this: they
        // classify several stop phrases in a row and still expect typing mode to be on afterwards.
        const Classification c = dispatcher->classifyResult(transcript, /*pure=*/true);
        switch (c.kind) {
        case Classification::Kind::command:
            if (argument) {
                EXPECT_EQ(c.command->argument, argument) << c.command->name();
            }
            return c.command->name();
        case Classification::Kind::dictation:
            // The text must equal the whole transcript, so a wake word that turned out not to
            // introduce a command has to be kept in what is typed.
            EXPECT_EQ(c.text, transcript) << "dictation is typed as spoken";
            return "dictation";
        case Classification::Kind::unrecognized:
            return "unrecognized";
        case Classification::Kind::emptyAfterWake:
            return "consumed";
        }
        return "";
    }

    // Changes the mode the way a speaker would, through a transcript classified with pure off.
    // Starting needs the wake word in front of the phrase, while the stop phrase is enough by
    // itself once typing mode is on. The classification is dropped because only the change of
    // state matters.
    void setTypingMode(bool on) {
        const std::string phrase = on ? strings("typingStart").front() : strings("typingStop").front();
        const std::string transcript = on ? strings("wakeWords").front() + " " + phrase : phrase;
        (void)dispatcher->classifyResult(transcript, /*pure=*/false);
    }

    // Members are destroyed in reverse order, so the dispatcher goes before the world whose
    // services it was given. Keep the dispatcher declared after the world.
    const std::string language;
    nlohmann::json file;
    testing::CommandWorld world;
    std::shared_ptr<CommandDispatcher> dispatcher;
};

TEST_P(ShippedCommandsDispatchTest, EveryExampleRunsAfterEveryWakeWord) {
    ASSERT_TRUE(file.is_object());
    for (const std::string& wake : strings("wakeWords")) {
        // The recogniser may write the wake word with commas between its words.
        std::string commas;
        // Each blank becomes a comma and a blank: "hey computer" turns into "hey, computer", and
        // the sample below then follows another comma. A wake word of one word stays unchanged
        // here and differs only by the comma after it.
        for (const std::string& c : platform::Text::graphemes(wake)) commas += c == " " ? ", " : c;
        for (const auto& e : file["examples"]) {
            // This test never turns typing mode on, so examples that need it are left to the
            // parser test above, which sets the mode for each example.
            if (e.value("typingMode", false)) continue;
            const std::string sample = e["text"].get<std::string>();
            const std::optional<std::string> argument =
                e.contains("argument") ? std::optional<std::string>(e["argument"].get<std::string>()) : std::nullopt;
            SCOPED_TRACE(language + ": " + wake + " / " + sample);
            EXPECT_EQ(outcome(wake + " " + sample, argument), e["expect"].get<std::string>());
            EXPECT_EQ(outcome(commas + ", " + sample, argument), e["expect"].get<std::string>());
        }
    }
}

// Typing mode is switched on once for the whole loop. This works because outcome() does not change
// the mode, so each stop phrase meets the same state even though the one before it was recognised.
TEST_P(ShippedCommandsDispatchTest, StopPhrasesEndTypingModeOnlyStandingAlone) {
    ASSERT_TRUE(file.is_object());
    setTypingMode(true);
    const std::string wake = strings("wakeWords").front();
    for (const std::string& stop : strings("typingStop")) {
        SCOPED_TRACE(language + ": " + stop);
        EXPECT_EQ(outcome(stop), "typing.stop");
        EXPECT_EQ(outcome(stop + "."), "typing.stop");
        EXPECT_EQ(outcome(wake + ", " + stop + "!"), "typing.stop");
        EXPECT_EQ(outcome("Anna 2024 " + stop + " 17:30"), "dictation") << "inside a sentence it is text";
        // A wake word at the start does not make the stop phrase count when something stands
        // between them. The transcript is then dictated in full, wake word included.
        EXPECT_EQ(outcome(wake + " 12 " + stop), "dictation");
    }
    setTypingMode(false);
    EXPECT_EQ(outcome(wake + " " + strings("typingStart").front()), "typing.start");
}

TEST_P(ShippedCommandsDispatchTest, WholeTranscriptsComeOutAsHeard) {
    ASSERT_TRUE(file.is_object());
    ASSERT_TRUE(file.contains("spoken")) << "every language carries transcripts as heard";
    bool sawOrdinarySentence = false;
    for (const auto& e : file["spoken"]) {
        const std::string transcript = e["text"].get<std::string>();
        const std::string expected = e["expect"].get<std::string>();
        const bool typing = e.value("typingMode", false);
        SCOPED_TRACE(language + ": " + transcript);
        // The mode is set and reset around a single transcript, so the order of the entries has no
        // influence. The check in between is not fatal, so the reset runs even when it fails.
        if (typing) setTypingMode(true);
        EXPECT_EQ(outcome(transcript), expected);
        if (typing) setTypingMode(false);
        // Counts only transcripts heard outside typing mode, because inside it plain dictation is
        // the expected result and would prove nothing about the wake word.
        sawOrdinarySentence = sawOrdinarySentence || (!typing && expected == "dictation");
    }
    EXPECT_TRUE(sawOrdinarySentence) << "an ordinary sentence beginning with the wake word's noun";
}

// The parser skips a pattern's regex when the transcript holds none of the words the pattern
// requires: those words must then stand in every text the pattern matches. Checked for every
// shipped pattern against every example and transcript of every language (a pattern of one
// language may well match a sentence of another).
TEST(ShippedPatternWordsTest, EveryTextAPatternMatchesHoldsOneOfItsRequiredWords) {
    // Texts of all languages go into one pool, while each pattern keeps its language for the
    // failure message.
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> patterns;  // language, pattern
    for (std::string_view language : CommandSpecLoader::kSupportedLanguages) {
        const auto text = platform::FileSystem::readFile(fileOf(language));
        ASSERT_TRUE(text);
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        for (const char* key : {"examples", "spoken"}) {
            if (!json.contains(key)) continue;
            for (const auto& e : json[key]) texts.push_back(e["text"].get<std::string>());
        }
        for (const auto& rule : json["commands"]) {
            for (const auto& pattern : rule["patterns"]) patterns.emplace_back(std::string(language), pattern.get<std::string>());
        }
    }
    std::size_t filtered = 0;
    std::size_t matches = 0;
    for (const auto& [language, pattern] : patterns) {
        SCOPED_TRACE(language + ": " + pattern);
        const auto regex = platform::Regex::compile(pattern, platform::Regex::caseInsensitive);
        ASSERT_TRUE(regex);
        // The result is empty when no required word can be named for the pattern. Such a pattern
        // must still pass the check below, since it can match texts without any particular word.
        const auto literals = platform::requiredLiterals(pattern, true);
        filtered += literals ? 1 : 0;
        for (const std::string& text : texts) {
            // Only matching texts matter. Letting a text through that the regex then rejects costs
            // one needless run, but holding back a text that it would match loses a command.
            if (!regex->contains(text)) continue;
            ++matches;
            // The text is case-folded before the search because the regex ignores case; otherwise
            // a capital letter could hide a required word.
            EXPECT_TRUE(platform::holdsAnyLiteral(platform::Text::foldCase(text), literals)) << text;
        }
    }
    // Guards against a run that proves nothing because hardly any pattern matched. With 400 texts,
    // more than 200 matches are needed, counted over all pairs of pattern and text.
    EXPECT_GT(matches, texts.size() / 2);
    // Nearly every shipped pattern names a word; the few that do not always run.
    EXPECT_GT(filtered * 10, patterns.size() * 9) << filtered << " of " << patterns.size();
}

// The language code becomes the end of the test name, where GoogleTest accepts only letters,
// digits and underscores. A code with a hyphen, such as "pt-BR", would need converting here.
INSTANTIATE_TEST_SUITE_P(AllLanguages, ShippedCommandsDispatchTest,
                         ::testing::ValuesIn(CommandSpecLoader::kSupportedLanguages),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(AllLanguages, CommandSpecFilesTest,
                         ::testing::ValuesIn(CommandSpecLoader::kSupportedLanguages),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qor
