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

#include <csignal>

namespace qor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeMessagesAPI;
using testing::FakeModelAPI;
using testing::FakeResponsesAPI;

/// A CLI of the pinned packages; empty when scripts/setup could not install them.
fs::path agentCLI(const char* name) {
    const fs::path path = fs::path(testing::testDataFolder()).parent_path() / "agent_clis/node_modules/.bin" / name;
    return fs::exists(path) ? path : fs::path();
}

/// Skips without the CLI: like the MCP client SDK's test, these packages come from npm, which
/// setup uses only where it is there (a machine without Node.js still runs every other test).
#define QOR_REQUIRE_AGENT_CLI(path, name)                                                           \
    do {                                                                                            \
        if ((path).empty()) GTEST_SKIP() << name << " is not installed (scripts/setup installs it with npm)"; \
    } while (0)

/// Keeps every CLI this process starts on loopback while it lives: the model APIs are the
/// fakes', and whatever else a CLI would fetch (updates, marketplaces, accounts, telemetry) goes
/// to a proxy address where nothing listens, so not even a name is looked up.
class LoopbackOnly final {
public:
    LoopbackOnly() {
        for (const char* name : {"HTTPS_PROXY", "HTTP_PROXY", "ALL_PROXY", "https_proxy", "http_proxy", "all_proxy"}) {
            set(name, "http://127.0.0.1:9");
        }
        set("NO_PROXY", "127.0.0.1,localhost");
        set("no_proxy", "127.0.0.1,localhost");
        set("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");
        set("DISABLE_AUTOUPDATER", "1");
    }
    ~LoopbackOnly() {
        for (const auto& [name, previous] : saved) {
            if (previous) {
                ::setenv(name.c_str(), previous->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    LoopbackOnly(const LoopbackOnly&) = delete;
    LoopbackOnly& operator=(const LoopbackOnly&) = delete;

private:
    void set(const char* name, const char* value) {
        const char* previous = std::getenv(name);
        saved.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name, value, 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

/// The application's plugin as the build fills it in beside the executable.
fs::path builtMarketplace() { return fs::path(testing::appExecutable()).parent_path() / "resources/integrations/claude-code"; }

/// Runs the Claude Code CLI against `api`, its hooks and tool server reaching `socketPath`.
platform::ProcessResult runClaude(const fs::path& claude, const std::vector<std::string>& arguments,
                                  const FakeModelAPI& api, const std::string& socketPath, const fs::path& folder) {
    platform::ProcessRequest run;
    run.executable = claude.string();
    run.arguments = arguments;
    run.environment = {{"ANTHROPIC_BASE_URL", api.baseURL()},
                       {"ANTHROPIC_API_KEY", "sk-test-loopback"},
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
    LoopbackOnly loopback;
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

/// A tmux server of the test's own, on a socket in a private folder; stopped by its process id.
class PrivateTmux final {
public:
    explicit PrivateTmux(const fs::path& folder) : socket((folder / "tmux.sock").string()) {}
    ~PrivateTmux() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
        }
    }
    /// Starts the server with one session whose pane runs `command` in `cwd`.
    bool start(const std::string& command, const fs::path& cwd) {
        const platform::ProcessResult made = tmux({"new-session", "-d", "-s", "agent", "-x", "120", "-y", "40", "-c",
                                                   cwd.string(), command});
        if (!made.succeeded()) return false;
        const platform::ProcessResult shown = tmux({"display-message", "-p", "-t", "agent", "#{pid}"});
        pid = shown.succeeded() ? std::atoi(shown.standardOutput.c_str()) : -1;
        return pid > 0;
    }
    /// Types `text` in the pane, as the user at the terminal does.
    bool type(const std::string& text) { return tmux({"send-keys", "-t", "agent", "-l", "--", text}).succeeded(); }
    bool pressReturn() { return tmux({"send-keys", "-t", "agent", "Enter"}).succeeded(); }
    std::string screen() { return tmux({"capture-pane", "-p", "-t", "agent"}).standardOutput; }

private:
    platform::ProcessResult tmux(std::vector<std::string> arguments) {
        platform::ProcessRequest run;
        run.executable = "tmux";
        run.arguments = {"-S", socket};
        run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
        run.timeoutSec = 120;
        return platform::PosixProcessRunner().run(run);
    }
    std::string socket;
    pid_t pid = -1;
};

std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// An interactive session in a terminal of the test's own: the user types a prompt there, the
/// turn's Stop is held, and the user answers on the card; returns the model's requests.
class RealClaudeTerminalTest : public RealClaudeTest {
protected:
    /// `terminalKnown` false: the agent runs without the terminal's tmux variables. `draft`: what
    /// the user leaves typed at the CLI's prompt before answering on the card.
    std::vector<json> replyOnTheCard(bool terminalKnown, testing::LogCapture& log, const std::string& draft = "") {
    api.setScript([](const json&) { return FakeModelAPI::Turn{"Refactored the parser.", {}}; });
    // The user has been through the CLI's first start: onboarding, the folder trusted, the key.
    const std::string key = "sk-test-loopback-0123456789abcdef";
    testing::writeText(home() / ".claude.json",
                       json{{"hasCompletedOnboarding", true},
                            {"theme", "dark"},
                            {"projects", {{project.string(), {{"hasTrustDialogAccepted", true},
                                                              {"hasCompletedProjectOnboarding", true}}}}},
                            {"customApiKeyResponses", {{"approved", {key.substr(key.size() - 20)}}, {"rejected", json::array()}}}}
                           .dump());
    std::string command = terminalKnown ? "exec env" : "exec env -u TMUX -u TMUX_PANE";
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"HOME", home().string()}, {"ANTHROPIC_BASE_URL", api.baseURL()}, {"ANTHROPIC_API_KEY", key},
             {"VELMORA_AGENT_SOCK", socketPath}, {"HTTPS_PROXY", "http://127.0.0.1:9"}, {"HTTP_PROXY", "http://127.0.0.1:9"},
             {"NO_PROXY", "127.0.0.1,localhost"}, {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
             {"DISABLE_AUTOUPDATER", "1"}}) {
        command += " " + shellQuoted(name + "=" + value);
    }
    command += " " + shellQuoted(claude.string()) + " --plugin-dir " +
               shellQuoted((builtMarketplace() / "plugins/velmora").string());
    testing::TempDir tmuxFolder;
    PrivateTmux terminal(tmuxFolder.path());
    if (!terminal.start(command, project)) {
        ADD_FAILURE() << "tmux did not start";
        return {};
    }
    // What is typed while the CLI starts waits in the terminal; a Return it reads before its
    // prompt is ready is lost, so the user presses it again until the prompt is sent.
    EXPECT_TRUE(terminal.type("refactor the parser"));
    bool submitted = false;
    for (int attempt = 0; attempt < 40 && !submitted; ++attempt) {
        EXPECT_TRUE(terminal.pressReturn());
        submitted = pumpUntil([&] { return log.contains("터미널 입력 도착("); }, 3);
    }
    if (!submitted || !waitForSpeech(120)) {
        ADD_FAILURE() << "the prompt was never sent\n" << terminal.screen();
        return {};
    }
    (void)speakAll();
    if (!pumpUntil([&] { return log.contains("카드 대답 대기 시작("); }, 60) || cards->posts.empty()) {
        ADD_FAILURE() << "the Stop was not held\n" << terminal.screen();
        return {};
    }
    const std::string session = cards->posts.back().substr(0, cards->posts.back().find('|'));
    // Where the reply goes is known once the session's terminal has been looked for, which on a
    // busy machine ends after the card began to wait.
    EXPECT_TRUE(pumpUntil([&] { return bridge->cardReply().repliesThroughHookOnly(session) == !terminalKnown; }, 60))
        << "the card does not say where the reply goes";

    if (!draft.empty()) {
        EXPECT_TRUE(terminal.type(draft));
    }
    // The user types a reply in the session's card.
    EXPECT_TRUE(bridge->cardReply().submit(session, "Please add a unit test."));
    // The reply is typed (or handed to the hook) off the thread that took it.
    EXPECT_TRUE(pumpUntil([&] { return log.contains("카드 대답 → "); }, 60));
    const bool answered = api.waitForRequest(
        [](const json& request) {
            const auto texts = FakeMessagesAPI::userTexts(request);
            return !texts.empty() && texts.front().find("Please add a unit test.") != std::string::npos;
        },
        120);
    pump();
    EXPECT_TRUE(answered) << "the model never got the reply\n" << terminal.screen();
    return api.requests();
    }
};

TEST_F(RealClaudeTerminalTest, AReplyTypedIntoTheSessionsTerminalReachesTheModelAsTheUsersOwnPrompt) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    if (platform::findExecutable("tmux").empty()) {
        // A Debian package setup installs: missing only on a machine set up by hand.
        if (testing::realServersRequired()) FAIL() << "tmux is not installed";
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::LogCapture log;
    // A draft left at the prompt is cleared, never joined to the reply.
    const std::vector<json> requests = replyOnTheCard(true, log, "and also ");
    EXPECT_FALSE(log.contains("세션의 터미널을 몰라")) << "the hook found the session's tmux pane";
    EXPECT_TRUE(log.contains("카드 대답 → 터미널에 입력(tmux %"));
    bool asUser = false;
    for (const json& request : requests) {
        const auto texts = FakeMessagesAPI::userTexts(request);
        if (!texts.empty() && texts.front() == "Please add a unit test.") asUser = true;
        EXPECT_EQ(request.dump().find("Stop hook feedback"), std::string::npos) << "the reply came as hook feedback";
    }
    EXPECT_TRUE(asUser) << "the prompt is the user's words, word for word";
}

TEST_F(RealClaudeTerminalTest, WithoutItsTerminalTheReplyIsLeftToTheHookWhichTheModelSeesAsHookFeedback) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    if (platform::findExecutable("tmux").empty()) {
        // A Debian package setup installs: missing only on a machine set up by hand.
        if (testing::realServersRequired()) FAIL() << "tmux is not installed";
        GTEST_SKIP() << "tmux is not installed";
    }
    testing::LogCapture log;
    const std::vector<json> requests = replyOnTheCard(false, log);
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

    LoopbackOnly loopback;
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
