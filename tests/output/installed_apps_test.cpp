/*
 * Checks the index that links spoken application names to launch names and bundle paths. Names are
 * normalized into keys and joined by an alias table; match() looks for them in a transcript, and
 * url() resolves a launch name. The index is built on the first query and kept until refresh(), so
 * tests add applications to the simulated source before querying. The last tests cover the sources
 * themselves: lookup by bundle id, property list parsing and real folders.
 */
#include "output/installed_apps.h"

#include "support/log_capture.h"
#include "platform/workspace/simulated_app_source.h"
#include "platform/files/file_system.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

using platform::SimulatedAppSource;

// The compact key has no blanks; the spaced key keeps one between words. Punctuation and symbols
// vanish without splitting a word, so "Wi-Fi" becomes "wifi", and the blanks left on either side
// of a dropped emoji merge into one. Input with only punctuation gives two empty keys.
TEST(InstalledAppsTest, NormalizesNamesIntoMatchingKeys) {
    struct Case { const char* name; const char* input; const char* compact; const char* spaced; };
    const Case cases[] = {
        {"blank between words", "Google Chrome", "googlechrome", "google chrome"},
        {"punctuation joins words", " Wi-Fi Explorer! ", "wifiexplorer", "wifi explorer"},
        {"runs of whitespace", "Google  \t Chrome", "googlechrome", "google chrome"},
        {"symbols and emoji dropped", "Notes ✨ Pro+", "notespro", "notes pro"},
        {"Hangul kept", "카카오 톡", "카카오톡", "카카오 톡"},
        {"full lower-casing", "ÉCOLE", "école", "école"},
        {"only punctuation", "?!.", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstalledApps::normalize(c.input), c.compact);
        EXPECT_EQ(InstalledApps::normalizeSpaced(c.input), c.spaced);
    }
}

// An ASCII letter or digit next to the key spoils a match. A Hangul syllable does not, because
// Korean particles are written directly after the name. A blank in the key fits none or several
// blanks in the text.
TEST(InstalledAppsTest, AsciiKeysNeedWordBoundaries) {
    struct Case { const char* name; const char* text; const char* key; bool expected; };
    const char* safari = "safari";
    const Case cases[] = {
        {"before a Korean verb", "safari 열어", safari, true},
        {"in an English sentence", "open safari please", safari, true},
        {"a letter follows", "open safaris", safari, false},
        {"a letter precedes", "opensafari", safari, false},
        {"a digit follows", "safari2", safari, false},
        {"Hangul particle directly after", "safari를 열어", safari, true},
        {"words written together", "open vscode", "vs code", true},
        {"words written apart", "open vs   code now", "vs code", true},
        {"second word glued to a letter", "open vs codex", "vs code", false},
        {"empty key", "open safari", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstalledApps::asciiBoundaryMatch(c.text, c.key), c.expected);
    }
}

class InstalledAppsIndexTest : public testing::PlatformTest {
protected:
    // Declared before `apps`, which holds its address and so must be built after it and destroyed
    // first.
    SimulatedAppSource source;
    InstalledApps apps{&source};
};

// match() answers with the folder name without .app, not the bundle name: the third application is
// named "Code" in its bundle but is returned under its three-word name.
TEST_F(InstalledAppsIndexTest, MatchesApplicationsNamedInTranscripts) {
    source.addApplication("/Applications/Safari.app", platform::SimulatedAppInfo::make(std::nullopt, "Safari", "com.apple.Safari"));
    source.addApplication("/Applications/Google Chrome.app", platform::SimulatedAppInfo::make(std::nullopt, "Chrome", "com.google.Chrome"));
    source.addApplication("/Applications/Visual Studio Code.app", platform::SimulatedAppInfo::make(std::nullopt, "Code", "com.microsoft.VSCode"));
    struct Case { const char* name; const char* text; std::optional<std::string> expected; };
    // Korean aliases follow a stricter rule than ASCII keys next to Hangul: a blank or a particle
    // such as 을, 으로 or 이 may follow, but 캐스트 makes it another word and there is no match.
    const Case cases[] = {
        {"English name", "open safari please", "Safari"},
        {"plural is another word", "open safaris", std::nullopt},
        {"name and Korean verb", "Safari 열어", "Safari"},
        {"full name spaced", "open google chrome", "Google Chrome"},
        {"full name joined", "open googlechrome", "Google Chrome"},
        {"last word of the name", "launch chrome", "Google Chrome"},
        {"Korean alias with particle", "크롬을 열어", "Google Chrome"},
        {"Korean alias with the particle 으로", "크롬으로 전환해줘", "Google Chrome"},
        {"Korean alias with a subject particle", "크롬이 안 열려", "Google Chrome"},
        {"Korean alias and blank", "크롬 열어", "Google Chrome"},
        {"Korean alias inside a longer word", "크롬캐스트 열어", std::nullopt},
        {"longest form wins", "open visual studio code", "Visual Studio Code"},
        {"Japanese alias with particle", "クロームを開いて", "Google Chrome"},
        {"empty text", "", std::nullopt},
        {"punctuation only", "?! ...", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apps.match(c.text), c.expected);
    }
}

