/*
 * Checks how a command file is found, decoded and replaced when it cannot be used. The fixture
 * points the loader's shared search path at two temporary folders, and the tests write small specs
 * there whose "language" value reveals which file was served. Decoding reports failure as an empty
 * result, while loading goes on to English and finally to the built-in spec, with log lines
 * marking the way. The tests without the fixture need the default search path, so the fixture has
 * to put it back when it ends.
 */
#include "output/command_spec_loader.h"
#include "platform/workspace/app_bundle.h"
#include "support/test_paths.h"

#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

// The placeholders are filled by text replacement, not by printf. "futureKey" and "examples" are
// keys that the decoder must ignore, so every test that loads this spec also covers unknown keys.
constexpr const char* kMinimalSpec = R"({
  "language": "%s", "wakeWords": ["w-%s"], "typingStart": ["start"], "typingStop": ["stop"],
  "commands": [{"category": "volume", "action": "up", "patterns": ["up"], "futureKey": 1}],
  "examples": []
})";

std::string minimalSpec(const std::string& language) {
    std::string text = kMinimalSpec;
    // Each pass replaces the first placeholder left: "ko" yields the language "ko" and the wake
    // word "w-ko". The search restarts from the beginning, so the inserted text must not contain
    // the placeholder itself, or the loop would not end.
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, language);
    return text;
}

class CommandSpecLoaderTest : public testing::PlatformTest {
protected:
    testing::TempDir first;
    testing::TempDir second;

    // The search path is static and outlives the fixture. The destructor's nullopt restores the
    // default, without which later tests would look in deleted folders.
    CommandSpecLoaderTest() { CommandSpecLoader::setSearchFolders(std::vector{first.path(), second.path()}); }
    ~CommandSpecLoaderTest() override { CommandSpecLoader::setSearchFolders(std::nullopt); }

    void put(const testing::TempDir& dir, const std::string& language, const std::string& text) {
        testing::writeText(dir / ("commands." + language + ".json"), text);
    }
};

TEST_F(CommandSpecLoaderTest, LoadsTheLanguagesOwnFileFromTheFirstFolderThatHasIt) {
    // The label inside differs from the code in the file name on purpose, so the result tells the
    // folders apart. Adding the second file between two loads also shows that a load reads the
    // disk again instead of repeating the earlier result.
    put(second, "ko", minimalSpec("ko-second"));
    EXPECT_EQ(CommandSpecLoader::load("ko").language, "ko-second");
    put(first, "ko", minimalSpec("ko-first"));
    const CommandSpec spec = CommandSpecLoader::load("ko");
    EXPECT_EQ(spec.language, "ko-first");
    EXPECT_EQ(spec.wakeWords, std::vector<std::string>{"w-ko-first"});
    ASSERT_EQ(spec.commands.size(), 1u);
    EXPECT_FALSE(spec.commands[0].captureArg);
    EXPECT_EQ(spec.commands[0].argument, std::nullopt);
}

TEST_F(CommandSpecLoaderTest, FallsBackToEnglishThenToTheBuiltInSpec) {
    put(first, "en", minimalSpec("en"));
    {
        // Each capture lives in its own block, so messages from one load cannot satisfy or spoil
        // the checks on the next.
        testing::LogCapture log;
        EXPECT_EQ(CommandSpecLoader::load("ko").language, "en");
        EXPECT_TRUE(log.contains("commands.ko.json 을 찾지 못함"));
        EXPECT_TRUE(log.contains("명령 정의 로드 실패(ko) — en 으로 폴백"));
    }
    {
        testing::LogCapture log;
        EXPECT_EQ(CommandSpecLoader::load("pt-BR").language, "en");  // unsupported: English, quietly
        EXPECT_FALSE(log.contains("폴백"));
        EXPECT_FALSE(log.contains("찾지 못함"));
    }
    // Neither folder holds a Japanese or an English file after this, which leaves the built-in
    // spec as the last resort.
    std::filesystem::remove(first / "commands.en.json");
    {
        testing::LogCapture log;
        const CommandSpec spec = CommandSpecLoader::load("ja");
        EXPECT_EQ(spec, CommandSpecLoader::builtInSpec());
        EXPECT_TRUE(log.contains("명령 정의 로드 완전 실패 — 내장 최소 기본 스펙 사용"));
    }
}

