// The bridge against the real coding-agent CLIs from the npm registry (pinned in
// tests/agent_clis, installed by scripts/setup), each pointed at a fake model API on 127.0.0.1:
// nothing leaves the machine.
#include "agent/agent_claude_install.h"
#include "agent/agent_claude_link.h"
#include "agent/codex_adapter.h"
#include "real_agent_clis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace qor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::builtMarketplace;
using testing::FakeMessagesAPI;
using testing::FakeModelAPI;
using testing::FakeResponsesAPI;
using testing::PrivateTmux;
using testing::RealClaudeTerminalTest;
using testing::RealClaudeTest;
using testing::runClaude;
using testing::agentCLI;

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

TEST_F(RealClaudeTest, AStoppedApplicationNeverHoldsTheAgent) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    api.setScript([](const json&) { return FakeModelAPI::Turn{"Checked the stopped case.", {}}; });
    // The application runs, then hangs (kill -STOP) before the session ends its turn.
    testing::TempDir folder;
    const std::string stoppedPath = (folder.path() / "agent.sock").string();
    testing::StoppableApplication app(stoppedPath);
    ASSERT_TRUE(app.answers());
    app.stop();
    const platform::ProcessResult result = runClaude(
        claude, {"-p", "check the stopped case", "--plugin-dir", (builtMarketplace() / "plugins/velmora").string()}, api,
        stoppedPath, project);
    // Its hooks gave up on the application as on one that is not running: the turn ended and
    // its answer came, well inside the run's time-out (a held Stop would wait 1,820 s).
    EXPECT_TRUE(result.succeeded()) << (result.timedOut ? "timed out: the hook waited" : result.standardError);
    EXPECT_NE(result.standardOutput.find("Checked the stopped case."), std::string::npos) << result.standardOutput;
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

TEST_F(RealClaudeTerminalTest, AReplyTypedIntoTheSessionsTerminalReachesTheModelAsTheUsersOwnPrompt) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    if (platform::findExecutable("tmux").empty()) {
        // A Debian package setup installs: missing only on a machine set up by hand.
        if (testing::realServersRequired()) FAIL() << "tmux is not installed";
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::LogCapture log;
    testing::TempDir tmuxFolder;
    PrivateTmux terminal(tmuxFolder.path());
    // A draft left at the prompt is cleared, never joined to the reply.
    const std::vector<json> requests = replyOnTheCard(terminal, true, log, "and also ");
    EXPECT_FALSE(log.contains("세션의 터미널을 몰라")) << "the hook found the session's tmux pane";
    EXPECT_TRUE(log.contains("카드 대답 → 터미널에 입력(tmux %"));
    expectTheUsersOwnPrompt(requests);
}

TEST_F(RealClaudeTerminalTest, WithoutItsTerminalTheReplyIsLeftToTheHookWhichTheModelSeesAsHookFeedback) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    if (platform::findExecutable("tmux").empty()) {
        // A Debian package setup installs: missing only on a machine set up by hand.
        if (testing::realServersRequired()) FAIL() << "tmux is not installed";
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::LogCapture log;
    testing::TempDir tmuxFolder;
    PrivateTmux terminal(tmuxFolder.path());
    const std::vector<json> requests = replyOnTheCard(terminal, false, log);
    EXPECT_TRUE(log.containsLine("카드 대답: 세션의 터미널을 몰라 대답은 훅으로만 감"));
    EXPECT_TRUE(log.containsLine("카드 대답 → 훅으로 보냄(터미널 모름)"));
    // What this CLI makes of a Stop hook's reason: not the user's words.
    bool asFeedback = false;
    for (const json& request : requests) {
        const auto texts = FakeMessagesAPI::userTexts(request);
        if (!texts.empty() && texts.front().find("Please add a unit test.") != std::string::npos) {
            asFeedback = texts.front() != "Please add a unit test.";
        }
    }
    EXPECT_TRUE(asFeedback) << "this CLI now takes a hook's reason as the user's words: the hook route would do";
}


