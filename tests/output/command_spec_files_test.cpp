// Checks every shipped command file: it decodes, every pattern compiles, the capture groups the
// parser reads are there, and every category/action pair of the dispatcher is reachable through
// the examples the file carries (its "examples" key, which the loader ignores).
#include "output/command_spec_loader.h"

#include "command_world.h"
#include "platform/files/file_system.h"
#include "platform/text/regex.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/regex.h>

#include <map>
#include <set>

namespace qor {
namespace {

const char* const kReachablePairs[] = {
    "volume.up", "volume.down", "volume.mute", "volume.set", "brightness.up", "brightness.down",
    "screenshot.full", "screenshot.region", "finder.open", "finder.new_folder", "system.lock",
    "system.dark_mode", "system.siri", "shortcut.run", "nav.register", "nav.goto", "dict.add",
    "kakao.open", "app.launchReady", "app.launch", "app.switch", "app.quit", "typing.input",
    "typing.start", "typing.stop",
};

std::filesystem::path fileOf(std::string_view language) {
    return std::filesystem::path(QOR_SOURCE_RESOURCES) / "commands" / ("commands." + std::string(language) + ".json");
}

int groupCount(const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status) || !compiled) return -1;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    return U_SUCCESS(status) && matcher ? matcher->groupCount() : -1;
}

class CommandSpecFilesTest : public testing::PlatformTest,
                             public ::testing::WithParamInterface<std::string_view> {};

TEST_P(CommandSpecFilesTest, DecodesAndEveryPatternIsUsable) {
    const std::string language(GetParam());
    const auto text = platform::FileSystem::readFile(fileOf(language));
    ASSERT_TRUE(text) << "missing " << fileOf(language);
    std::string error;
    const auto spec = CommandSpec::fromText(*text, &error);
    ASSERT_TRUE(spec) << error;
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
            if (rule.category == "dict" && rule.action == "add") {
                EXPECT_GE(compiled->groupIndex("from"), 0);
                EXPECT_GE(compiled->groupIndex("to"), 0);
            }
            if (rule.captureName) {
                EXPECT_GE(groupCount(pattern), 1);
            }
        }
        if (rule.category == "app" && rule.action == "launchReady") {
            ASSERT_TRUE(rule.argument);
            EXPECT_FALSE(rule.argument->empty());
        }
        if ((rule.category == "nav" && rule.action == "register") || rule.category == "kakao") {
            EXPECT_TRUE(rule.captureName);
        }
    }
}

TEST_P(CommandSpecFilesTest, EveryCommandIsReachableThroughTheFilesExamples) {
    const std::string language(GetParam());
    const auto text = platform::FileSystem::readFile(fileOf(language));
    ASSERT_TRUE(text);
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
    CommandParser parser(language, world.services());
    parser.setKakaoNavBetaEnabled(true);
    ASSERT_EQ(parser.specLanguage(), language);

    std::set<std::string> reached;
    for (const auto& e : json["examples"]) {
        const std::string sample = e["text"].get<std::string>();
        const std::string expected = e["expect"].get<std::string>();
        SCOPED_TRACE(language + ": " + sample);
        parser.setTypingMode(e.value("typingMode", false));
        const auto cmd = parser.peek(sample);
        ASSERT_TRUE(cmd) << "nothing parsed, expected " << expected;
        EXPECT_EQ(cmd->name(), expected);
        auto optionalField = [&](const char* key) -> std::optional<std::string> {
            if (!e.contains(key)) return std::nullopt;
            return e[key].get<std::string>();
        };
        if (e.contains("argument")) {
            EXPECT_EQ(cmd->argument, optionalField("argument"));
        }
        EXPECT_EQ(cmd->rest, optionalField("rest"));
        EXPECT_EQ(cmd->replaceTo, optionalField("replaceTo"));
        if (cmd->name() == expected) reached.insert(expected);
    }
    for (const char* pair : kReachablePairs) EXPECT_TRUE(reached.count(pair)) << language << " cannot reach " << pair;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, CommandSpecFilesTest,
                         ::testing::ValuesIn(CommandSpecLoader::kSupportedLanguages),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qor
