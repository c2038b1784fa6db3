// The bridge against the real coding-agent CLIs from the npm registry (pinned in
// tests/agent_clis, installed by scripts/setup), each pointed at a fake model API on 127.0.0.1:
// nothing leaves the machine.
#include "agent/agent_claude_install.h"
#include "agent/agent_claude_link.h"
#include "agent/codex_adapter.h"
#include "agent_bridge_fixture.h"
#include "fake_model_apis.h"
#include "platform/process/process_runner.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace qor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeMessagesAPI;
using testing::FakeModelAPI;
using testing::FakeResponsesAPI;

/// A CLI of the pinned packages; empty when scripts/setup could not install them.
fs::path agentCLI(const char* name) {
    const fs::path path = fs::path(QOR_TEST_DATA).parent_path() / "agent_clis/node_modules/.bin" / name;
    return fs::exists(path) ? path : fs::path();
}

/// Skips without the CLI, unless the real peers are required (CI), where it fails.
#define QOR_REQUIRE_AGENT_CLI(path, name)                                                           \
    do {                                                                                            \
        if ((path).empty()) {                                                                       \
            if (::qor::testing::realServersRequired()) FAIL() << name << " is not installed";       \
            GTEST_SKIP() << name << " is not installed (scripts/setup installs it with npm)";       \
        }                                                                                           \
    } while (0)

/// The application's plugin as the build fills it in beside the executable.
fs::path builtMarketplace() { return fs::path(QOR_APP_EXECUTABLE).parent_path() / "resources/integrations/claude-code"; }

/// Runs the Claude Code CLI against `api`, its hooks and tool server reaching `socketPath`.
platform::ProcessResult runClaude(const fs::path& claude, const std::vector<std::string>& arguments,
                                  const FakeModelAPI& api, const std::string& socketPath, const fs::path& folder) {
    platform::ProcessRequest run;
    run.executable = claude.string();
    run.arguments = arguments;
    run.environment = {{"ANTHROPIC_BASE_URL", api.baseURL()},
                       {"ANTHROPIC_API_KEY", "sk-test-loopback"},
                       {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
                       {"DISABLE_AUTOUPDATER", "1"},
                       {"VELMORA_AGENT_SOCK", socketPath}};
    run.workingDirectory = folder.string();
    run.timeoutSec = 120;
    return platform::PosixProcessRunner().run(run);
}

/// The bridge with its socket server, voice permission on, and the real Claude Code CLI.
class RealClaudeTest : public testing::PermissionByVoiceTest {
protected:
    RealClaudeTest() : claude(agentCLI("claude")) { fs::create_directories(project); }

    /// `claude -p prompt` with the application's plugin loaded, on a thread of its own.
    std::future<platform::ProcessResult> prompt(const std::string& text) {
        return std::async(std::launch::async, [this, text] {
            return runClaude(claude,
                             {"-p", text, "--plugin-dir", (builtMarketplace() / "plugins/velmora").string()}, api,
                             socketPath, project);
        });
    }
    fs::path claude;
    FakeMessagesAPI api;
    fs::path project = home() / "work/api";
};

TEST_F(RealClaudeTest, ThePluginInstalledByConnectIsValidAndItsToolServerConnected) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    AgentClaudeInstall::setSearchPath(claude.parent_path().string());
    AgentClaudeLink::shared().marketplaceLocator = [] { return std::optional<std::string>(builtMarketplace().string()); };
    std::optional<std::optional<std::string>> outcome;
    AgentClaudeLink::shared().connect(false, [&](std::optional<std::string> error) { outcome = std::move(error); });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 300));
    AgentClaudeLink::shared().marketplaceLocator = nullptr;
    AgentClaudeInstall::setSearchPath(std::nullopt);
    ASSERT_EQ(*outcome, std::nullopt) << **outcome;

    const platform::ProcessResult validated =
        runClaude(claude, {"plugin", "validate", (builtMarketplace() / "plugins/velmora").string()}, api, socketPath, project);
    EXPECT_TRUE(validated.succeeded()) << validated.standardOutput << validated.standardError;
    // The user has trusted this folder, as `claude` asks on its first start there.
    const fs::path state = home() / ".claude.json";
    json saved = json::parse(testing::readText(state), nullptr, false);
    if (!saved.is_object()) saved = json::object();
    saved["projects"][project.string()]["hasTrustDialogAccepted"] = true;
    testing::writeText(state, saved.dump());
    const platform::ProcessResult listed = runClaude(claude, {"mcp", "list"}, api, socketPath, project);
    ASSERT_TRUE(listed.succeeded()) << listed.standardError;
    EXPECT_NE(listed.standardOutput.find("velmora"), std::string::npos) << listed.standardOutput;
    EXPECT_NE(listed.standardOutput.find("Connected"), std::string::npos) << listed.standardOutput;
}

TEST_F(RealClaudeTest, APromptsStopOpensItsCardAndIsSpoken) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    testing::LogCapture log;
    api.setScript([](const json&) { return FakeModelAPI::Turn{"Added the parser tests. All 12 pass.", {}}; });
    auto run = prompt("add tests for the parser");
    // The Stop hook reaches the bridge while the CLI finishes its turn.
    ASSERT_TRUE(waitForSpeech(120));
    const platform::ProcessResult result = run.get();
    EXPECT_TRUE(result.succeeded()) << result.standardError;
    EXPECT_NE(result.standardOutput.find("Added the parser tests."), std::string::npos);
    ASSERT_EQ(cards->posts.size(), 1u);
    EXPECT_NE(cards->posts[0].find("|Added the parser tests. All 12 pass."), std::string::npos) << cards->posts[0];
    EXPECT_EQ(speakAll(), 1);
    EXPECT_TRUE(log.contains("에이전트 훅 Stop → 읽기: ")) << "the turn's end is spoken";
    EXPECT_FALSE(log.contains("카드 대답 대기 시작")) << "a -p session has nobody at a terminal: nothing is held";
}

TEST_F(RealClaudeTest, ABashCommandAllowedByVoiceRuns) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    testing::LogCapture log;
    api.setScript([](const json& request) {
        const bool ran = request.dump().find("\"tool_result\"") != std::string::npos;
        if (ran) return FakeModelAPI::Turn{"Wrote the check file.", {}};
        return FakeModelAPI::Turn{
            "", {{"Bash", {{"command", "echo voice-ok > check.txt"}, {"description", "Write the check file"}}}}};
    });
    auto run = prompt("write the check file");
    ASSERT_TRUE(waitForSpeech(120)) << "the permission question was never spoken";
    EXPECT_EQ(speakAll(), 1);
    EXPECT_TRUE(log.contains("]: api asks for permission: Bash: Write the check file. Allow it?"));
    (void)bridge->beginUtterance();
    EXPECT_TRUE(bridge->consumeFinal("yes, go ahead"));
    const platform::ProcessResult result = run.get();
    EXPECT_TRUE(result.succeeded()) << result.standardError;
    std::ifstream written(project / "check.txt");
    std::string line;
    std::getline(written, line);
    EXPECT_EQ(line, "voice-ok") << "the command ran";
    EXPECT_TRUE(log.containsLine("에이전트 허락 판정: yes, go ahead → allow"));
    EXPECT_NE(result.standardOutput.find("Wrote the check file."), std::string::npos);
}

}  // namespace
}  // namespace qor