/// The bridge starting a Codex task by voice: the real `codex app-server` against a fake
/// Responses API, with the application's tool server configured as its MCP server.
class RealCodexTest : public testing::PermissionByVoiceTest {
protected:
    RealCodexTest() : codex(agentCLI("codex")) {
        fs::create_directories(project);
        fs::create_directories(codexHome);
        configure([this](AgentSettings& s) {
            s.voicePermission = true;
            s.codexEnabled = true;
            s.codexWorkdir = project.string();
        });
        ::setenv("VELMORA_AGENT_SOCK", socketPath.c_str(), 1);
        bridge->start();
        ::unsetenv("VELMORA_AGENT_SOCK");
        // Only loopback: the model provider is the fake API, nothing checks for updates.
        testing::writeText(codexHome / "config.toml",
                           "model = \"gpt-test\"\nmodel_provider = \"fake\"\ncheck_for_update_on_startup = false\n\n"
                           "[model_providers.fake]\nname = \"fake\"\nbase_url = \"" + api.baseURL() + "/v1\"\n"
                           "wire_api = \"responses\"\nenv_key = \"QOR_FAKE_API_KEY\"\n\n"
                           "[analytics]\nenabled = false\n\n"
                           "[mcp_servers.velmora]\ncommand = \"" + std::string(testing::appExecutable()) + "\"\nargs = [\"--mcp\"]\n"
                           "env = { VELMORA_AGENT_SOCK = \"" + socketPath + "\" }\n");
        for (const auto& [name, value] :
             std::map<std::string, std::string>{{"CODEX_HOME", codexHome.string()}, {"QOR_FAKE_API_KEY", "sk-loopback"}}) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        const char* path = std::getenv("PATH");
        previousPath = path ? path : "";
        if (!codex.empty()) ::setenv("PATH", (codex.parent_path().string() + ":" + previousPath).c_str(), 1);
    }
    ~RealCodexTest() override {
        ::setenv("PATH", previousPath.c_str(), 1);
        ::unsetenv("CODEX_HOME");
        ::unsetenv("QOR_FAKE_API_KEY");
    }

    /// Speaks what comes to its end until `done` holds.
    bool listenUntil(const std::function<bool()>& done) {
        return pumpUntil([&] {
            (void)speakAll();
            return done();
        }, 120);
    }
    /// Waits until `question` has been spoken in full, then says `answer`.
    void answer(testing::LogCapture& log, const std::string& question, const std::string& spoken) {
        ASSERT_TRUE(listenUntil([&] { return log.contains(question); })) << "never asked: " << question;
        ASSERT_TRUE(bridge->router().isActive());
        (void)bridge->beginUtterance();
        EXPECT_TRUE(bridge->consumeFinal(spoken));
    }

    testing::LoopbackOnly loopback;
    fs::path codex;
    FakeResponsesAPI api;
    fs::path project = home() / "work/tool";
    fs::path codexHome = home() / "codex-home";
    fs::path outside = home() / "outside-check.txt";
    std::string previousPath;
};

std::size_t toolOutputs(const json& request) {
    std::size_t outputs = 0;
    if (request.contains("input") && request["input"].is_array()) {
        for (const json& item : request["input"]) {
            if (item.is_object() && item.value("type", "") == "function_call_output") ++outputs;
        }
    }
    return outputs;
}

TEST_F(RealCodexTest, ATaskByVoiceRunsWithItsCommandAndToolApprovedAloud) {
    QOR_REQUIRE_AGENT_CLI(codex, "codex");
    testing::LogCapture log;
    const std::string file = outside.string();
    api.setScript([file](const json& request) -> FakeModelAPI::Turn {
        switch (toolOutputs(request)) {
            case 0:
                // Outside the workspace: the sandbox lets it run only with the user's approval.
                return {"", {{"exec_command", {{"cmd", "echo codex-tool-ok > " + file},
                                               {"sandbox_permissions", "require_escalated"},
                                               {"justification", "Write the check file"}}}}};
            case 1: return {"", {{"mcp__velmora.speak", {{"text", "Check file written."}}}}};  // the server's namespace
            default: return {"Wrote the check file and said so.", {}};
        }
    });
    EXPECT_TRUE(bridge->consumeFinal("codex, write the check file"));
    // The command as it runs, its folders left out, as short as a Claude permission.
    answer(log, "]: Codex asks for permission: echo codex-tool-ok > outside-check.txt. Allow it?", "yes");
    ASSERT_TRUE(listenUntil([&] { return fs::exists(outside); })) << "the approved command did not run";
    answer(log, "]: Codex asks for permission: speak. Allow it?", "yes");
    ASSERT_TRUE(listenUntil([&] { return log.contains("]: Check file written."); }))
        << "the tool call did not reach the application";
    ASSERT_TRUE(listenUntil([&] { return log.contains("]: Codex is done. Wrote the check file and said so."); }));
    EXPECT_FALSE(log.contains("코덱스 서버 요청(미지원)"));
    EXPECT_FALSE(log.contains("코덱스 실패"));
    EXPECT_EQ(testing::readText(outside), "codex-tool-ok\n");
}

}  // namespace
}  // namespace qor
