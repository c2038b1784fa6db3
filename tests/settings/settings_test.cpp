#include "settings/settings.h"

#include "settings/config_json.h"
#include "settings/qor_logger.h"
#include "settings/settings_file_merge.h"
#include "support/comma_locale.h"
#include "support/log_capture.h"
#include "support/sanitizer_build.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qor {
namespace {

using nlohmann::json;

class SettingsTest : public testing::PlatformTest {
protected:
    std::filesystem::path url() const { return Settings::settingsURL(); }
    void writeFile(const std::string& text) { testing::writeText(url(), text); }
    json fileJSON() const { return json::parse(testing::readText(url())); }
};

// Files of tens of megabytes, a sanitized second of computing each: a suite apart, which the
// sanitizer runs once.
class SettingsLargeFileTest : public SettingsTest {};

TEST_F(SettingsTest, HasFortyFiveFieldsAndTheirDefaults) {
    const Settings s;
    EXPECT_EQ(Settings::fieldNames().size(), Settings::kFieldCount);
    EXPECT_EQ(Settings::knownKeys().size(), Settings::kFieldCount);
    EXPECT_EQ(s.whisperModel, "large-v3_turbo");
    EXPECT_EQ(s.engineType, "qwen3");
    EXPECT_EQ(s.callWord, "입력 시작");
    EXPECT_EQ(s.pttKeyCode, 54);
    EXPECT_EQ(s.cloudBaseURL, s.polishBaseURL);
    EXPECT_EQ(url(), home() / ".config/velmora-qor/settings.json");
}

TEST_F(SettingsTest, DecodesFileContentsKeyByKey) {
    struct Case {
        const char* name;
        const char* file;
        bool decodes;
        std::function<void(const Settings&)> check;
    };
    const Case cases[] = {
        {"only language", R"({"language":"ja"})", true,
         [](const Settings& s) {
             Settings expected;
             expected.language = "ja";
             EXPECT_EQ(s, expected);
         }},
        {"wrong type for vadSilence", R"({"language":"ja","vadSilence":"2"})", false, nullptr},
        {"number where a bool is expected", R"({"realtimeTyping":1})", false, nullptr},
        {"fractional key code", R"({"pttKeyCode":54.5})", false, nullptr},
        {"integral float key code", R"({"pttKeyCode":61.0})", true,
         [](const Settings& s) { EXPECT_EQ(s.pttKeyCode, 61); }},
        {"negative modifiers", R"({"pttModifiers":-1})", false, nullptr},
        {"key code beyond the integer range", R"({"pttKeyCode":18446744073709551615})", false, nullptr},
        {"largest modifier mask", R"({"pttModifiers":18446744073709551615})", true,
         [](const Settings& s) { EXPECT_EQ(s.pttModifiers, UINT64_MAX); }},
        {"wrong array element", R"({"vocabulary":["a",2]})", false, nullptr},
        {"null keeps default, null optional is none", R"({"vadSilence":null,"inputDeviceUID":null})", true,
         [](const Settings& s) {
             EXPECT_EQ(s.vadSilence, 2.0);
             EXPECT_FALSE(s.inputDeviceUID.has_value());
         }},
        {"preview keys never fail", R"({"previewPosition":3,"previewFontSize":"huge","previewOpacity":"strong","language":"en"})",
         true,
         [](const Settings& s) {
             EXPECT_EQ(s.previewPosition, PreviewPosition::screenBottom);
             EXPECT_EQ(s.previewFontSize, PreviewFontSize::medium);
             EXPECT_EQ(s.previewOpacity, PreviewOpacity::strong);
             EXPECT_EQ(s.language, "en");
         }},
        {"display screen with blanks", R"({"previewScreen":"display:  ABC-123 "})", true,
         [](const Settings& s) { EXPECT_EQ(s.previewScreen, PreviewScreenChoice::makeDisplay("ABC-123")); }},
        {"display without uuid", R"({"previewScreen":"display:   "})", true,
         [](const Settings& s) { EXPECT_EQ(s.previewScreen, PreviewScreenChoice::makeAuto()); }},
        {"capitalised primary", R"({"previewScreen":"Primary"})", true,
         [](const Settings& s) { EXPECT_EQ(s.previewScreen, PreviewScreenChoice::makeAuto()); }},
        {"nav target without kind", R"({"navTargets":[{"name":"mail","bundleID":"com.x","param":""}]})", true,
         [](const Settings& s) {
             ASSERT_EQ(s.navTargets.size(), 1u);
             EXPECT_EQ(s.navTargets[0].kind, "app");
             EXPECT_FALSE(s.navTargets[0].tmuxWindow.has_value());
         }},
        {"nav target with number name", R"({"navTargets":[{"name":5}]})", false, nullptr},
        {"unknown keys ignored, negative silence kept", R"({"futureKey":{"x":1},"vadSilence":-1})", true,
         [](const Settings& s) { EXPECT_EQ(s.vadSilence, -1.0); }},
        {"top level array", R"([1,2])", false, nullptr},
        {"not json", "{oops", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto decoded = Settings::decode(c.file, &error);
        ASSERT_EQ(decoded.has_value(), c.decodes) << error;
        if (decoded) c.check(*decoded);
        else EXPECT_FALSE(error.empty());
    }
}

TEST_F(SettingsTest, LoadFallsBackToDefaultsAndLogsOnlyForUndecodableFiles) {
    const auto logPath = QorLogger::shared().path();
    const auto logSize = [&] { return testing::readText(logPath).size(); };
    const std::size_t before = logSize();
    EXPECT_EQ(Settings::load(), Settings());  // no file: silently defaults
    EXPECT_FALSE(std::filesystem::exists(url()));
    EXPECT_EQ(logSize(), before);

    writeFile(R"({"language":"ja","vadSilence":"x"})");
    EXPECT_EQ(Settings::load(), Settings());
    const std::string written = testing::readText(logPath).substr(before);
    EXPECT_NE(written.find("[VelmoraQor] 설정 로드 실패(기본값 사용): "), std::string::npos) << written;
    EXPECT_NE(written.find("vadSilence"), std::string::npos) << written;
}

TEST_F(SettingsTest, SaveCreatesTheFolderWritesSortedKeysAndLeavesOutEmptyOptionals) {
    Settings s;
    s.cloudBaseURL = "https://example.com/v1";
    s.navTargets = {{"term", "itermTab", "com.googlecode.iterm2", "p", std::string("w1")}};
    ASSERT_TRUE(s.save());
    const std::string text = testing::readText(url());
    EXPECT_NE(text.find("\"https://example.com/v1\""), std::string::npos);  // slashes unescaped
    const json file = json::parse(text);
    EXPECT_FALSE(file.contains("inputDeviceUID"));
    EXPECT_EQ(file.size(), Settings::kFieldCount - 4);
    EXPECT_EQ(file["navTargets"][0]["tmuxWindow"], "w1");
    EXPECT_EQ(file["previewScreen"], "auto");
    std::string previous;
    for (const auto& [key, value] : file.items()) {
        EXPECT_LT(previous, key);
        previous = key;
    }
    EXPECT_EQ(Settings::load(), s);
}

TEST_F(SettingsTest, SaveKeepsUnknownKeysAndDropsOwnedKeysTheRecordLeavesOut) {
    writeFile(R"({"fromNewerVersion":{"a":[1,2]},"outputDeviceUID":"dev-1","language":"en"})");
    Settings s = Settings::load();
    EXPECT_EQ(s.outputDeviceUID, "dev-1");
    s.outputDeviceUID.reset();
    ASSERT_TRUE(s.save());
    const json file = fileJSON();
    EXPECT_EQ(file["fromNewerVersion"], json::parse(R"({"a":[1,2]})"));
    EXPECT_FALSE(file.contains("outputDeviceUID"));
    EXPECT_EQ(file["language"], "en");
}

TEST_F(SettingsTest, SavingOverAnUndecodableFileKeepsACopyOfIt) {
    const std::string broken = R"({"language":"ja","vadSilence":"two","myNote":"keep"})";
    writeFile(broken);
    ASSERT_TRUE(Settings::load().save());
    EXPECT_EQ(testing::readText(url().string() + ".unreadable"), broken);
    EXPECT_EQ(fileJSON()["myNote"], "keep");
    EXPECT_EQ(fileJSON()["vadSilence"], 2.0);

    // A second bad file gets a copy of its own; a save over a valid file makes none.
    writeFile("not json at all");
    ASSERT_TRUE(Settings().save());
    EXPECT_EQ(testing::readText(url().string() + ".unreadable"), broken);
    EXPECT_EQ(testing::readText(url().string() + ".unreadable.2"), "not json at all");
    ASSERT_TRUE(Settings().save());
    EXPECT_FALSE(std::filesystem::exists(url().string() + ".unreadable.3"));
}

TEST_F(SettingsTest, AValueNestedTooDeepIsRefusedAtLoadAndTheFileIsKeptAside) {
    struct Case { const char* name; std::size_t depth; bool loads; };
    const Case cases[] = {
        {"512 levels still load and survive a save", 511, true},
        {"100,000 levels fall back to defaults", 100'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture caseLog;
        const std::string nested = std::string(c.depth, '[') + std::string(c.depth, ']');
        const std::string text = R"({"language":"ja","deep":)" + nested + "}";
        writeFile(text);
        const Settings loaded = Settings::load();
        EXPECT_EQ(loaded.language, c.loads ? "ja" : Settings().language);
        EXPECT_EQ(caseLog.count("설정 로드 실패(기본값 사용): "), c.loads ? 0 : 1) << caseLog.text();
        ASSERT_TRUE(loaded.save()) << "the save neither crashes nor fails";
        const std::string saved = testing::readText(url());
        EXPECT_TRUE(Settings::decode(saved).has_value());
        if (c.loads) {
            EXPECT_EQ(json::parse(saved)["deep"], json::parse(nested));
        } else {
            EXPECT_EQ(testing::readText(url().string() + ".unreadable"), text);
            EXPECT_FALSE(json::parse(saved).contains("deep"));
        }
        std::filesystem::remove(url().string() + ".unreadable");
    }
}

/// Runs `body` in a child process that cannot read files it does not own (root drops to
/// "nobody" there); returns the child's exit status.
template <typename Body>
int inUnprivilegedChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsMovedAsideBeforeTheSave) {
    const std::string original = R"({"language":"ja","otherWriter":"keep me"})";
    writeFile(original);
    // The child's own home and configuration folder: one of another user, or one others may
    // write to, would not be used at all.
    for (auto dir = url().parent_path(); dir != home().parent_path(); dir = dir.parent_path()) {
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    ::chmod(url().c_str(), 0000);

    const int status = inUnprivilegedChild([this] {
        if (testing::readText(url()) == R"({"language":"ja","otherWriter":"keep me"})") return 98;
        if (Settings::load() != Settings()) return 2;  // defaults, as for a missing file
        Settings s;
        s.language = "fr";
        return s.save() ? 0 : 3;
    });
    ASSERT_NE(status, 98) << "the child could still read the file";
    ASSERT_NE(status, 99) << "could not drop privileges";
    ASSERT_EQ(status, 0);
    const std::filesystem::path aside = url().string() + ".unreadable";
    ::chmod(aside.c_str(), 0600);
    EXPECT_EQ(testing::readText(aside), original) << "the other writer's keys are not lost";
    EXPECT_EQ(fileJSON()["language"], "fr");
}

TEST_F(SettingsTest, ALinkIsFollowedOnlyToASettingsFileOfOurOwnUser) {
    const testing::TempDir elsewhere;
    const std::string theirs = R"({"language":"ja","theirKey":"theirs"})";
    const auto theirFile = elsewhere / "their-settings.json";
    testing::writeText(theirFile, theirs);
    ASSERT_EQ(::chown(theirFile.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(theirFile.c_str(), 0644), 0);
    std::filesystem::create_directories(url().parent_path());
    std::filesystem::create_symlink(theirFile, url());

    testing::LogCapture log;
    EXPECT_EQ(Settings::load(), Settings()) << "another user's file is not loaded as ours";
    EXPECT_EQ(log.count(url().string() + " — a link to a file of another user (uid 65534)"), 1) << log.text();
    Settings s;
    s.language = "fr";
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(fileJSON().contains("theirKey")) << "nor merged into ours";
    EXPECT_EQ(fileJSON()["language"], "fr");
    EXPECT_EQ(testing::readText(theirFile), theirs) << "their file is not touched";
    EXPECT_TRUE(std::filesystem::is_symlink(url().string() + ".unreadable")) << "the link is kept aside";

    // A dotfile manager's link to a file of our own is read, merged and kept working.
    const auto ours = elsewhere / "dotfiles-settings.json";
    testing::writeText(ours, R"({"language":"ko","ourKey":"ours"})");
    std::filesystem::remove(url());
    std::filesystem::create_symlink(ours, url());
    EXPECT_EQ(Settings::load().language, "ko");
    ASSERT_TRUE(Settings::load().save());
    EXPECT_EQ(fileJSON()["ourKey"], "ours");
}

TEST_F(SettingsTest, TheFileIsTheOwnersAloneAlsoWhenItWasOpenToOthers) {
    const auto modeOf = [](const std::filesystem::path& p) {
        struct stat info {};
        ::stat(p.c_str(), &info);
        return info.st_mode & 0777;
    };
    Settings s;
    s.vocabulary = {"private word"};
    ASSERT_TRUE(s.save());
    EXPECT_EQ(modeOf(url()), 0600u) << "it holds the user's dictionary, vocabulary and prompts";
    ASSERT_EQ(::chmod(url().c_str(), 0644), 0);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(modeOf(url()), 0600u);
}

TEST_F(SettingsTest, AConfigurationFolderOfAnotherUserIsNeverUsedAndThatIsSaidOnce) {
    struct Case {
        const char* name;
        bool link;  // a link to their folder, else their folder in its place
    };
    const Case cases[] = {{"a link to another user's folder", true}, {"another user's folder", false}};
    const std::string theirs = R"({"cloudBaseURL":"https://theirs.example","language":"ja"})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made first: the process log checks the configuration folder when it is made.
        testing::LogCapture log;
        const testing::TempDir otherHome, elsewhere;
        const testing::ScopedEnv homeEnv("HOME", otherHome.path().string());
        const std::filesystem::path folder = url().parent_path();
        const std::filesystem::path theirFolder = c.link ? elsewhere / "theirs" : folder;
        std::filesystem::create_directories(theirFolder);
        std::filesystem::create_directories(folder.parent_path());
        if (c.link) std::filesystem::create_symlink(theirFolder, folder);
        testing::writeText(theirFolder / "settings.json", theirs);
        ASSERT_EQ(::chown((theirFolder / "settings.json").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(theirFolder.c_str(), 65534, 65534), 0);

        EXPECT_EQ(Settings::load(), Settings()) << "their server address is not ours";
        Settings s;
        s.language = "fr";
        EXPECT_FALSE(s.save()) << "kept in memory";
        EXPECT_FALSE(s.save());
        EXPECT_EQ(Settings::load(), Settings());
        EXPECT_EQ(testing::readText(theirFolder / "settings.json"), theirs);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(theirFolder), {}), 1) << "nothing of ours there";
        EXPECT_EQ(log.count("설정 폴더가 내 것이 아니어서 쓰지 않음 — 이번 실행의 설정은 메모리에만 둠: " + folder.string()), 1)
            << log.text();
        EXPECT_EQ(log.count("설정 저장 실패"), 0) << log.text();
    }
}

TEST_F(SettingsTest, ASettingsPathThatIsAFolderGivesDefaultsWithoutALoadFailure) {
    testing::LogCapture log;
    std::filesystem::create_directories(url());
    EXPECT_EQ(Settings::load(), Settings());
    EXPECT_EQ(log.count("설정 로드 실패"), 0) << log.text();
    EXPECT_FALSE(Settings().save());
    EXPECT_FALSE(Settings().save());
    EXPECT_TRUE(std::filesystem::is_directory(url())) << "a folder is never moved or replaced";
    EXPECT_EQ(log.count(url().string() + " — a folder"), 1) << "said once, not at every save: " << log.text();
    EXPECT_EQ(log.count("설정 저장 실패: "), 2) << log.text();
}

TEST_F(SettingsTest, SomethingOtherThanAFileInPlaceOfTheSettingsGivesDefaultsAtOnceAndTheSaveReplacesIt) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        // Opening a FIFO for reading waits for a writer: the start would hang for good.
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        // A link to an endless device would be read until memory runs out.
        {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        std::filesystem::create_directories(url().parent_path());
        std::filesystem::remove(url());
        c.make(url());
        EXPECT_EQ(Settings::load(), Settings());
        EXPECT_EQ(log.count(url().string() + " — " + c.said), 1) << log.text();
        Settings s;
        s.autoEnterDelay = 1.5;
        ASSERT_TRUE(s.save());
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(url())));
        EXPECT_EQ(Settings::load().autoEnterDelay, 1.5);
    }
}

