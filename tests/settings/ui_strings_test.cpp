/*
 * Checks the interface texts at three levels: the per-language text arrays, the merged record
 * table with its fallback rules, and the front end that holds the current language and fills
 * placeholders. Arrays and table are both addressed by key index and language index, with language
 * 0 being English, so the order of keys is a contract these tests pin down. The current language
 * is state shared by the whole process. Tests that switch it in this process use a fixture that
 * puts it back, while tests of the very first choice run in child processes.
 */
#include "settings/ui_strings.h"

#include "platform/text/printf_format.h"
#include "platform/text/text.h"
#include "settings/lkey.h"
#include "settings/ui_strings/preferred_languages.h"
#include "settings/ui_strings/ui_string_table.h"
#include "settings/ui_strings/ui_texts.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <map>
#include <string>
#include <vector>

namespace qor {
namespace {

using platform::printfPlaceholders;

// Gives the indices in ascending order, so English, when present, comes first. Languages without
// an array are left out, which lets the callers index the returned pointers without a null check.
std::vector<std::size_t> presentLanguages() {
    std::vector<std::size_t> present;
    for (std::size_t lang = 0; lang < kUILanguages.size(); ++lang) {
        if (uiTextsForLanguage(lang) != nullptr) present.push_back(lang);
    }
    return present;
}

// substr clamps the length, so a text shorter than the prefix compares unequal and nothing is read
// past its end.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Restores the interface language a test changed.
class UIStringsTest : public ::testing::Test {
protected:
    // Keeps an owned copy while the test switches languages. Reading the language also settles the
    // process's one-time choice before the test body runs.
    void SetUp() override { saved = std::string(UIStrings::uiLanguage()); }
    // A refused restore has to fail loudly, because later tests in this process would run in the
    // wrong language.
    void TearDown() override { ASSERT_TRUE(UIStrings::setUILanguage(saved)); }
    std::string saved;
};

// Uses the English text of each key as the reference and holds every other language's text for
// that key against it.
TEST(UIStringTablesTest, EveryTextObeysTheTableRules) {
    const std::vector<std::size_t> languages = presentLanguages();
    ASSERT_FALSE(languages.empty());
    // Has to stop the test on failure, since the English array is dereferenced for every key
    // below.
    ASSERT_EQ(languages.front(), 0u) << "English is the fallback of every language";
    const std::string_view* english = uiTextsForLanguage(0);

    std::size_t formatKeys = 0;
    for (LKey key : kAllLKeys) {
        const std::string_view name = rawValue(key);
        SCOPED_TRACE(std::string(name));
        // Arguments are passed by position, so a translation must have the same placeholders in
        // the same order. The vector comparison below fails on a missing, extra or swapped one.
        const std::vector<std::string> englishPlaceholders = printfPlaceholders(english[lkeyIndex(key)]);
        // The size check keeps the subtraction from wrapping on short names. For "secondsFmt", 10
        // characters long, substr(7) yields "Fmt". The rule is checked both ways: a plain key with
        // a placeholder fails just like a Fmt key without one.
        const bool isFormatKey = name.size() > 3 && name.substr(name.size() - 3) == "Fmt";
        EXPECT_EQ(isFormatKey, !englishPlaceholders.empty()) << "a key ends in Fmt exactly when it has placeholders";
        formatKeys += isFormatKey ? 1 : 0;

        for (std::size_t lang : languages) {
            const std::string_view text = uiTextsForLanguage(lang)[lkeyIndex(key)];
            SCOPED_TRACE(std::string(kUILanguages[lang]));
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(platform::Text::trim(text), text) << "no leading or trailing blank or line break";
            EXPECT_EQ(printfPlaceholders(text), englishPlaceholders);
            // The check runs in one direction only: a marker that opens the English text must open
            // the translation, while a translation may carry one that English lacks. Each marker
            // includes its trailing space.
            for (std::string_view marker : {"⚠️ ", "⏳ ", "🎧 "}) {
                if (startsWith(english[lkeyIndex(key)], marker)) {
                    EXPECT_TRUE(startsWith(text, marker)) << marker;
                }
            }
            // Ties the two access paths together: the merged shared table must return exactly what
            // the language's array holds at that key index.
            EXPECT_EQ(UIStringTables::shared().text(key, lang), text);
        }
    }
    // A fixed total, to be updated whenever a format key is added or removed.
    EXPECT_EQ(formatKeys, 64u);
}

TEST(UIStringTablesTest, TextsThatNameTheApplicationNameItInEveryLanguage) {
    const std::string_view* english = uiTextsForLanguage(0);
    std::size_t naming = 0;
    for (LKey key : kAllLKeys) {
        // The English text alone decides which keys are checked. A translation that names the
        // application where English does not is not looked at.
        if (english[lkeyIndex(key)].find("Velmora") == std::string_view::npos) continue;
        ++naming;
        SCOPED_TRACE(std::string(rawValue(key)));
        for (std::size_t lang : presentLanguages()) {
            SCOPED_TRACE(std::string(kUILanguages[lang]));
            // Korean spells the name in Hangul; all other languages must keep the Latin spelling.
            const std::string_view name = kUILanguages[lang] == "ko" ? "벨모라" : "Velmora";
            EXPECT_NE(uiTextsForLanguage(lang)[lkeyIndex(key)].find(name), std::string_view::npos);
        }
    }
    // Without this the test would pass without checking anything if no English text contained the
    // name.
    EXPECT_GT(naming, 0u);
}

TEST(UIStringTablesTest, EveryInterfaceLanguageHasItsTextsFile) {
    // Gathers all absent language codes into one message, so a single run shows the complete list.
    std::string missing;
    for (std::size_t lang = 0; lang < kUILanguages.size(); ++lang) {
        if (uiTextsForLanguage(lang) == nullptr) missing += " " + std::string(kUILanguages[lang]);
    }
    EXPECT_TRUE(missing.empty()) << "no settings/ui_strings/texts_<lang>.cpp for:" << missing;
}

TEST(UIStringTablesTest, KeysComeInDeclarationOrderGroupedInSevenSubTables) {
    struct Case {
        const char* name;
        std::size_t count;
        const char* firstKey;
        const char* lastKey;
    };
    // Listed in declaration order, which differs from the merge order tested further down. The
    // counts add up to 305 + 33 + 4 + 13 + 20 + 58 + 61 = 494. Adding a key changes its table's
    // count and the total, and may change the first or last key too.
    const Case cases[] = {
        {"uiStringsTable", 305, "menuEngine", "keyShift"},
        {"uiStringsAgentTable", 33, "agentDoneFmt", "agentVoiceSample"},
        {"uiStringsPhraseTable", 4, "agentDonePhrase", "agentPhraseHint"},
        {"uiStringsSummaryTable", 13, "agentSumStyle", "agentSumPreview"},
        {"uiStringsTTSTable", 20, "ttsGroupFound", "ttsConfirmBody"},
        {"uiStringsCardTable", 58, "agentAnswerCard", "agentScrapClearAll"},
        {"uiStringsConnectTable", 61, "cardSourceTerminal", "takeDroppedSpeechRate"},
    };
    ASSERT_EQ(kLKeySubTables.size(), std::size(cases));
    // Running start index, which proves that the ranges touch without gap or overlap: the first
    // table covers 0 to 304, the second starts at 305 and the third at 338.
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const LKeyRange& range = kLKeySubTables[i];
        EXPECT_EQ(range.name, c.name);
        EXPECT_EQ(range.first, next);
        EXPECT_EQ(range.count, c.count);
        EXPECT_EQ(rawValue(static_cast<LKey>(range.first)), c.firstKey);
        // Converting an index to a key works because key values are consecutive from zero. For the
        // second table, 305 + 33 - 1 = 337 must be agentVoiceSample.
        EXPECT_EQ(rawValue(static_cast<LKey>(range.first + range.count - 1)), c.lastKey);
        const auto records = UIStringTables::subTable(i);
        ASSERT_EQ(records.size(), c.count);
        // Records must stand in key order inside their sub-table too: record 2 of the second table
        // has to carry the key with index 307.
        for (std::size_t r = 0; r < records.size(); ++r) EXPECT_EQ(lkeyIndex(records[r].key), range.first + r);
        next += range.count;
    }
    EXPECT_EQ(next, kLKeyCount);
    EXPECT_EQ(kLKeyCount, 494u);
    // Seven is one past the last sub-table; an index out of range gives an empty result.
    EXPECT_TRUE(UIStringTables::subTable(7).empty());

