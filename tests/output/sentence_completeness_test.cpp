#include "output/sentence_completeness.h"

#include "output/command_spec_loader.h"
#include "output/connective_rules.h"
#include "output_test_support.h"
#include "platform/files/file_system.h"
#include "platform/workspace/app_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace qor {
namespace {

using Judgement = SentenceCompleteness::Judgement;

class SentenceCompletenessTest : public testing::PlatformTest {};

TEST_F(SentenceCompletenessTest, JudgeTable) {
    const auto path = home() / "connectives.test.json";
    testing::writeText(path, R"({
        "language": "test",
        "connectiveEndings": [" and", "는데"],
        "commaEndings": [","],
        "terminalPunctuation": [".", "?"],
        "terminalEndings": ["니다", "요"]
    })");
    const SentenceCompleteness judge = SentenceCompleteness::loadFile(path.string(), "test");
    struct Case {
        const char* name;
        const char* text;
        Judgement expected;
    };
    const Case cases[] = {
        {"terminal mark", "We are done.", Judgement::complete},
        {"terminal mark then blanks", "We are done?  ", Judgement::complete},
        {"the file's marks replace the defaults", "We are done!", Judgement::unknown},
        {"connective", "bread and", Judgement::connective},
        {"comma", "bread,", Judgement::connective},
        {"terminal ending", "감사합니다", Judgement::complete},
        {"terminal ending behind a closing quote", "그는 \"좋아요\"", Judgement::complete},
        {"attached connective", "비가 오는데", Judgement::connective},
        {"only punctuation", "?!.", Judgement::unknown},
        {"only blanks", "  \n", Judgement::unknown},
        {"no sign either way", "bread", Judgement::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judge.judge(c.text), c.expected);
    }
}

TEST_F(SentenceCompletenessTest, WithoutAFileOnlyDefaultMarksCount) {
    const testing::LogCapture log;
    const SentenceCompleteness judge = SentenceCompleteness::load("xx-none");
    EXPECT_EQ(judge.terminalChars, SentenceCompleteness::defaultTerminalChars());
    EXPECT_EQ(judge.judge("finished."), Judgement::complete);
    EXPECT_EQ(judge.judge("trailing…"), Judgement::complete);
    EXPECT_EQ(judge.judge("全角。"), Judgement::complete);
    EXPECT_EQ(judge.judge("bread and"), Judgement::unknown) << "no veto without a file";
    EXPECT_EQ(judge.judge("bread,"), Judgement::unknown);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("connectives.xx-none.json 을 찾지 못함"));
}

TEST_F(SentenceCompletenessTest, FindsTheFileInTheInstalledResourceFolder) {
    // The program's data folder (resources/ beside a build tree's executable, share/velmora-qor
    // of an installed copy) holds the command files in "commands" and the sentence files in
    // "sentence".
    const std::filesystem::path installed = platform::AppBundle::resourceFolder();
    ASSERT_FALSE(installed.empty());
    const std::filesystem::path file = installed / "sentence" / "connectives.zz-installed.json";
    testing::writeText(file, R"({"language": "zz-installed", "connectiveEndings": [" und"],
        "commaEndings": [","], "terminalPunctuation": ["."], "terminalEndings": ["fertig"]})");
    const auto url = ConnectiveRules::url("zz-installed");
    const SentenceCompleteness judge = SentenceCompleteness::load("zz-installed");
    // Only what the test made goes: folders that held anything else stay.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(file.parent_path(), ignored);
    std::filesystem::remove(installed, ignored);

    EXPECT_EQ(url, file.string());
    EXPECT_EQ(judge.veto.language, "zz-installed");
    EXPECT_EQ(judge.judge("wir sind fertig"), Judgement::complete);
    EXPECT_EQ(judge.judge("Brot und"), Judgement::connective);
    EXPECT_EQ(CommandSpecLoader::searchFolders().front(), installed / "commands")
        << "the command files are looked up in the same resource folder";
}