// A last word becomes a key only if it has at least 4 characters and is not generic: "edge" just
// qualifies, "app" is too short, and "browser" and "manager" are generic.
TEST_F(InstalledAppsIndexTest, AddsLastWordKeysOnlyForDistinctiveWords) {
    source.addApplication("/Applications/Microsoft Edge.app");
    source.addApplication("/Applications/Brave Browser.app");
    source.addApplication("/Applications/Super App.app");
    source.addApplication("/Applications/Wallet Manager.app");
    const auto candidates = apps.candidates();
    // Both fields are compared, so a key that belongs to another launch name does not count.
    auto hasKey = [&](const std::string& key, const std::string& launchName) {
        return std::any_of(candidates.begin(), candidates.end(), [&](const AppCandidate& c) {
            return c.key == key && c.launchName == launchName;
        });
    };
    EXPECT_TRUE(hasKey("edge", "Microsoft Edge"));
    EXPECT_TRUE(hasKey("microsoftedge", "Microsoft Edge"));
    EXPECT_FALSE(hasKey("browser", "Brave Browser"));  // generic last word
    EXPECT_TRUE(hasKey("brave", "Brave Browser"));     // from the alias table
    EXPECT_FALSE(hasKey("app", "Super App"));          // fewer than 4 characters
    EXPECT_FALSE(hasKey("manager", "Wallet Manager"));
    EXPECT_EQ(apps.match("open edge"), "Microsoft Edge");
}

TEST_F(InstalledAppsIndexTest, FirstFolderKeepsALaunchName) {
    const auto home = platform::FileSystem::homeDirectory();
    // The copy in the home folder is added first yet loses, so precedence comes from the folder,
    // not from the order of adding.
    source.addApplication(home / "Applications" / "Notion.app");
    source.addApplication("/Applications/Notion.app");
    source.addApplication("/System/Applications/Notion.app");
    EXPECT_EQ(apps.url("Notion"), std::filesystem::path("/Applications/Notion.app"));
    EXPECT_EQ(apps.url("notion"), std::nullopt);  // launch names compare exactly
}

TEST_F(InstalledAppsIndexTest, ScansOneLevelOfSubfoldersAndSkipsUnreadableOnes) {
    source.addApplication("/System/Applications/Utilities/Terminal.app");
    // This bundle lies two folders below /Applications, one deeper than the scan goes.
    source.addApplication("/Applications/Tools/Deep/Hidden Tool.app");
    source.addApplication("/Applications/Locked/Secret Tool.app");
    // The folder holds a bundle but cannot be listed; the scan must pass over it without giving up
    // on the other folders.
    source.setUnlistable("/Applications/Locked");
    source.addFile("/Applications/readme.txt");
    EXPECT_TRUE(apps.url("Terminal"));
    EXPECT_FALSE(apps.url("Hidden Tool"));
    EXPECT_FALSE(apps.url("Secret Tool"));
}

TEST_F(InstalledAppsIndexTest, ReadsBundleAndDisplayNames) {
    source.addApplication("/Applications/KakaoTalk.app", platform::SimulatedAppInfo::make("카카오톡 메신저", "KakaoTalk", "com.kakao.KakaoTalk", "KakaoTalk.app"));
    source.addApplication("/Applications/Zed.app", platform::SimulatedAppInfo::make(std::nullopt, "Zed Editor", "dev.zed.Zed", "Zed Preview.app"));
    EXPECT_EQ(apps.match("카카오톡 메신저 열어"), "KakaoTalk");
    // This phrase and the next use different names of one application, yet both give the launch
    // name taken from its folder. The .app ending of the last argument is dropped before it
    // becomes a key.
    EXPECT_EQ(apps.match("open zed editor"), "Zed");
    EXPECT_EQ(apps.match("open zed preview"), "Zed");
}

TEST_F(InstalledAppsIndexTest, AliasesMatchWithoutTheApplicationInstalled) {
    // Adding or removing an alias means updating this number.
    EXPECT_EQ(InstalledApps::aliases().size(), 121u);
    EXPECT_EQ(apps.match("텔레그램 켜줘"), "Telegram");
    EXPECT_EQ(apps.match("카카오 톡 열어"), "KakaoTalk");
    EXPECT_EQ(apps.match("카카오톡 열어"), "KakaoTalk");
    EXPECT_EQ(apps.match("앱 스토어 열어"), "App Store");
    EXPECT_EQ(apps.match("open vs code"), "Visual Studio Code");
    // An alias match does not prove that the application is installed, so a caller must expect
    // url() to give nullopt for a matched name.
    EXPECT_EQ(apps.url("Telegram"), std::nullopt);
}

