/*
 * Checks how the claude CLI is located, how its marketplace and plugin state is read, when an
 * update or a new registration is due, and how connect and disconnect run the CLI. The first tests
 * hand plain values or temporary folders to the static functions of AgentClaudeInstall and compare
 * the results, mostly through case tables. The fixture tests further down put a FakeClaude under
 * the test home and read back the commands it recorded. The search path is static state shared by
 * all of them, so a test that sets it clears it again with setSearchPath(std::nullopt).
 */
#include "agent/agent_claude_install.h"

#include "agent/claude_cli_fakes.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <set>

namespace qor {
namespace {

using testing::FakeClaude;
using testing::writeText;

TEST(AgentClaudeInstallTest, CandidateFoldersKeepFirstSeenOrderWithoutEmptyOrRelativeEntries) {
    // Of the six path entries only /usr/bin and /opt/tool survive: the empty ones, bin, ./x and
    // the second /usr/bin are dropped. The home and system folders follow, and the extra folder
    // from the third argument comes last.
    const auto dirs = AgentClaudeInstall::candidateDirs("/h", "/usr/bin::bin:./x:/usr/bin:/opt/tool:", {"/h/.nvm/versions/node/v22/bin"});
    const std::vector<std::string> expectedStart = {"/usr/bin", "/opt/tool", "/h/.local/bin", "/h/.claude/local",
                                                    "/opt/homebrew/bin", "/usr/local/bin"};
    // Must stop the test when the list is too short, because the next line builds an iterator
    // range of this length.
    ASSERT_GE(dirs.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(dirs.begin(), dirs.begin() + expectedStart.size()), expectedStart);
    EXPECT_EQ(dirs.back(), "/h/.nvm/versions/node/v22/bin");
    // A set drops duplicates, so equal sizes prove that no folder is listed twice.
    EXPECT_EQ(std::set<std::string>(dirs.begin(), dirs.end()).size(), dirs.size());
    for (const auto& d : dirs) EXPECT_EQ(d.front(), '/') << d;
}

TEST(AgentClaudeInstallTest, NodeVersionFoldersComeNewestFirst) {
    testing::TempDir home;
    // The versions are chosen so that text order and number order differ: as text v9.0.0 would
    // sort above v22.3.0, while the expected list puts 22 first and 9 last.
    for (const char* v : {"v9.0.0", "v18.20.1", "v22.3.0"}) {
        std::filesystem::create_directories(home.path() / ".nvm/versions/node" / v / "bin");
    }
    const std::string root = home.path().string() + "/.nvm/versions/node/";
    EXPECT_EQ(AgentClaudeInstall::nvmBinDirs(home.path().string()),
              (std::vector<std::string>{root + "v22.3.0/bin", root + "v18.20.1/bin", root + "v9.0.0/bin"}));
    // A home without the folder gives an empty list, not an error.
    EXPECT_TRUE(AgentClaudeInstall::nvmBinDirs("/nonexistent-home").empty());
}

TEST(AgentClaudeInstallTest, FindsTheCliUnderHomeBeforeTheSystemFolder) {
    const std::set<std::string> executables = {"/h/.local/bin/claude", "/usr/local/bin/claude"};
    const auto isExec = [&](const std::string& p) { return executables.count(p) > 0; };
    // Nothing executable is in /usr/bin, so the search moves on to the built-in folders, where
    // /h/.local/bin stands ahead of /usr/local/bin.
    EXPECT_EQ(AgentClaudeInstall::findClaude("/h", "/usr/bin", isExec), "/h/.local/bin/claude");
    // Entries of the given path are tried before the built-in folders, so the same two executables
    // now give the other answer.
    EXPECT_EQ(AgentClaudeInstall::findClaude("/h", "/usr/local/bin", isExec), "/usr/local/bin/claude");
    EXPECT_EQ(AgentClaudeInstall::findClaude("/h", "", [](const std::string&) { return false; }), std::nullopt);
}

TEST(AgentClaudeInstallTest, TheLastMarkerLineOfTheLoginShellDecides) {
    struct Case { const char* name; const char* output; const char* expected; };
    // The text after the marker goes in front of the base path, as in "/a:/b" plus "/base" giving
    // "/a:/b:/base". The marker has to start its line, and an empty one adds nothing, not even a
    // colon. One invalid byte discards the whole output, even though a proper marker line follows
    // it.
    const Case cases[] = {
        {"marker after noise", "hello from rc\n\n__VELMORA_PATH__/a:/b\n", "/a:/b:/base"},
        {"only the last marker counts", "__VELMORA_PATH__/old\nnoise\n__VELMORA_PATH__/new\n", "/new:/base"},
        {"empty marker keeps the base", "__VELMORA_PATH__\n", "/base"},
        {"no marker", "nothing here\n", "/base"},
        {"marker later in a line does not count", "x__VELMORA_PATH__/a\n", "/base"},
        {"invalid UTF-8 counts as no output", "\xff\n__VELMORA_PATH__/a\n", "/base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentClaudeInstall::pathFromShellOutput(c.output, "/base"), c.expected);
    }
}

TEST(AgentClaudeInstallTest, SearchPathRunsTheLoginShellOnce) {
    testing::TestPlatform platform;
    testing::TempDir dir;
    testing::writeScript(dir / "shell", "echo \"$1\" >> \"" + (dir / "runs").string() +
                                            "\"\necho 'motd line'\nprintf '\\n__VELMORA_PATH__/from/shell\\n'\n");
    const char* oldShell = std::getenv("SHELL");
    // Copied into a string at once, since the pointer from getenv may no longer be valid after
    // setenv.
    const std::string saved = oldShell ? oldShell : "";
    ::setenv("SHELL", (dir / "shell").c_str(), 1);
    // Drops a path left by an earlier test; otherwise the first call could answer without starting
    // the shell.
    AgentClaudeInstall::setSearchPath(std::nullopt);
    const std::string first = AgentClaudeInstall::searchPath();
    const std::string second = AgentClaudeInstall::searchPath();
    ::setenv("SHELL", saved.c_str(), 1);
    // rfind with position 0 is a starts-with test. The colon in the prefix shows that further
    // folders follow the one from the shell.
    EXPECT_EQ(first.rfind("/from/shell:", 0), 0u) << first;
    EXPECT_EQ(first, second);
    // A single line proves that two calls caused one run, and its content proves which flags the
    // shell was given.
    EXPECT_EQ(testing::readText(dir / "runs"), "-ilc\n");
    AgentClaudeInstall::setSearchPath(std::nullopt);
}

TEST(AgentClaudeInstallTest, RegisteredMarketplaceIsReadFromTheConfigFolder) {
    testing::TempDir home;
    const std::string h = home.path().string();
    struct Case { const char* name; const char* json; std::map<std::string, std::string> env; std::optional<std::string> expected; };
    // source.path wins over installLocation, which is used only when the source has no path. A
    // missing entry, a value of the wrong type and broken JSON all give nullopt, the same answer
    // as no registration.
    const Case cases[] = {
        {"source path", R"({"velmora":{"source":{"path":"/apps/V/integrations"},"installLocation":"/x"}})", {}, "/apps/V/integrations"},
        {"install location without a source path", R"({"velmora":{"source":{"repo":"r"},"installLocation":"/loc"}})", {}, "/loc"},
        {"an empty CLAUDE_CONFIG_DIR means the home folder", R"({"velmora":{"installLocation":"/loc"}})", {{"CLAUDE_CONFIG_DIR", ""}}, "/loc"},
        {"no entry", R"({"other":{"installLocation":"/loc"}})", {}, std::nullopt},
        {"entry not an object", R"({"velmora":"x"})", {}, std::nullopt},
        {"not an object", R"([1,2])", {}, std::nullopt},
        {"invalid JSON", R"({"velmora":)", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the same file for each case, so the cases don't add up.
        writeText(home / ".claude/plugins/known_marketplaces.json", c.json);
        EXPECT_EQ(AgentClaudeInstall::registeredMarketplacePath(h, c.env), c.expected);
    }
    // With CLAUDE_CONFIG_DIR set, plugins/ is looked up directly below that folder, without
    // .claude between. The home file still holds the broken JSON of the last case, so "/other" can
    // only come from cfg.
    writeText(home / "cfg/plugins/known_marketplaces.json", R"({"velmora":{"installLocation":"/other"}})");
    EXPECT_EQ(AgentClaudeInstall::registeredMarketplacePath(h, {{"CLAUDE_CONFIG_DIR", (home / "cfg").string()}}), "/other");
    std::filesystem::remove(home / ".claude/plugins/known_marketplaces.json");
    EXPECT_EQ(AgentClaudeInstall::registeredMarketplacePath(h, {}), std::nullopt);
}

TEST(AgentClaudeInstallTest, ReregistersOnlyWhenTheStandardisedPathsDiffer) {
    struct Case { const char* name; std::optional<std::string> registered, current; bool expected; };
    // Paths are compared after normalising, so /opt/v/x/../res/./integrations equals
    // /opt/v/res/integrations. A current path inside AppTranslocation never asks for a new
    // registration although it differs, and neither does a missing value on either side.
    const Case cases[] = {
        {"same", "/opt/v/res/integrations/claude-code", "/opt/v/res/integrations/claude-code", false},
        {"doubled slash", "/opt/v//res/integrations/claude-code", "/opt/v/res/integrations/claude-code", false},
        {"trailing slash", "/opt/v/res/integrations/claude-code/", "/opt/v/res/integrations/claude-code", false},
        {"dot segments", "/opt/v/x/../res/./integrations/claude-code", "/opt/v/res/integrations/claude-code", false},
        {"moved", "/old/res/integrations/claude-code", "/new/res/integrations/claude-code", true},
        {"translocated copy", "/old/x", "/private/var/AppTranslocation/ABC/d/res", false},
        {"nothing registered", std::nullopt, "/new", false},
        {"no current folder", "/old", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentClaudeInstall::needsReregister(c.registered, c.current), c.expected);
    }
}

TEST(AgentClaudeInstallTest, VersionsCompareByLeadingDigitsOfEachPiece) {
    struct Case { const char* a; const char* b; std::strong_ordering expected; };
    // Pieces compare as numbers, so 1.10 is above 1.9. Missing pieces count as 0, and so does a
    // piece without leading digits: x.1 equals 0.1. Empty pieces are skipped, which makes 1..2
    // equal to 1.2 and not to 1.0.2. A piece too large for an integer sorts below 1 instead of
    // wrapping or throwing.
    const Case cases[] = {
        {"1.2", "1.2.0", std::strong_ordering::equal},   {"1.10", "1.9", std::strong_ordering::greater},
        {"2.0-beta", "2.0", std::strong_ordering::equal}, {"1.2.0", "1.10.0", std::strong_ordering::less},
        {"", "0", std::strong_ordering::equal},           {"x.1", "0.1", std::strong_ordering::equal},
        {"1..2", "1.2", std::strong_ordering::equal},     {"99999999999999999999999", "1", std::strong_ordering::less},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(AgentClaudeInstall::compareVersions(c.a, c.b), c.expected);
    }
}

TEST(AgentClaudeInstallTest, ReadsTheInstalledVersionFromThePluginList) {
    struct Case { const char* name; const char* json; std::optional<std::string> expected; };
    // An entry without a version gives an empty string, which means installed but unknown, while
    // nullopt means not installed or not readable. The id has to match as a whole, and a single
    // element that is not an object voids the list even after a match.
    const Case cases[] = {
        {"installed", R"([{"id":"x@y","version":"9"},{"id":"velmora@velmora","version":"1.4.0"}])", "1.4.0"},
        {"without a version", R"([{"id":"velmora@velmora"}])", ""},
        {"another id only", R"([{"id":"velmora@other","version":"1"}])", std::nullopt},
        {"an element that is not an object", R"([{"id":"velmora@velmora","version":"1"},3])", std::nullopt},
        {"not an array", R"({"id":"velmora@velmora"})", std::nullopt},
        {"garbage", "Error: not logged in", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentClaudeInstall::installedVersion(c.json), c.expected);
    }
}

TEST(AgentClaudeInstallTest, UpdatesOnlyAnOlderInstalledPlugin) {
    struct Case { std::optional<std::string> bundled, installed; bool expected; };
    // An installed version of "" counts as older than 0.3.1 and is updated, whereas nullopt means
    // there is no plugin to update. Without a bundled version, missing or empty, the answer is
    // always false.
    const Case cases[] = {
        {"1.10.0", "1.2.0", true}, {"1.9.9", "1.10.0", false}, {"0.3.1", "", true},
        {std::nullopt, "1.0", false}, {"", "1.0", false}, {"1.0", std::nullopt, false}, {"1.0", "1.0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundled.value_or("nil") + " / " + c.installed.value_or("nil"));
        EXPECT_EQ(AgentClaudeInstall::needsUpdate(c.bundled, c.installed), c.expected);
    }
}

TEST(AgentClaudeInstallTest, BundledVersionAndMarketplaceFolder) {
    testing::TempDir res;
    // The folder exists but holds no marketplace.json yet, and that file is what makes it a
    // marketplace.
    EXPECT_EQ(AgentClaudeInstall::marketplaceSource(std::optional<std::string>(res.path().string())), std::nullopt);
    writeText(res / "integrations/claude-code/.claude-plugin/marketplace.json", "{}");
    const auto source = AgentClaudeInstall::marketplaceSource(std::optional<std::string>(res.path().string()));
    ASSERT_TRUE(source);
    EXPECT_EQ(*source, (res / "integrations/claude-code").string());
    // The marketplace is found before its plugin.json exists, so the two lookups fail
    // independently.
    EXPECT_EQ(AgentClaudeInstall::bundledVersion(source), std::nullopt);
    writeText(res / "integrations/claude-code/plugins/velmora/.claude-plugin/plugin.json", R"({"version":"2.1.0"})");
    EXPECT_EQ(AgentClaudeInstall::bundledVersion(source), "2.1.0");
    // The version must be a JSON string; the number 2 is treated like a missing version and not
    // converted.
    writeText(res / "integrations/claude-code/plugins/velmora/.claude-plugin/plugin.json", R"({"version":2})");
    EXPECT_EQ(AgentClaudeInstall::bundledVersion(source), std::nullopt);
    EXPECT_EQ(AgentClaudeInstall::bundledVersion(std::nullopt), std::nullopt);
}

// Pins the search path to two system folders for each test, so that no login shell has to be
// asked, and clears it afterwards for the tests that follow.
class AgentClaudeConnectTest : public testing::PlatformTest {
protected:
    AgentClaudeConnectTest() { AgentClaudeInstall::setSearchPath("/usr/bin:/bin"); }
    ~AgentClaudeConnectTest() override { AgentClaudeInstall::setSearchPath(std::nullopt); }
    // Creates the smallest folder that marketplaceSource would accept and returns its path; there
    // is no plugin.json in it.
    std::string marketplace() {
        writeText(home() / "app/integrations/claude-code/.claude-plugin/marketplace.json", "{}");
        return (home() / "app/integrations/claude-code").string();
    }
};

TEST_F(AgentClaudeConnectTest, ConnectRunsTheThreeCommandsAndLogsEach) {
    FakeClaude claude(home());
    // The removal is set to exit with 1, yet connect is expected to succeed: only the add and
    // install commands are required. Removing first takes away an older registration before the
    // new one is added.
    claude.answer("plugin marketplace remove velmora", "", 1, "no such marketplace");
    const std::string source = marketplace();
    testing::LogCapture log;
    EXPECT_EQ(AgentClaudeInstall::connect(source), std::nullopt);
    EXPECT_EQ(claude.calls(), "plugin marketplace remove velmora\nplugin marketplace add --scope user " + source +
                                  "\nplugin install --scope user velmora@velmora\n");
    // The Korean word after the arrow means "failed", and the one in the next check means
    // "succeeded". Even the tolerated failure is logged with the reason the CLI gave.
    EXPECT_TRUE(log.contains("claude plugin marketplace remove velmora → 실패: no such marketplace"));
    EXPECT_TRUE(log.contains("claude plugin install --scope user velmora@velmora → 성공"));
}

TEST_F(AgentClaudeConnectTest, AFailingRequiredCommandStopsWithTheCliReason) {
    FakeClaude claude(home());
    const std::string source = marketplace();
    // The answer is stored under the complete command line, so it has to contain the same source
    // path that connect passes on.
    claude.answer("plugin marketplace add --scope user " + source, "", 2, "marketplace invalid");
    auto error = AgentClaudeInstall::connect(source);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), "marketplace invalid");
    // The install step must not start once the add step has failed.
    EXPECT_EQ(claude.calls().find("plugin install"), std::string::npos);

    // With no reason from the CLI, the error falls back to a message that names the failed
    // subcommand.
    claude.answer("plugin marketplace add --scope user " + source, "", 2, "");
    error = AgentClaudeInstall::connect(source);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), "claude marketplace failed");
}

TEST_F(AgentClaudeConnectTest, ConnectNamesWhatIsMissing) {
    // Has to run before the FakeClaude below is created, since that puts a CLI into the home
    // folder. The marketplace is valid here, so the CLI is the one thing missing.
    auto error = AgentClaudeInstall::connect(marketplace());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, InstallError::Kind::claudeNotFound);
    FakeClaude claude(home());
    error = AgentClaudeInstall::connect(std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, InstallError::Kind::marketplaceMissing);
    // This folder doesn't exist, yet the error is translocated and not marketplaceMissing: the
    // path itself decides.
    error = AgentClaudeInstall::connect(std::string("/x/AppTranslocation/y/integrations/claude-code"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, InstallError::Kind::translocated);
    // The two later errors are found before any command is started.
    EXPECT_EQ(claude.calls(), "");
}

TEST_F(AgentClaudeConnectTest, DisconnectLogsFailuresAndReturnsNormally) {
    FakeClaude claude(home());
    claude.answer("plugin uninstall --scope user velmora@velmora", "", 1, "not installed");
    claude.answer("plugin marketplace remove velmora", "", 1, "not found");
    testing::LogCapture log;
    // Both commands fail, yet the second still runs after the first and no error is returned; the
    // failures show up only in the log.
    EXPECT_EQ(AgentClaudeInstall::disconnect(), std::nullopt);
    EXPECT_EQ(claude.calls(), "plugin uninstall --scope user velmora@velmora\nplugin marketplace remove velmora\n");
    EXPECT_TRUE(log.contains("claude plugin uninstall --scope user velmora@velmora → 실패: not installed"));
}

TEST_F(AgentClaudeConnectTest, TheCliRunsWithItsOwnFolderFirstOnPath) {
    FakeClaude claude(home());
    // The script writes the PATH the CLI process really sees, expanded in the child and not in the
    // test.
    claude.onRun("plugin list --json", "echo \"$PATH\" > \"$HOME/seen-path\"");
    const auto result = AgentClaudeInstall::runClaude({"plugin", "list", "--json"}, 30);
    EXPECT_TRUE(result.ok);
    const std::string path = testing::readText(home() / "seen-path");
    // Expects the folder of the found CLI first, then the pinned search path, then at least one
    // more entry after the last colon.
    EXPECT_EQ(path.rfind((home() / ".local/bin").string() + ":/usr/bin:/bin:", 0), 0u) << path;
    // An empty PATH entry would stand for the current folder, so no two colons may meet.
    EXPECT_EQ(path.find("::"), std::string::npos);
}

}  // namespace
}  // namespace qor