// The first case pairs a valid rule with a broken one, so keeping just the good rule would fail
// the test. Every case expects an empty result from decode() and the English file from load().
TEST_F(CommandSpecLoaderTest, OneBadRuleFailsTheWholeFile) {
    struct Case { const char* name; const char* text; };
    const Case cases[] = {
        {"rule without patterns", R"({"language":"de","wakeWords":[],"typingStart":[],"typingStop":[],
            "commands":[{"category":"volume","action":"up","patterns":["x"]},{"category":"volume","action":"down"}]})"},
        {"missing top-level key", R"({"language":"de","wakeWords":[],"typingStart":[],"commands":[]})"},
        {"wrong type of optional key", R"({"language":"de","wakeWords":[],"typingStart":[],"typingStop":[],
            "commands":[{"category":"volume","action":"set","patterns":["x"],"captureArg":"yes"}]})"},
        {"not JSON", "{ nope"},
    };
    put(first, "en", minimalSpec("en"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(first, "de", c.text);
        testing::LogCapture log;
        EXPECT_EQ(CommandSpecLoader::decode("de"), std::nullopt);
        // Only the start of the message is compared, because the reason after the colon differs
        // from case to case.
        EXPECT_TRUE(log.contains("commands.de.json 디코딩 실패: "));
        EXPECT_EQ(CommandSpecLoader::load("de").language, "en");
    }
}

TEST_F(CommandSpecLoaderTest, NullOptionalKeysTakeTheirDefaults) {
    // An explicit null counts as an absent key, unlike a value of the wrong type, which fails the
    // whole file.
    put(first, "fr", R"({"language":"fr","wakeWords":["ordinateur"],"typingStart":[],"typingStop":[],
        "commands":[{"category":"app","action":"launchReady","patterns":["x"],"captureArg":null,"argument":null}]})");
    const auto spec = CommandSpecLoader::decode("fr");
    ASSERT_TRUE(spec);
    EXPECT_FALSE(spec->commands[0].captureArg);
    EXPECT_EQ(spec->commands[0].argument, std::nullopt);
}

TEST(CommandSpecLoaderSearchTest, LooksBesideTheExecutableAndInTheSourceTreeButNeverTheWorkingFolder) {
    const auto folders = CommandSpecLoader::searchFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].filename(), "commands");
    EXPECT_EQ(folders[0].parent_path().filename(), "resources");
    EXPECT_EQ(folders[1], std::filesystem::path(platform::AppBundle::sourceResourceFolder()) / "commands");
    const auto cwd = std::filesystem::current_path();
    for (const auto& f : folders) EXPECT_NE(f.parent_path().parent_path(), cwd / "Resources");

    // A planted file in the working folder changes nothing.
    testing::TempDir dir;
    testing::writeText(dir / "Resources/commands/commands.en.json", minimalSpec("planted"));
    std::error_code ec;
    std::filesystem::current_path(dir.path(), ec);
    const CommandSpec spec = CommandSpecLoader::load("en");
    // The working folder belongs to the whole process, so it is restored before the check and
    // before the temporary folder is removed.
    std::filesystem::current_path(cwd, ec);
    EXPECT_NE(spec.language, "planted");
}

TEST(CommandSpecLoaderSearchTest, SupportsTwentyOneLanguages) {
    EXPECT_EQ(CommandSpecLoader::kSupportedLanguages.size(), 21u);
    EXPECT_TRUE(CommandSpecLoader::isSupported("yue"));
    // Codes are compared with case, so "EN" is not the same as "en".
    EXPECT_FALSE(CommandSpecLoader::isSupported("EN"));
    EXPECT_FALSE(CommandSpecLoader::isSupported(""));
}

}  // namespace
}  // namespace qor