// Keys of equal length need a tie-break that does not depend on the listing order, or the two
// sequences could differ.
TEST_F(InstalledAppsIndexTest, OrderIsTheSameWhateverTheListingOrder) {
    SimulatedAppSource reversed;
    InstalledApps other(&reversed);
    const char* names[] = {"/Applications/Zeta.app", "/Applications/Alpha.app", "/Applications/Mid Tool.app"};
    for (const char* n : names) source.addApplication(n);
    for (auto it = std::rbegin(names); it != std::rend(names); ++it) reversed.addApplication(*it);
    const auto a = apps.candidates();
    const auto b = other.candidates();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].key, b[i].key);
        EXPECT_EQ(a[i].launchName, b[i].launchName);
    }
    // Longest spoken forms come first.
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_GE(a[i - 1].rawLength, a[i].rawLength);
}

TEST_F(InstalledAppsIndexTest, BuildsOnceAndLogsTheCounts) {
    // Created before the first query, so that the build's log line falls after the capture's start
    // offset.
    testing::LogCapture log;
    source.addApplication("/Applications/Safari.app");
    EXPECT_EQ(apps.match("open safari"), "Safari");
    source.addApplication("/Applications/Later.app");
    EXPECT_EQ(apps.url("Later"), std::nullopt);  // not rescanned while the process runs
    // The searched text stops before the number of keys, so changes to the alias table do not
    // affect this check.
    EXPECT_EQ(log.count("설치 앱 인덱스 갱신: 앱 1개, 매칭 키 "), 1u);
    apps.refresh();
    EXPECT_TRUE(apps.url("Later"));
}

TEST_F(InstalledAppsIndexTest, ARefreshRebuildsTheMatching) {
    source.addApplication("/Applications/Safari.app");
    // This query builds the index, so the later ones show that refresh() replaced the matching
    // data and not just the paths.
    EXPECT_EQ(apps.match("open obsidian"), std::nullopt);
    source.addApplication("/Applications/Obsidian.app");
    source.addApplication("/Applications/Zen Browser Nightly.app");
    apps.refresh();
    EXPECT_EQ(apps.match("open obsidian"), "Obsidian");
    EXPECT_EQ(apps.match("switch to zen browser nightly now"), "Zen Browser Nightly");
    EXPECT_EQ(apps.match("switch to zenbrowser nightly"), "Zen Browser Nightly") << "words written together";
    EXPECT_EQ(apps.match("open nightly"), "Zen Browser Nightly") << "the last word's key";
    EXPECT_EQ(apps.match("open safari"), "Safari");
}

TEST(InstalledAppSourceTest, FindsAnApplicationByBundleIdentifier) {
    SimulatedAppSource source;
    source.addApplication("/Applications/Safari.app", platform::SimulatedAppInfo::make(std::nullopt, "Safari", "com.apple.Safari"));
    source.addApplication("/System/Applications/Utilities/Terminal.app", platform::SimulatedAppInfo::make(std::nullopt, "Terminal", "com.apple.Terminal"));
    EXPECT_EQ(source.applicationURL("com.apple.Terminal"),
              std::filesystem::path("/System/Applications/Utilities/Terminal.app"));
    EXPECT_EQ(source.applicationURL("com.example.none"), std::nullopt);
    EXPECT_EQ(source.applicationURL(""), std::nullopt);
}

// An absent key and a value that is not a string both give nullopt, while an empty string element
// gives "", so callers can tell the two apart. Entities are decoded, which turns the escaped
// ampersand into a plain one.
TEST(InstalledAppSourceTest, ReadsStringsOfAnXmlPropertyList) {
    const std::string plist = R"(<?xml version="1.0"?><plist><dict>
        <key>CFBundleName</key>
        <string>Tom &amp; Jerry</string>
        <key>LSUIElement</key><true/>
        <key>CFBundleDisplayName</key><string/>
    </dict></plist>)";
    EXPECT_EQ(platform::plistString(plist, "CFBundleName"), "Tom & Jerry");
    EXPECT_EQ(platform::plistString(plist, "LSUIElement"), std::nullopt);
    EXPECT_EQ(platform::plistString(plist, "CFBundleDisplayName"), "");
    EXPECT_EQ(platform::plistString(plist, "CFBundleIdentifier"), std::nullopt);
}

TEST(InstalledAppSourceTest, RealSourceReadsBundlesOnDisk) {
    testing::TempDir dir;
    testing::writeText(dir / "Apps/Fancy.app/Contents/Info.plist",
                       "<plist><dict><key>CFBundleIdentifier</key><string>com.fancy</string></dict></plist>");
    platform::BundleFolderAppSource real;
    // The bundle is itself a directory and appears as a single entry, without its contents. A
    // folder that does not exist gives nullopt, not an empty list.
    const auto entries = real.listFolder(dir / "Apps");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_TRUE(entries->front().isDirectory);
    EXPECT_EQ(real.infoString(dir / "Apps/Fancy.app", "CFBundleIdentifier"), "com.fancy");
    EXPECT_EQ(real.listFolder(dir / "missing"), std::nullopt);
}

}  // namespace
}  // namespace qor