TEST_F(SentenceCompletenessTest, BrokenFileLogsTwiceAndFallsBack) {
    const auto path = home() / "connectives.test.json";
    testing::writeText(path, "[]");
    const testing::LogCapture log;
    const SentenceCompleteness judge = SentenceCompleteness::loadFile(path.string(), "test");
    EXPECT_EQ(judge.judge("done!"), Judgement::complete);
    EXPECT_EQ(log.lines().size(), 2u) << "the judge and its veto each read the file";
}

TEST_F(SentenceCompletenessTest, EveryShippedFileJudgesItsOwnMarksAndEndings) {
    const char* const languages[] = {"ko", "en", "ja", "zh", "es", "fr", "de", "pt", "ru", "ar", "hi",
                                     "vi", "th", "yue", "it", "nl", "sv", "id", "tr", "ms", "pl"};
    for (const char* code : languages) {
        SCOPED_TRACE(code);
        const auto url = ConnectiveRules::url(code);
        ASSERT_TRUE(url.has_value());
        const auto rules = ConnectiveRules::decode(platform::FileSystem::readFile(*url).value_or(""));
        ASSERT_TRUE(rules.has_value());
        const testing::LogCapture log;
        const SentenceCompleteness judge = SentenceCompleteness::load(code);
        EXPECT_TRUE(log.lines().empty()) << "a shipped file loads without complaint";
        EXPECT_EQ(judge.language, code);
        const std::string word = "x";
        for (const std::string& mark : rules->terminalPunctuation) {
            EXPECT_EQ(judge.judge(word + mark + " "), Judgement::complete) << mark;
        }
        for (const std::string& ending : rules->connectiveEndings) {
            EXPECT_EQ(judge.judge(word + ending), Judgement::connective) << ending;
        }
        for (const std::string& comma : rules->commaEndings) {
            EXPECT_EQ(judge.judge(word + comma), Judgement::connective) << comma;
        }
        for (const std::string& ending : rules->terminalEndings.value_or(std::vector<std::string>{})) {
            EXPECT_EQ(judge.judge(word + ending + "\""), Judgement::complete) << ending;
        }
    }
}

TEST_F(SentenceCompletenessTest, ShippedRulesJudgeEverydaySentences) {
    struct Case {
        const char* lang;
        const char* text;
        Judgement expected;
    };
    const Case cases[] = {
        {"ko", "오늘 회의는 세 시에 시작합니다", Judgement::complete},
        {"ko", "비가 오는데", Judgement::connective},
        {"ja", "今日は晴れです", Judgement::complete},
        {"ja", "雨が降っているので", Judgement::connective},
        {"zh", "我们走吧", Judgement::complete},
        {"en", "see you tomorrow.", Judgement::complete},
        {"en", "see you and", Judgement::connective},
        // Finished sentences whose final mark the recogniser left out are not unfinished.
        {"en", "I think so", Judgement::unknown},
        {"en", "I like that", Judgement::unknown},
        {"de", "Mach die Tür zu", Judgement::unknown},
        {"de", "Ich komme mit", Judgement::unknown},
        {"ja", "ちょっと待って", Judgement::complete},
        {"zh", "这本书是我的", Judgement::complete},
        {"zh", "他不在", Judgement::complete},
        {"ko", "우리 마을", Judgement::unknown},
        {"en", "I stayed home so that", Judgement::connective},
        {"de", "Ich bleibe hier, weil", Judgement::connective},
        {"ja", "雨が降っていて", Judgement::connective},
        {"zh", "我想把", Judgement::connective},
        {"ko", "밥을 먹는데", Judgement::connective},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + ": " + c.text);
        const SentenceCompleteness judge = SentenceCompleteness::load(c.lang);
        EXPECT_EQ(judge.judge(c.text), c.expected);
        EXPECT_EQ(judge.veto.shouldVeto(c.text), c.expected == Judgement::connective);
    }
    EXPECT_EQ(SentenceCompleteness::name(Judgement::complete), "complete");
    EXPECT_EQ(SentenceCompleteness::name(Judgement::connective), "connective");
    EXPECT_EQ(SentenceCompleteness::name(Judgement::unknown), "unknown");
}

}  // namespace
}  // namespace qor