    // The Cloud pane's status title belongs with the other Cloud-pane status texts.
    EXPECT_EQ(lkeyIndex(LKey::settingsStatus) + 1, lkeyIndex(LKey::settingsCloudActive));

    for (std::size_t i = 0; i < kLKeyCount; ++i) {
        EXPECT_EQ(lkeyIndex(kAllLKeys[i]), i);
        // The conversion from a name yields an optional, and an empty one never equals a key, so a
        // name that fails to resolve is caught here as well.
        EXPECT_EQ(lkeyFromRawValue(rawValue(kAllLKeys[i])), kAllLKeys[i]);
    }
    EXPECT_EQ(rawValue(LKey::statusIdle), "statusIdle");
    // Names match by exact case, and an unknown or empty name gives no key.
    EXPECT_EQ(lkeyFromRawValue("statusidle"), std::nullopt);
    EXPECT_EQ(lkeyFromRawValue(""), std::nullopt);
    // Merging drops repeated keys, so a full count also shows that no two sub-tables share a key.
    EXPECT_EQ(UIStringTables::shared().size(), kLKeyCount);
}

TEST(UIStringTablesTest, MergesMainAgentConnectTTSCardPhraseSummaryAndKeepsTheFirstEntry) {
    // The order matters because the first record merged for a key wins. The connect table is third
    // here although its keys are declared last.
    EXPECT_EQ(UIStringTables::kMergeOrder,
        (std::array<std::string_view, 7>{"uiStringsTable", "uiStringsAgentTable", "uiStringsConnectTable",
            "uiStringsTTSTable", "uiStringsCardTable", "uiStringsPhraseTable", "uiStringsSummaryTable"}));

    UIStringRecord first{LKey::statusIdle, {}};
    first.texts[0] = "first";
    // Carries a text for language 1, which the first record lacks. That tells dropping the whole
    // record apart from filling the gaps of the earlier one.
    UIStringRecord repeated{LKey::statusIdle, {}};
    repeated.texts[0] = "second";
    repeated.texts[1] = "두 번째";
    UIStringRecord other{LKey::menuQuit, {}};
    other.texts[0] = "Quit";

    UIStringTable table;
    const UIStringRecord firstTable[] = {first};
    const UIStringRecord secondTable[] = {repeated, other};
    table.merge(firstTable);
    table.merge(secondTable);
    // Three records went in, but two of them share a key.
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.text(LKey::statusIdle, 0), "first");
    // text() does not fall back: a missing translation comes back empty even though English is
    // present. Falling back is the job of lookUp().
    EXPECT_EQ(table.text(LKey::statusIdle, 1), "") << "the repeated record is dropped whole";
    EXPECT_EQ(table.text(LKey::menuQuit, 0), "Quit");
}