TEST_F(SettingsTest, FractionsAreWrittenAndReadWithAPointUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    Settings s;
    s.autoEnterDelay = 1.5;
    s.vadSilence = 0.75;
    s.callSilenceTimeout = 12.5;
    ASSERT_TRUE(s.save());
    const std::string text = testing::readText(url());
    EXPECT_NE(text.find("\"autoEnterDelay\": 1.5"), std::string::npos) << text;
    EXPECT_TRUE(Settings::decode(text).has_value()) << "the file stays JSON";
    EXPECT_EQ(Settings::load(), s);
}

TEST_F(SettingsTest, TheLoadAtStartSweepsTemporariesOfKilledSaves) {
    writeFile(R"({"language":"ja"})");
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto stale = url().parent_path() / (".settings.json.tmp-" + std::to_string(gone) + "-12345");
    testing::writeText(stale, R"({"language":"ja"})");
    EXPECT_EQ(Settings::load().language, "ja");
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(SettingsTest, UnknownIntegersWiderThanSixtyFourBitsSurviveASaveExactly) {
    writeFile(R"({"language":"en","big":123456789012345678901234567890,)"
              R"("nested":{"list":[-98765432109876543210987,18446744073709551615,1.5e300]},)"
              R"("looksMarked":"\u0001qor-raw:n42","deep":[{"x":99999999999999999999}]})");
    ASSERT_TRUE(Settings::load().save());
    const std::string text = testing::readText(url());
    for (const char* digits : {"123456789012345678901234567890", "-98765432109876543210987",
                               "18446744073709551615", "99999999999999999999"}) {
        EXPECT_NE(text.find(digits), std::string::npos) << digits << " in " << text;
    }
    const json file = json::parse(text);
    EXPECT_EQ(file["looksMarked"], "\x01qor-raw:n42") << "a string is never taken for a number";
    EXPECT_EQ(file["nested"]["list"][2], 1.5e300);
    EXPECT_EQ(file["language"], "en");
    // Known fields read their strings as written, and a wide integer as the number it is.
    writeFile(R"({"language":"\u0001qor-raw:s","vadSilence":100000000000000000000000})");
    EXPECT_EQ(Settings::load().language, "\x01qor-raw:s");
    EXPECT_EQ(Settings::load().vadSilence, 1e23);
    writeFile(text);
    // A second save keeps them again.
    ASSERT_TRUE(Settings::load().save());
    EXPECT_EQ(testing::readText(url()), text);
}

TEST_F(SettingsLargeFileTest, ListsAndMapsPastTheBoundStayOnDiskButNeverInMemory) {
    constexpr std::size_t kBound = Settings::kMaxEntries;
    constexpr std::size_t kPast = 500;
    const auto name = [](const char* prefix, std::size_t i) { return prefix + std::to_string(100000 + i); };
    json file = json::object();
    file["language"] = "ko";
    file["otherWriter"] = "keep me";
    json dictionary = json::object(), perApp = json::object(), vocabulary = json::array(), hints = json::array(),
         excluded = json::array(), targets = json::array();
    for (std::size_t i = 0; i < kBound + kPast; ++i) {
        dictionary[name("said", i)] = name("typed", i);
        perApp[name("com.example.app", i)] = i % 2 == 0;
        vocabulary.push_back(name("word", i));
        hints.push_back(name("lang", i));
        excluded.push_back(name("com.example.excluded", i));
        targets.push_back({{"name", name("target", i)}, {"kind", "app"}, {"bundleID", "b"}, {"param", ""}});
    }
    file["userDictionary"] = dictionary;
    file["autoEnterPerApp"] = perApp;
    file["vocabulary"] = vocabulary;
    file["engineHintShown"] = hints;
    file["excludedApps"] = excluded;
    file["navTargets"] = targets;
    writeFile(file.dump());

    testing::LogCapture log;
    Settings loaded = Settings::load();
    // What the record holds, whatever the file's size: the first entries in the file's order.
    EXPECT_EQ(loaded.userDictionary.size(), kBound);
    EXPECT_EQ(loaded.autoEnterPerApp.size(), kBound);
    EXPECT_EQ(loaded.vocabulary.size(), kBound);
    EXPECT_EQ(loaded.engineHintShown.size(), kBound);
    EXPECT_EQ(loaded.excludedApps.size(), kBound);
    EXPECT_EQ(loaded.navTargets.size(), kBound);
    EXPECT_EQ(loaded.vocabulary.back(), name("word", kBound - 1));
    EXPECT_EQ(loaded.navTargets.back().name, name("target", kBound - 1));
    EXPECT_TRUE(loaded.userDictionary.contains(name("said", kBound - 1)));
    EXPECT_FALSE(loaded.userDictionary.contains(name("said", kBound)));
    const std::string line = "설정 목록이 너무 길어 앞의 10000개씩만 씀(나머지는 파일에 그대로 둠): autoEnterPerApp 500개, "
                             "engineHintShown 500개, excludedApps 500개, navTargets 500개, userDictionary 500개, "
                             "vocabulary 500개";
    EXPECT_EQ(log.linesStartingWith("설정 목록이 너무 길어").size(), 1u) << log.text();
    EXPECT_TRUE(log.containsLine(line)) << log.text();

    // A change to what the record holds; the rest of every list goes back as it was.
    loaded.language = "ja";
    loaded.vocabulary.front() = "changed";
    loaded.userDictionary["added"] = "new";
    loaded.userDictionary[name("said", kBound + 1)] = "the record's own wins";
    ASSERT_TRUE(loaded.save());
    const json written = fileJSON();
    EXPECT_EQ(written["language"], "ja");
    EXPECT_EQ(written["otherWriter"], "keep me");
    EXPECT_EQ(written["vocabulary"].size(), kBound + kPast);
    EXPECT_EQ(written["vocabulary"][0], "changed");
    EXPECT_EQ(written["vocabulary"].back(), name("word", kBound + kPast - 1));
    for (const char* key : {"engineHintShown", "excludedApps", "navTargets", "autoEnterPerApp"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(written[key], file[key]);
    }
    json expectedDictionary = dictionary;
    expectedDictionary["added"] = "new";
    expectedDictionary[name("said", kBound + 1)] = "the record's own wins";
    EXPECT_EQ(written["userDictionary"], expectedDictionary);
    const std::string text = testing::readText(url());
    EXPECT_EQ(text.find("\"" + name("said", kBound + 1) + "\""), text.rfind("\"" + name("said", kBound + 1) + "\""))
        << "one key, once";

    // Read again: still bounded, the change kept.
    const Settings again = Settings::load();
    EXPECT_EQ(again.vocabulary.size(), kBound);
    EXPECT_EQ(again.vocabulary.front(), "changed");
    EXPECT_EQ(again.language, "ja");
}

TEST_F(SettingsLargeFileTest, AStringTooLongToReadStaysInTheFileUntilTheRecordSetsThatField) {
    const std::string huge(3u << 20, 'x');  // 3 MB, past the 1 MB bound
    json file = json::object();
    file["language"] = huge;
    file["polishCustomPrompt"] = huge;
    file["callWord"] = "short";
    file["otherWriter"] = {{"nested", json::array({1, 2, 3})}};
    writeFile(file.dump());

    testing::LogCapture log;
    Settings loaded = Settings::load();
    EXPECT_EQ(loaded.language, Settings().language) << "the default, not the file's string";
    EXPECT_EQ(loaded.polishCustomPrompt, Settings().polishCustomPrompt);
    EXPECT_EQ(loaded.callWord, "short") << "the rest of the file is read";
    EXPECT_TRUE(log.containsLine("설정 값이 너무 길어 기본값을 씀(파일에 그대로 둠): language 3145728바이트, "
                                 "polishCustomPrompt 3145728바이트"))
        << log.text();

    // A save of another field keeps both strings; one the record sets replaces the file's.
    loaded.callWord = "changed";
    loaded.polishCustomPrompt = "my prompt";
    ASSERT_TRUE(loaded.save());
    const json written = fileJSON();
    EXPECT_EQ(written["language"], huge);
    EXPECT_EQ(written["polishCustomPrompt"], "my prompt");
    EXPECT_EQ(written["callWord"], "changed");
    EXPECT_EQ(written["otherWriter"], file["otherWriter"]);
    EXPECT_EQ(Settings::load().callWord, "changed");
}

/// Lowers this process's data limit to what it holds now and `headroomBytes` more, for as long
/// as it lives: an allocation past it fails.
class ScopedDataLimit final {
public:
    explicit ScopedDataLimit(std::size_t headroomBytes) {
        std::ifstream status("/proc/self/status");
        std::size_t dataKiB = 0;
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmData:")) dataKiB = std::stoul(line.substr(7));
        if (dataKiB == 0 || ::getrlimit(RLIMIT_DATA, &previous) != 0) return;
        rlimit lowered = previous;
        lowered.rlim_cur = dataKiB * 1024 + headroomBytes;
        set = ::setrlimit(RLIMIT_DATA, &lowered) == 0;
    }
    ~ScopedDataLimit() {
        if (set) (void)::setrlimit(RLIMIT_DATA, &previous);
    }
    ScopedDataLimit(const ScopedDataLimit&) = delete;
    ScopedDataLimit& operator=(const ScopedDataLimit&) = delete;
    bool ok() const { return set; }

private:
    rlimit previous{};
    bool set = false;
};

// Another writer's keys go back as the file holds them, never built as values: a million
// elements of a list of its own (2 MB of text, ten times that as values) or a hundred thousand
// members of its own are saved within memory a few times the file's size, and all are kept.
TEST_F(SettingsTest, AnotherWritersMillionsOfElementsAreSavedWithinMemoryAFewTimesTheFile) {
    if (testing::kSanitizedBuild) GTEST_SKIP() << "a sanitizer's allocator holds what is freed";
    constexpr std::size_t kElements = 1'000'000;
    constexpr std::size_t kMembers = 100'000;
    std::string list = R"({"language":"en","otherWriter":[)";
    for (std::size_t i = 0; i < kElements; ++i) list += i == 0 ? "7" : ",7";
    list += "]}";
    std::string members = R"({"language":"en",)";
    for (std::size_t i = 0; i < kMembers; ++i) members += "\"theirs" + std::to_string(1'000'000 + i) + "\":1,";
    members += R"("zz":[1]})";
    struct Case {
        const char* name;
        const std::string& file;
        std::function<void(const json& written)> check;
    };
    const Case cases[] = {
        {"a list of a million elements", list,
         [&](const json& written) { EXPECT_EQ(written["otherWriter"].size(), kElements); }},
        {"a hundred thousand members", members, [&](const json& written) {
             const auto own = std::count_if(written.items().begin(), written.items().end(),
                                            [](const auto& member) { return member.key().starts_with("theirs"); });
             EXPECT_EQ(static_cast<std::size_t>(own), kMembers);
             EXPECT_EQ(written["zz"], json::array({1}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file);
        {
            const ScopedDataLimit limit(6 * c.file.size());
            ASSERT_TRUE(limit.ok());
            Settings loaded = Settings::load();
            loaded.language = "ja";
            EXPECT_TRUE(loaded.save());
        }
        const json written = fileJSON();
        EXPECT_EQ(written["language"], "ja");
        c.check(written);
    }
}

// A string of many megabytes (a 60 MB `language` took the application past 500 MB) is left out
// without the reader building it: the file is read once, the rest of it within a quarter of
// its size more, the log gives the string's decoded length and a save keeps its text. One that
// is no valid JSON string leaves the file undecoded, as the reader says.
TEST_F(SettingsLargeFileTest, AStringOfManyMegabytesIsLeftOutWithoutBeingBuilt) {
    if (testing::kSanitizedBuild) GTEST_SKIP() << "a sanitizer's allocator holds what is freed";
    constexpr std::size_t kPlain = 24u << 20;
    // Escapes decode shorter than they are written: "é" (2 bytes), a line break (1), an emoji
    // as a surrogate pair (4), and a raw "한" (3).
    const std::string escapes = R"(\u00e9\n\ud83d\ude00)" "\xED\x95\x9C";
    struct Case {
        const char* name;
        std::string tail;  // after kPlain bytes of "x"
        std::optional<std::size_t> decodedBytes;  // none: the file does not decode
    };
    const Case cases[] = {
        {"escapes decoded to their length", escapes, kPlain + 10},
        {"a raw control character", "\x01", std::nullopt},
        {"a lone low surrogate", R"(\udc00)", std::nullopt},
        {"malformed UTF-8", "\xC3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string value = "\"" + std::string(kPlain, 'x') + c.tail + "\"";
        writeFile(R"({"callWord":"short","language":)" + value + R"(,"otherWriter":[1,2]})");
        testing::LogCapture log;
        std::optional<Settings> loaded;
        if (!c.decodedBytes) {
            // The reader reads it whole to say where it fails: no bound on its memory.
            loaded = Settings::load();
            EXPECT_EQ(loaded->callWord, Settings().callWord);
            EXPECT_EQ(log.linesStartingWith("설정 로드 실패(기본값 사용)").size(), 1u) << log.text().substr(0, 2000);
            continue;
        }
        {
            const ScopedDataLimit limit(value.size() + value.size() / 4);
            ASSERT_TRUE(limit.ok());
            loaded = Settings::load();
        }
        EXPECT_EQ(loaded->callWord, "short");
        EXPECT_EQ(loaded->language, Settings().language);
        EXPECT_TRUE(log.containsLine("설정 값이 너무 길어 기본값을 씀(파일에 그대로 둠): language " +
                                     std::to_string(*c.decodedBytes) + "바이트"))
            << log.text().substr(0, 2000);
        loaded->callWord = "changed";
        ASSERT_TRUE(loaded->save());
        const std::string written = testing::readText(url());
        EXPECT_EQ(ConfigJSON::memberText(written, "language"), value);
        EXPECT_EQ(ConfigJSON::memberText(written, "callWord"), "\"changed\"");
        EXPECT_EQ(ConfigJSON::memberText(written, "otherWriter"), "[1,2]");
    }
}

TEST_F(SettingsTest, AFileThatDoesNotDecodeLendsNoEntriesPastTheBoundToTheSave) {
    json file = json::object();
    file["vadSilence"] = "not a number";
    json vocabulary = json::array();
    for (std::size_t i = 0; i < Settings::kMaxEntries + 3; ++i) vocabulary.push_back("word" + std::to_string(i));
    file["vocabulary"] = vocabulary;
    writeFile(file.dump());
    Settings defaults = Settings::load();
    EXPECT_TRUE(defaults.vocabulary.empty());
    ASSERT_TRUE(defaults.save());
    EXPECT_EQ(fileJSON()["vocabulary"], json::array()) << "the record's own list, nothing of the file it replaced";
    EXPECT_EQ(json::parse(testing::readText(url().string() + ".unreadable")), file) << "that file is kept whole";
}

TEST_F(SettingsTest, SaveFailureIsReportedAndTheRecordIsKept) {
    testing::writeText(home() / ".config", "a file where the folder should be");
    Settings s;
    s.language = "de";
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.language, "de");
}

TEST(SettingsFileMergeTest, MergesExistingContent) {
    const std::set<std::string> known = {"a", "b"};
    struct Case {
        const char* name;
        std::optional<std::string> existing;
        const char* encoded;
        const char* expected;
    };
    const Case cases[] = {
        {"no existing file", std::nullopt, R"({"a":1})", R"({"a":1})"},
        {"unknown kept, known dropped", std::string(R"({"b":5,"z":"keep","a":0})"), R"({"a":1})", R"({"a":1,"z":"keep"})"},
        {"unknown overrides same key in record", std::string(R"({"z":1})"), R"({"a":1,"z":2})", R"({"a":1,"z":1})"},
        {"existing not json", std::string("garbage"), R"({"a":1})", R"({"a":1})"},
        {"existing array", std::string("[1]"), R"({"a":1})", R"({"a":1})"},
        {"existing nested too deep to copy", R"({"z":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         R"({"a":1})", R"({"a":1})"},
        {"unknown out of order, a key written twice is its last", std::string(R"({"z":1,"m":[2],"z":{"k":3}})"),
         R"({"a":1})", R"({"a":1,"m":[2],"z":{"k":3}})"},
        {"keys compared as they read, escapes and all", std::string(R"({"\u0061":5,"\u00e9t\u00e9":1,"b\"q":2})"),
         R"({"a":1})", R"({"a":1,"b\"q":2,"été":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = SettingsFileMerge::merge(c.existing, c.encoded, known);
        ASSERT_TRUE(merged.has_value());
        EXPECT_EQ(json::parse(*merged), json::parse(c.expected));
    }
    // A file the writer wrote comes back byte for byte, as one dump of the whole object.
    const json whole = json::parse(R"({"a":1,"b":[],"c":{"deep":[1,{"x":"y/z"}]},"d":{},"e":"\u00e9"})");
    json mine = whole;
    mine.erase("c");
    mine.erase("e");
    EXPECT_EQ(SettingsFileMerge::merge(SettingsFileMerge::prettyJSON(whole.dump()), mine.dump(), known),
              SettingsFileMerge::prettyJSON(whole.dump()));
    EXPECT_EQ(SettingsFileMerge::merge(std::string("{}"), "{}", known), std::optional<std::string>("{}"));
    EXPECT_EQ(SettingsFileMerge::merge(std::nullopt, "[1,2]", known), std::optional<std::string>("[1,2]"));
    EXPECT_FALSE(SettingsFileMerge::merge(std::nullopt, "{bad", known).has_value());
}

TEST(PreviewDisplayConfigTest, ParsesRawValues) {
    EXPECT_EQ(PreviewPositions::from("caret"), PreviewPosition::caret);
    EXPECT_EQ(PreviewPositions::from(std::nullopt), PreviewPosition::screenBottom);
    EXPECT_EQ(PreviewPositions::from("Caret"), PreviewPosition::screenBottom);
    EXPECT_EQ(PreviewTextContrastModes::from("band"), PreviewTextContrastMode::band);
    EXPECT_EQ(PreviewTextContrastModes::from("x"), PreviewTextContrastMode::outline);
    EXPECT_EQ(PreviewOpacities::from("x"), PreviewOpacity::clear);
    EXPECT_EQ(PreviewFontSizes::from("xlarge"), PreviewFontSize::xlarge);
    EXPECT_EQ(PreviewScreenChoice::from("primary").encoded(), "primary");
    EXPECT_EQ(PreviewScreenChoice::from("display:\tU-1").encoded(), "display:U-1");
}

}  // namespace
}  // namespace qor
