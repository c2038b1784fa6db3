/*
 * Checks the decision whether a transcript breaks off in the middle of a sentence, judged by its
 * last characters. Rules come from a JSON file per language: a closing mark means finished, while
 * a comma or a connective at the end, seen past trailing blanks, means more is to come. The
 * shipped files are checked for form and then through the veto itself, and a small file written by
 * the fixture covers the edge cases. A file that is absent or broken must give an empty veto that
 * holds nothing back.
 */
#include "output/connective_veto.h"

#include "output/connective_rules.h"
#include "output_test_support.h"
#include "platform/files/file_system.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

const char* const kLanguages[] = {"ko", "en", "ja", "zh", "es", "fr", "de", "pt", "ru", "ar", "hi",
                                  "vi", "th", "yue", "it", "nl", "sv", "id", "tr", "ms", "pl"};

// Languages that separate words with blanks: their word connectives carry the leading blank.
bool writesBlanksBetweenWords(const std::string& code) {
    // Korean is in this group because its connective endings attach straight to the word, as 는데
    // does in 비가 오는데, so its entries need no leading blank.
    return code != "ko" && code != "ja" && code != "zh" && code != "yue" && code != "th";
}

class ConnectiveVetoTest : public testing::PlatformTest {
protected:
    ConnectiveVeto vetoFrom(const std::string& json) {
        // The file name matters beyond this helper: the log line expected for a broken file
        // contains it.
        const auto path = home() / "connectives.test.json";
        testing::writeText(path, json);
        return ConnectiveVeto::loadFile(path.string(), "test");
    }
};

// Reads each file twice, once as raw rules to check the entries and once through load() to check
// the behaviour those entries produce.
TEST_F(ConnectiveVetoTest, EveryShippedFileDecodesAndBehaves) {
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        const auto url = ConnectiveRules::url(code);
        ASSERT_TRUE(url.has_value());
        const auto bytes = platform::FileSystem::readFile(*url);
        ASSERT_TRUE(bytes.has_value());
        const auto rules = ConnectiveRules::decode(*bytes);
        ASSERT_TRUE(rules.has_value());
        EXPECT_EQ(rules->language, code);
        EXPECT_FALSE(rules->connectiveEndings.empty());
        EXPECT_FALSE(rules->commaEndings.empty());
        EXPECT_FALSE(rules->terminalPunctuation.empty());
        for (const std::string& comma : rules->commaEndings) {
            // A comma ending is compared as a single character, so a longer entry would never take
            // effect.
            EXPECT_EQ(platform::Text::graphemeCount(comma), 1u) << comma;
        }
        for (const std::string& ending : rules->connectiveEndings) {
            EXPECT_FALSE(platform::Text::trim(ending).empty());
            if (writesBlanksBetweenWords(code)) {
                // The blank is what keeps " and" from matching the end of "band".
                EXPECT_EQ(ending.front(), ' ') << ending;
            }
        }

        const ConnectiveVeto veto = ConnectiveVeto::load(code);
        EXPECT_EQ(veto.language, code);
        const std::string firstComma = rules->commaEndings.front();
        EXPECT_TRUE(veto.shouldVeto("x" + firstComma + "  ")) << "comma ending then blanks";
        EXPECT_FALSE(veto.shouldVeto("x" + rules->connectiveEndings.front() + rules->terminalPunctuation.front()))
            << "a terminal mark ends the sentence whatever precedes it";
        // A word has to stand before the ending, because a text that consists of the ending alone
        // is not vetoed.
        const std::string word = writesBlanksBetweenWords(code) ? "word" : "字";
        EXPECT_TRUE(veto.shouldVeto(word + rules->connectiveEndings.back()));
    }
}

TEST_F(ConnectiveVetoTest, WordConnectivesNeedTheirBlank) {
    const ConnectiveVeto english = ConnectiveVeto::load("en");
    EXPECT_TRUE(english.shouldVeto("I went to the shop and"));
    EXPECT_FALSE(english.shouldVeto("I play in a band"));
    EXPECT_FALSE(english.shouldVeto("I went to the shop and left."));
}

TEST_F(ConnectiveVetoTest, ShouldVetoTable) {
    // The odd entries are deliberate: ",," is too long for a comma ending, "?!" counts only by its
    // first character, the empty mark must not end every sentence, and the extra key must not stop
    // the file from decoding.
    const ConnectiveVeto veto = vetoFrom(R"({
        "language": "test",
        "connectiveEndings": [" and", "는데", " and then"],
        "commaEndings": [",", "、", ",,"],
        "terminalPunctuation": [".", "?!", ""],
        "extraKey": true
    })");
    struct Case {
        const char* name;
        const char* text;
        bool veto;
    };
    // In "we ate and" followed by blanks and a line break, the trailing space is passed over first
    // and " and" is then found at the end. In "we ate and." the closing mark decides before
    // connectives are considered.
    const Case cases[] = {
        {"ends in a connective", "we ate and", true},
        {"connective then blanks and a line break", "we ate and  \n", true},
        {"exactly the ending is not vetoed", " and", false},
        {"comma ending", "first,", true},
        {"comma ending followed by blanks", "first, ", true},
        {"script comma", "最初、", true},
        {"multi-character comma entry never matches", "first,,x", false},
        {"terminal mark wins", "we ate and.", false},
        {"only the first character of a terminal entry counts", "really?", false},
        {"the rest of a terminal entry does not count", "really!", false},
        {"attached ending", "비가 오는데", true},
        {"empty text", "", false},
        {"only blanks", "   ", false},
        {"plain finished text", "we ate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(veto.shouldVeto(c.text), c.veto);
    }
    // The file lists " and" first and " and then" last, so this shows that loading sorts the
    // endings by length.
    EXPECT_EQ(veto.connectiveEndings.front(), " and then") << "longest first";
}

TEST_F(ConnectiveVetoTest, MissingOrBrokenFileLogsOnce) {
    {
        const testing::LogCapture log;
        const ConnectiveVeto veto = ConnectiveVeto::load("xx-none");
        EXPECT_TRUE(veto.isEmpty());
        // This text ends in a comma, which the shipped rules would veto; without rules it goes
        // through.
        EXPECT_FALSE(veto.shouldVeto("and,"));
        EXPECT_EQ(log.lines().size(), 1u) << "a language without a file says so once";
    }
    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"not JSON", "{"},
        {"a required key missing", R"({"language":"test","connectiveEndings":[],"commaEndings":[]})"},
        {"a value of the wrong type", R"({"language":"test","connectiveEndings":"and","commaEndings":[],"terminalPunctuation":[]})"},
        {"an array with a non-string", R"({"language":"test","connectiveEndings":[1],"commaEndings":[],"terminalPunctuation":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::LogCapture log;
        const ConnectiveVeto veto = vetoFrom(c.json);
        EXPECT_TRUE(veto.isEmpty());
        // Comparing the whole list of lines proves that the failure is logged once and that
        // nothing else is logged with it.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"connectives.test.json 디코딩 실패"});
    }
}

}  // namespace
}  // namespace qor
