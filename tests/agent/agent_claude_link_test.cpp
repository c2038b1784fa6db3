/*
 * Checks AgentClaudeLink, which turns the state of the CLI and its plugin into a status, updates
 * or registers the plugin at startup, and offers to connect when no plugin is found. The tests
 * start a check, refresh or connect and then call pump(), after which the result can be read from
 * status() and the callbacks. A FakeClaude supplies the CLI answers and records the commands, and
 * shipped plugin files are written to temporary folders. The fixture hooks read its members when
 * they are called, so a test can change marketplace or dismissed after the link has been set up.
 */
#include "agent/agent_claude_link.h"

#include "agent/agent_claude_install.h"
#include "agent/claude_cli_fakes.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::FakeClaude;
using testing::writeText;
using Kind = ClaudeLinkStatus::Kind;

// Puts a foreign plugin first, so the right entry has to be found by id and not by position. The
// version is inserted as it stands and must not need JSON escaping.
std::string pluginList(const std::string& version) {
    return R"([{"id":"other@x","version":"3"},{"id":"velmora@velmora","version":")" + version + R"("}])";
}

// Wires the link to plain members that stand in for the application: where the marketplace is,
// whether the offer was already answered, and how often the features were switched on. The pinned
// search path is static state, so the destructor clears it.
class AgentClaudeLinkTest : public testing::PlatformTest {
protected:
    AgentClaudeLinkTest() {
        AgentClaudeInstall::setSearchPath("/usr/bin:/bin");
        link.marketplaceLocator = [this] { return marketplace; };
        link.settingsHooks.connectPromptDismissed = [this] { return dismissed; };
        link.settingsHooks.enableFeatures = [this] { ++featuresEnabled; };
        // Keeps each status in order, which lets a test see intermediate ones such as updating
        // after the work is over.
        link.onChange = [this] { changes.push_back(link.status()); };
    }
    ~AgentClaudeLinkTest() override { AgentClaudeInstall::setSearchPath(std::nullopt); }

    // With nullopt the marketplace exists but has no plugin.json, so there is no shipped version
    // to compare with.
    void shipMarketplace(const std::optional<std::string>& version) {
        const auto folder = home() / "app/resources/integrations/claude-code";
        writeText(folder / ".claude-plugin/marketplace.json", "{}");
        if (version) writeText(folder / "plugins/velmora/.claude-plugin/plugin.json", R"({"version":")" + *version + "\"}");
        marketplace = folder.string();
    }
    void runStartupCheck() {
        // The check finishes only while events are pumped; without the next line the status and
        // the prompt count would still be the old ones.
        link.startupCheck([this] { ++prompts; });
        pump();
    }

    AgentClaudeLink link;
    std::optional<std::string> marketplace;
    bool dismissed = false;
    int prompts = 0;
    int featuresEnabled = 0;
    std::vector<ClaudeLinkStatus> changes;
};