TEST(UIStringTablesTest, LookUpFallsBackToEnglishThenToTheKeyName) {
    UIStringRecord both{LKey::statusIdle, {}};
    both.texts[0] = "Idle";
    both.texts[1] = "대기 중";
    UIStringRecord englishOnly{LKey::menuQuit, {}};
    englishOnly.texts[0] = "Quit";
    // Has a record but no text in any language, so it reaches the last fallback by another way
    // than a key with no record.
    UIStringRecord neither{LKey::menuLabs, {}};
    UIStringTable table;
    const UIStringRecord records[] = {both, englishOnly, neither};
    table.merge(records);

    struct Case {
        const char* name;
        LKey key;
        std::size_t language;
        const char* expected;
    };
    // The steps are own language, then English, then key name. menuQuit in language 1 has an empty
    // text and gives "Quit"; menuLabs is empty in English too and gives "menuLabs". Index 99
    // counts as a missing translation, not as an error.
    const Case cases[] = {
        {"text in the interface language", LKey::statusIdle, 1, "대기 중"},
        {"English interface", LKey::statusIdle, 0, "Idle"},
        {"language missing from the record", LKey::menuQuit, 1, "Quit"},
        {"record without any text", LKey::menuLabs, 1, "menuLabs"},
        {"key missing from the table", LKey::warnSilence, 1, "warnSilence"},
        {"language index out of range", LKey::statusIdle, 99, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.lookUp(c.key, c.language), c.expected);
    }
}

