#pragma once
// The real coding-agent CLIs from the npm registry (pinned in tests/agent_clis, installed by
// scripts/setup), each pointed at a fake model API on 127.0.0.1: nothing leaves the machine.
#include "agent_bridge_fixture.h"
#include "fake_model_apis.h"
#include "platform/process/process_runner.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace qor::testing {

namespace fs = std::filesystem;

/// A CLI of the pinned packages; empty when scripts/setup could not install them.
inline fs::path agentCLI(const char* name) {
    const fs::path path = fs::path(testDataFolder()).parent_path() / "agent_clis/node_modules/.bin" / name;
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
inline fs::path builtMarketplace() { return fs::path(appExecutable()).parent_path() / "resources/integrations/claude-code"; }

/// Runs the Claude Code CLI against `api`, its hooks and tool server reaching `socketPath`.
inline platform::ProcessResult runClaude(const fs::path& claude, const std::vector<std::string>& arguments,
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
class RealClaudeTest : public PermissionByVoiceTest {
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

/// A terminal the test's user works at: it runs a shell command line in a folder, and the user
/// types at it.
class UserTerminal {
public:
    virtual ~UserTerminal() = default;
    virtual bool start(const std::string& command, const fs::path& cwd) = 0;
    /// Types `text` at the terminal, as the user does.
    virtual bool type(const std::string& text) = 0;
    virtual bool pressReturn() = 0;
    /// What the terminal shows, where the test can read it ("" elsewhere).
    virtual std::string screen() { return {}; }
};

/// A tmux server of the test's own, on a socket in a private folder; ended through that socket
/// (it is nobody's child here, and once gone its process id may be another's).
class PrivateTmux final : public UserTerminal {
public:
    explicit PrivateTmux(const fs::path& folder) : socket((folder / "tmux.sock").string()) {}
    ~PrivateTmux() {
        if (pid > 0) (void)tmux({"kill-server"});
    }
    /// Starts the server with one session whose pane runs `command` in `cwd`.
    bool start(const std::string& command, const fs::path& cwd) override {
        const platform::ProcessResult made = tmux({"new-session", "-d", "-s", "agent", "-x", "120", "-y", "40", "-c",
                                                   cwd.string(), command});
        if (!made.succeeded()) return false;
        const platform::ProcessResult shown = tmux({"display-message", "-p", "-t", "agent", "#{pid}"});
        pid = shown.succeeded() ? std::atoi(shown.standardOutput.c_str()) : -1;
        return pid > 0;
    }
    /// Types `text` in the pane, as the user at the terminal does.
    bool type(const std::string& text) override { return tmux({"send-keys", "-t", "agent", "-l", "--", text}).succeeded(); }
    bool pressReturn() override { return tmux({"send-keys", "-t", "agent", "Enter"}).succeeded(); }
    std::string screen() override { return tmux({"capture-pane", "-p", "-t", "agent"}).standardOutput; }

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

inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// An interactive session in a terminal of the test's own: the user types a prompt there, the
/// turn's Stop is held, and the user answers on the card; returns the model's requests.
class RealClaudeTerminalTest : public RealClaudeTest {
protected:
    /// Waits for `done` while the session works (the fixture's pumping; a test whose keys go
    /// through the application's typer moves the clock on too).
    virtual bool waitUntil(const std::function<bool()>& done, double seconds) { return pumpUntil(done, seconds); }

    /// The shell command line of an interactive session of the CLI whose hooks reach `socket`,
    /// the user having been through its first start. `terminalKnown` false: without the
    /// terminal's tmux variables.
    std::string sessionCommand(const std::string& socket, bool terminalKnown = true) {
        using nlohmann::json;
        // The user has been through the CLI's first start: onboarding, the folder trusted, the key.
        const std::string key = "sk-test-loopback-0123456789abcdef";
        writeText(home() / ".claude.json",
                  json{{"hasCompletedOnboarding", true},
                       {"theme", "dark"},
                       {"projects", {{project.string(), {{"hasTrustDialogAccepted", true},
                                                         {"hasCompletedProjectOnboarding", true}}}}},
                       {"customApiKeyResponses", {{"approved", {key.substr(key.size() - 20)}}, {"rejected", json::array()}}}}
                      .dump());
        std::string command = terminalKnown ? "exec env" : "exec env -u TMUX -u TMUX_PANE";
        for (const auto& [name, value] : std::map<std::string, std::string>{
                 {"HOME", home().string()}, {"ANTHROPIC_BASE_URL", api.baseURL()}, {"ANTHROPIC_API_KEY", key},
                 {"VELMORA_AGENT_SOCK", socket}, {"HTTPS_PROXY", "http://127.0.0.1:9"}, {"HTTP_PROXY", "http://127.0.0.1:9"},
                 {"NO_PROXY", "127.0.0.1,localhost"}, {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
                 {"DISABLE_AUTOUPDATER", "1"}}) {
            command += " " + shellQuoted(name + "=" + value);
        }
        command += " " + shellQuoted(claude.string()) + " --plugin-dir " +
                   shellQuoted((builtMarketplace() / "plugins/velmora").string());
        return command;
    }

    /// `terminalKnown` false: the agent runs without the terminal's tmux variables. `draft`: what
    /// the user leaves typed at the CLI's prompt before answering on the card.
    std::vector<nlohmann::json> replyOnTheCard(UserTerminal& terminal, bool terminalKnown, LogCapture& log,
                                               const std::string& draft = "") {
        using nlohmann::json;
        api.setScript([](const json&) { return FakeModelAPI::Turn{"Refactored the parser.", {}}; });
        const std::string command = sessionCommand(socketPath, terminalKnown);
        if (!terminal.start(command, project)) {
            ADD_FAILURE() << "the terminal did not start";
            return {};
        }
        // What is typed while the CLI starts waits in the terminal; a Return it reads before its
        // prompt is ready is lost, so the user presses it again until the prompt is sent.
        EXPECT_TRUE(terminal.type("refactor the parser"));
        bool submitted = false;
        for (int attempt = 0; attempt < 40 && !submitted; ++attempt) {
            EXPECT_TRUE(terminal.pressReturn());
            submitted = waitUntil([&] { return log.contains("터미널 입력 도착("); }, 3);
        }
        if (!submitted || !waitUntil([this] { return !out->playing.empty(); }, 120)) {
            ADD_FAILURE() << "the prompt was never sent\n" << terminal.screen();
            return {};
        }
        (void)speakAll();
        if (!waitUntil([&] { return log.contains("카드 대답 대기 시작("); }, 60) || cards->posts.empty()) {
            ADD_FAILURE() << "the Stop was not held\n" << terminal.screen();
            return {};
        }
        const std::string session = cards->posts.back().substr(0, cards->posts.back().find('|'));
        // Where the reply goes is known once the session's terminal has been looked for, which on a
        // busy machine ends after the card began to wait.
        EXPECT_TRUE(waitUntil([&] { return bridge->cardReply().repliesThroughHookOnly(session) == !terminalKnown; }, 60))
            << "the card does not say where the reply goes";

        if (!draft.empty()) {
            EXPECT_TRUE(terminal.type(draft));
        }
        // The user types a reply in the session's card.
        EXPECT_TRUE(bridge->cardReply().submit(session, "Please add a unit test."));
        // The reply is typed (or handed to the hook) off the thread that took it.
        EXPECT_TRUE(waitUntil([&] { return log.contains("카드 대답 → "); }, 60));
        bool answered = false;
        EXPECT_TRUE(waitUntil([&] {
            for (const json& request : api.requests()) {
                const auto texts = FakeMessagesAPI::userTexts(request);
                if (!texts.empty() && texts.front().find("Please add a unit test.") != std::string::npos) answered = true;
            }
            return answered;
        }, 120)) << "the model never got the reply\n" << terminal.screen();
        pump();
        return api.requests();
    }

    /// The model's requests hold the reply as the user's own prompt, word for word, and never
    /// as a hook's feedback.
    static void expectTheUsersOwnPrompt(const std::vector<nlohmann::json>& requests) {
        bool asUser = false;
        for (const nlohmann::json& request : requests) {
            const auto texts = FakeMessagesAPI::userTexts(request);
            if (!texts.empty() && texts.front() == "Please add a unit test.") asUser = true;
            EXPECT_EQ(request.dump().find("Stop hook feedback"), std::string::npos) << "the reply came as hook feedback";
        }
        EXPECT_TRUE(asUser) << "the prompt is the user's words, word for word";
    }
};

}  // namespace qor::testing