TEST_F(AgentClaudeLinkTest, StartupCheckUpdatesPromptsOrLeavesAlone) {
    struct Case {
        const char* name;
        std::optional<std::string> list;     // the plugin list printed (nullopt: the list fails)
        std::optional<std::string> shipped;  // the shipped plugin version
        bool updateFirstFails = false;
        std::optional<std::string> afterUpdate;  // the version the list shows after an update
        bool promptDismissed = false;
        ClaudeLinkStatus expected;
        bool updateRan = false;
        int prompts = 0;
    };
    // newSession is expected only when the list shows another version after the update. In the
    // first case 1.2.0 is older than 1.10.0, the update runs and the list then reads 1.10.0; where
    // it still reads 1.0.0 afterwards, the status stays connected. A failing list counts like a
    // missing plugin and leads to the offer, unless that was dismissed before.
    const Case cases[] = {
        {"older plugin is updated", pluginList("1.2.0"), "1.10.0", false, "1.10.0", false, ClaudeLinkStatus::newSession("1.10.0"), true, 0},
        {"newer plugin stays", pluginList("1.10.0"), "1.9.9", false, std::nullopt, false, ClaudeLinkStatus::connected("1.10.0"), false, 0},
        {"plugin without version is updated", R"([{"id":"velmora@velmora"}])", "0.3.1", false, "0.3.1", false, ClaudeLinkStatus::newSession("0.3.1"), true, 0},
        {"nothing shipped, never an update", pluginList("1.0.0"), std::nullopt, false, std::nullopt, false, ClaudeLinkStatus::connected("1.0.0"), false, 0},
        {"failed first update command", pluginList("1.0.0"), "2.0.0", true, std::nullopt, false, ClaudeLinkStatus::connected("1.0.0"), true, 0},
        {"update that changes nothing", pluginList("1.0.0"), "2.0.0", false, "1.0.0", false, ClaudeLinkStatus::connected("1.0.0"), true, 0},
        {"another id only: the offer", R"([{"id":"velmora@else","version":"1"}])", "1.0.0", false, std::nullopt, false, ClaudeLinkStatus::notConnected(), false, 1},
        {"a failing list: the offer", std::nullopt, "1.0.0", false, std::nullopt, false, ClaudeLinkStatus::notConnected(), false, 1},
        {"an answered offer is not repeated", "[]", "1.0.0", false, std::nullopt, true, ClaudeLinkStatus::notConnected(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own home, so recorded calls and fake answers of one case can't reach
        // the next.
        testing::TempDir caseHome;
        ::setenv("HOME", caseHome.path().c_str(), 1);
        FakeClaude claude(caseHome.path());
        if (c.list) claude.answer("plugin list --json", *c.list);
        else claude.answer("plugin list --json", "", 1, "boom");
        if (c.updateFirstFails) claude.answer("plugin marketplace update velmora", "", 1, "offline");
        if (c.afterUpdate) {
            // This is the file the fake prints for the list command. The update script overwrites
            // it, so the list read after the update shows the new version, as a real update would.
            const auto listOut = (caseHome.path() / "claude-fake" / (FakeClaude::key("plugin list --json") + ".out")).string();
            claude.onRun("plugin update --scope user velmora@velmora",
                         "printf '%s' '" + pluginList(*c.afterUpdate) + "' > '" + listOut + "'");
        }
        marketplace.reset();
        const auto folder = caseHome.path() / "app/integrations/claude-code";
        writeText(folder / ".claude-plugin/marketplace.json", "{}");
        if (c.shipped) writeText(folder / "plugins/velmora/.claude-plugin/plugin.json", R"({"version":")" + *c.shipped + "\"}");
        marketplace = folder.string();
        dismissed = c.promptDismissed;
        prompts = 0;
        // A new link per case keeps the status of the previous one out. It borrows the hooks of
        // the fixture, which still read marketplace and dismissed from there.
        AgentClaudeLink fresh;
        fresh.marketplaceLocator = link.marketplaceLocator;
        fresh.settingsHooks = link.settingsHooks;
        fresh.startupCheck([this] { ++prompts; });
        pump();
        EXPECT_EQ(fresh.status(), c.expected) << fresh.status().text();
        const std::string calls = claude.calls();
        // The marketplace update is the first update command, so its presence shows that an update
        // was tried, even where it failed.
        EXPECT_EQ(calls.find("plugin marketplace update velmora") != std::string::npos, c.updateRan) << calls;
        if (c.updateFirstFails) {
            // After a failed marketplace update the plugin update must not be started.
            EXPECT_EQ(calls.find("plugin update --scope"), std::string::npos);
        }
        EXPECT_EQ(prompts, c.prompts);
    }
    ::setenv("HOME", home().c_str(), 1);
}

TEST_F(AgentClaudeLinkTest, WithoutTheCliNothingRunsAndNothingIsOffered) {
    // A marketplace is shipped but no FakeClaude exists, so the missing CLI alone keeps the offer
    // back.
    shipMarketplace("1.0.0");
    runStartupCheck();
    EXPECT_EQ(link.status(), ClaudeLinkStatus::notConnected());
    EXPECT_EQ(prompts, 0);
}

TEST_F(AgentClaudeLinkTest, AMovedApplicationRegistersItsMarketplaceAgain) {
    FakeClaude claude(home());
    claude.answer("plugin list --json", pluginList("1.0.0"));
    shipMarketplace("1.0.0");
    // The registered path differs from the shipped folder while both versions are 1.0.0, so a new
    // registration is the only reason to act.
    writeText(home() / ".claude/plugins/known_marketplaces.json", R"({"velmora":{"source":{"path":"/old/place"}}})");
    testing::LogCapture log;
    runStartupCheck();
    // The Korean text says that the marketplace path has changed and is being registered again.
    EXPECT_TRUE(log.contains("Claude Code 장터 경로가 바뀜 → 다시 등록: " + *marketplace));
    EXPECT_NE(claude.calls().find("plugin marketplace add --scope user " + *marketplace), std::string::npos);
    EXPECT_EQ(link.status(), ClaudeLinkStatus::newSession("1.0.0"));
    // Guards the index size() - 2 below, which would wrap around with fewer than two entries.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[changes.size() - 2].kind, Kind::updating);
    EXPECT_EQ(link.status().text(), "Connected · plugin 1.0.0 (new session needed)");

    // The note stays until a refresh reads another version.
    link.refresh();
    pump();
    EXPECT_EQ(link.status(), ClaudeLinkStatus::newSession("1.0.0"));
    // 1.1.0 differs from the version the note was made for, so the next refresh goes back to plain
    // connected.
    claude.answer("plugin list --json", pluginList("1.1.0"));
    link.refresh();
    pump();
    EXPECT_EQ(link.status(), ClaudeLinkStatus::connected("1.1.0"));
}

TEST_F(AgentClaudeLinkTest, ARefreshWhileOneRunsDoesNothing) {
    FakeClaude claude(home());
    claude.answer("plugin list --json", pluginList("1.4.0"));
    link.refresh();
    // Comes before pump(), so the first refresh is still pending; the single recorded list command
    // shows that this one was dropped and not queued.
    link.refresh();
    EXPECT_TRUE(link.isChecking());
    pump();
    EXPECT_FALSE(link.isChecking());
    EXPECT_EQ(claude.calls(), "plugin list --json\n");
    EXPECT_EQ(link.status().text(), "Connected · plugin 1.4.0");
}

TEST_F(AgentClaudeLinkTest, ConnectSwitchesTheFeaturesOnOnlyWhenItWorked) {
    FakeClaude claude(home());
    shipMarketplace("1.0.0");
    claude.answer("plugin list --json", pluginList("1.0.0"));
    // The outer optional tells whether the callback ran at all, the inner one carries the error,
    // with nullopt for success.
    std::optional<std::optional<std::string>> result;
    testing::LogCapture log;
    link.connect(true, [&](std::optional<std::string> error) { result = error; });
    pump();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(featuresEnabled, 1);
    EXPECT_EQ(link.status(), ClaudeLinkStatus::connected("1.0.0"));
    EXPECT_TRUE(log.contains("Claude Code 연결(안내): 성공"));

    // Replaces the answer for the install step only, so connect now fails at its last required
    // command. The feature counter must stay at 1 from the first, successful round.
    claude.answer("plugin install --scope user velmora@velmora", "", 1, "login required");
    result.reset();
    link.connect(true, [&](std::optional<std::string> error) { result = error; });
    pump();
    // Checks both levels, since the next line dereferences twice.
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(**result, "login required");
    EXPECT_EQ(featuresEnabled, 1);
}

TEST(ClaudeLinkStatusTest, TextsAndEquality) {
    // An empty version leaves out the plugin part instead of showing a gap.
    EXPECT_EQ(ClaudeLinkStatus::connected("").text(), "Connected");
    EXPECT_EQ(ClaudeLinkStatus::connected("1.4.0").text(), "Connected · plugin 1.4.0");
    EXPECT_EQ(ClaudeLinkStatus{}.text(), "…");
    EXPECT_EQ(ClaudeLinkStatus::notConnected().text(), "Not connected");
    EXPECT_EQ(ClaudeLinkStatus::updating().text(), "Updating…");
    // Equality covers the version as well as the kind, so a version change alone makes a different
    // status.
    EXPECT_NE(ClaudeLinkStatus::connected("1"), ClaudeLinkStatus::connected("2"));
    EXPECT_NE(ClaudeLinkStatus::connected("1"), ClaudeLinkStatus::newSession("1"));
}

}  // namespace
}  // namespace qor