TEST(UIStringsDetectTest, ChoosesTheFirstSupportedLanguage) {
    struct Case {
        const char* name;
        std::vector<std::string> preferred;
        const char* expected;
    };
    // The order of the list decides, and unsupported entries are passed over: "fi-FI" then "de-DE"
    // gives "de". Within an identifier the first non-empty piece is compared without regard to
    // case, so "JA_jp" gives "ja" and "-ko" gives "ko". If nothing matches, the result is English.
    const Case cases[] = {
        {"Korean before English", {"ko-KR", "en-US"}, "ko"},
        {"British English", {"en-GB"}, "en"},
        {"traditional Chinese script is still zh", {"zh-Hant-TW"}, "zh"},
        {"Cantonese", {"yue-Hant-HK"}, "yue"},
        {"underscore separator", {"pt_BR"}, "pt"},
        {"unsupported languages only", {"fi-FI", "nb-NO"}, "en"},
        {"skips an unsupported first choice", {"fi-FI", "de-DE"}, "de"},
        {"bare unsupported code", {"fi"}, "en"},
        {"empty list", {}, "en"},
        {"empty pieces are dropped", {"-ko"}, "ko"},
        {"case does not matter", {"JA_jp"}, "ja"},
        {"empty identifier is skipped", {"", "__", "sv-SE"}, "sv"},
        {"locale with codeset", {"ru_RU.UTF-8"}, "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIStrings::detect(c.preferred), c.expected);
    }
}

TEST(PreferredLanguagesTest, ReadsLanguageThenLcAllLcMessagesAndLang) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;
    };
    // Every variable that is set contributes, in rank order, instead of the highest one hiding the
    // rest. "ko_KR:en_US" plus "de_DE.UTF-8" makes three entries. Codeset and modifier are cut
    // off, so "fr_FR.UTF-8@euro" becomes "fr_FR", and "C.UTF-8" is skipped like plain "C".
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"colon-separated LANGUAGE first",
            {{"LANGUAGE", "ko_KR:en_US"}, {"LANG", "de_DE.UTF-8"}}, {"ko_KR", "en_US", "de_DE"}},
        {"priority order",
            {{"LANG", "sv_SE.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "fr_FR.UTF-8@euro"}, {"LANGUAGE", "ja"}},
            {"ja", "fr_FR", "it_IT", "sv_SE"}},
        {"C and POSIX and empty entries are skipped",
            {{"LANGUAGE", "::pl::"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "POSIX"}, {"LANG", "C.UTF-8"}}, {"pl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for getenv and returns null for an unset variable as getenv does. The pointers
        // refer to strings owned by the case, which outlives the call.
        const auto getEnv = [&c](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(PreferredLanguages::fromEnvironment(getEnv), c.expected);
    }
}

// The interface language is chosen once per process, so these run in a fresh child process
// (gtest's "threadsafe" death-test style re-executes the binary for the statement).
TEST(UIStringsFirstUseTest, HarnessListSetBeforeTheFirstLookUpChoosesTheLanguage) {
    // The default "fast" style merely forks, so the child would inherit a language that earlier
    // tests had already settled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 meaning that every condition held. The first
    // look-up comes before the second list is set, because that look-up is what fixes the
    // language.
    EXPECT_EXIT(
        {
            PreferredLanguages::setForProcess({"fi-FI", "ko-KR"});
            const bool koreanChosen = UIStrings::uiLanguage() == "ko" && UIStrings::t(LKey::statusIdle) == "대기 중";
            PreferredLanguages::setForProcess({"ja-JP"});  // too late: the language is fixed
            std::exit(koreanChosen && UIStrings::uiLanguage() == "ko" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(UIStringsFirstUseTest, EnvironmentChoosesTheLanguageWithoutAHarnessList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // LANGUAGE names only unsupported languages and the empty LC_ALL adds nothing, so the choice
    // falls to LANG. The variables change in the child alone.
    EXPECT_EXIT(
        {
            setenv("LANGUAGE", "fi:nb", 1);
            setenv("LC_ALL", "", 1);
            setenv("LANG", "ko_KR.UTF-8", 1);
            std::exit(UIStrings::uiLanguage() == "ko" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // With all four variables unset the preferred list is empty, and detection ends at English.
    EXPECT_EXIT(
        {
            unsetenv("LANGUAGE");
            unsetenv("LC_ALL");
            unsetenv("LC_MESSAGES");
            unsetenv("LANG");
            std::exit(UIStrings::uiLanguage() == "en" && UIStrings::t(LKey::statusIdle) == "Idle" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(UIStringsTest, LooksUpTextsFixedForEnglishAndKorean) {
    struct Case {
        const char* language;
        LKey key;
        const char* expected;
    };
    // Pins literal wording, so a deliberate change to one of these texts has to be made here too.
    const Case cases[] = {
        {"en", LKey::statusIdle, "Idle"},
        {"ko", LKey::statusIdle, "대기 중"},
        {"ko", LKey::warnSilence, "⚠️ 마이크 무음 — 입력 장치 확인"},
        {"en", LKey::menuCheckUpdates, "Check for Updates…"},
        {"ko", LKey::settingsStatus, "상태"},
        {"en", LKey::settingsStatus, "Status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::string(rawValue(c.key)));
        ASSERT_TRUE(UIStrings::setUILanguage(c.language));
        EXPECT_EQ(UIStrings::uiLanguage(), c.language);
        EXPECT_EQ(UIStrings::t(c.key), c.expected);
    }
}

TEST_F(UIStringsTest, FillsPlaceholdersInOrder) {
    struct Case {
        const char* name;
        const char* language;
        // Holds the finished string, because the language is switched again before the comparisons
        // run.
        std::string actual;
        const char* expected;
    };
    // Must come before the array below: its initializers format the texts at once, in whatever
    // language is current. The same holds for the switch to Korean.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    // The first case also shows that a literal percent sign after a placeholder comes out once: 42
    // gives "42%".
    const Case english[] = {
        {"percent sign", "en", UIStrings::t(LKey::statusLoadingPctFmt, 42), "⏳ Loading model 42%…"},
        {"integer", "en", UIStrings::t(LKey::errHTTPFmt, 401), "Cloud transcription failed (HTTP 401)"},
        {"string", "en", UIStrings::t(LKey::warnPinnedFallbackFmt, "USB Mic"), "⚠️ Pinned mic silent → using USB Mic"},
        {"two strings", "en", UIStrings::t(LKey::agentPermAskFmt, "velmora", "Run tests"),
            "velmora asks for permission: Run tests. Allow it?"},
    };
    ASSERT_TRUE(UIStrings::setUILanguage("ko"));
    const Case korean[] = {
        {"percent sign", "ko", UIStrings::t(LKey::statusLoadingPctFmt, 7), "⏳ 모델 로딩 7%…"},
        {"string", "ko", UIStrings::t(LKey::warnPinnedFallbackFmt, "USB Mic"), "⚠️ 고정 마이크 무음 → USB Mic 사용 중"},
        {"seconds", "ko", UIStrings::t(LKey::secondsFmt, "0.5"), "0.5초"},
    };
    for (const Case& c : english) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    for (const Case& c : korean) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

// Replaces only the decimal point and inherits the rest of the number punctuation.
struct CommaDecimal final : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(UIStringsTest, FormatsDecimalsWithAPointUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    // The new locale takes ownership of the facet, so nothing deletes it here. The former global
    // locale is kept for restoring.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    const std::string body = UIStrings::t(LKey::micTestResultBodyFmt, 0.0123, "Auto");
    // The global locale is process-wide, so it is put back as soon as the text is formatted.
    std::locale::global(previous);
    // Six decimals turn 0.0123 into 0.012300; a formatter that followed the locale would give
    // 0,012300.
    EXPECT_EQ(body, "RMS level: 0.012300\nRecommended sensitivity: Auto");
}

// An unsupported or empty code is refused outright and leaves the current language alone, unlike
// detection, which falls back to English.
TEST_F(UIStringsTest, RefusesAnUnsupportedInterfaceLanguage) {
    ASSERT_TRUE(UIStrings::setUILanguage("ko"));
    EXPECT_FALSE(UIStrings::setUILanguage("fi"));
    EXPECT_FALSE(UIStrings::setUILanguage(""));
    EXPECT_EQ(UIStrings::uiLanguage(), "ko");
}

TEST_F(UIStringsTest, EveryLanguageKeepsTheArgumentOrderOfTheDictionaryNotice) {
    for (std::size_t lang : presentLanguages()) {
        SCOPED_TRACE(std::string(kUILanguages[lang]));
        ASSERT_TRUE(UIStrings::setUILanguage(kUILanguages[lang]));
        // The upper-case words serve as landmarks that can be found in the text of any language.
        const std::string text = UIStrings::t(LKey::dictVoiceAddedFmt, "WRONGTEXT", "RIGHTTEXT");
        const std::size_t wrong = text.find("WRONGTEXT");
        const std::size_t right = text.find("RIGHTTEXT");
        ASSERT_NE(wrong, std::string::npos);
        ASSERT_NE(right, std::string::npos);
        EXPECT_LT(wrong, text.find("→"));
        // This check also catches a missing arrow: find then returns npos, which no position
        // exceeds, although the check before it would pass.
        EXPECT_GT(right, text.find("→"));
    }
}

TEST(UIStringTablesTest, ChineseScriptsMatchTheirLanguage) {
    struct Case {
        const char* language;
        const char* transform;  // a transform that must leave every text unchanged
    };
    // Cantonese texts must be in traditional script and zh texts in simplified. Converting towards
    // the expected script changes any character of the other script, so an unchanged text shows
    // that none slipped in.
    const Case cases[] = {{"yue", "Hans-Hant"}, {"zh", "Hant-Hans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::size_t lang = 0;
        while (kUILanguages[lang] != c.language) ++lang;
        const std::string_view* texts = uiTextsForLanguage(lang);
        if (texts == nullptr) continue;  // reported by EveryInterfaceLanguageHasItsTextsFile
        for (LKey key : kAllLKeys) {
            const std::string_view text = texts[lkeyIndex(key)];
            EXPECT_EQ(platform::Text::transliterate(text, c.transform), text) << rawValue(key);
        }
    }
}

}  // namespace
}  // namespace qor
