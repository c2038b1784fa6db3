#include "agent/codex_adapter.h"

#include "agent/claude_cli_fakes.h"
#include "platform/dispatch/dispatch_queue.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

namespace qor {
namespace {

using testing::writeScript;

/// A stand-in for `codex app-server`: records every line it receives and answers by scenario
/// (CODEX_SCENARIO). When it is terminated it still prints a turn completion, like a server that
/// finishes its turn too late.
constexpr const char* kFakeServer = R"(
rec="$CODEX_RECORD"
say() { printf '%s\n' "$1"; }
trap 'say "{\"jsonrpc\":\"2.0\",\"method\":\"turn/completed\",\"params\":{\"turn\":{\"status\":\"completed\"}}}"; exit 0' TERM
[ "$CODEX_SCENARIO" = exit ] && exit 3
while IFS= read -r line; do
  printf '%s\n' "$line" >> "$rec"
  case "$line" in
    *'"method":"initialize"'*) say 'garbage that is not JSON'; say '{"jsonrpc":"2.0","id":1,"result":{}}' ;;
    *'"method":"thread/start"'*)
      if [ "$CODEX_SCENARIO" = nothread ]; then say '{"jsonrpc":"2.0","id":2,"result":{}}'
      else say '{"jsonrpc":"2.0","id":2,"result":{"thread":{"id":"th-1"}}}'; fi ;;
    *'"method":"turn/start"'*)
      case "$CODEX_SCENARIO" in
        done)
          say '{"jsonrpc":"2.0","method":"item/completed","params":{"item":{"type":"agentMessage","text":"First."}}}'
          say '{"jsonrpc":"2.0","method":"item/completed","params":{"item":{"type":"agentMessage","text":"Added the tests. All pass."}}}'
          say '{"jsonrpc":"2.0","method":"turn/completed","params":{"turn":{"status":"completed"}}}' ;;
        approve) say '{"jsonrpc":"2.0","id":"req-9","method":"item/commandExecution/requestApproval","params":{"command":["rm","-rf","build"]}}' ;;
        legacy) say '{"jsonrpc":"2.0","id":5,"method":"execCommandApproval","params":{"reason":"write files"}}' ;;
        permissions) say '{"jsonrpc":"2.0","id":6,"method":"item/permissions/requestApproval","params":{"reason":"network","permissions":{"network":true}}}' ;;
        unsupported) say '{"jsonrpc":"2.0","id":7,"method":"foo/bar","params":{}}' ;;
        failed) say '{"jsonrpc":"2.0","method":"turn/completed","params":{"turn":{"status":"failed"}}}' ;;
        error) say '{"jsonrpc":"2.0","id":3,"error":{"code":1,"message":"bad model"}}' ;;
        silent) ;;
      esac ;;
    *'"result"'*|*'"error"'*) say '{"jsonrpc":"2.0","method":"turn/completed","params":{"turn":{"status":"completed"}}}' ;;
  esac
done
)";

class CodexSessionTest : public testing::PlatformTest {
protected:
    CodexSessionTest() {
        writeScript(dir / "codex", kFakeServer);
        ::setenv("CODEX_RECORD", (dir / "record").c_str(), 1);
        platform::DispatchRuntime::setMainWakeup([this] {
            std::lock_guard guard(lock);
            ++posted;
            arrived.notify_all();
        });
    }
    ~CodexSessionTest() override {
        platform::DispatchRuntime::setMainWakeup(nullptr);
        ::unsetenv("CODEX_RECORD");
        ::unsetenv("CODEX_SCENARIO");
    }

    /// Runs one session of `scenario` and waits (bounded) for its completion.
    std::vector<CodexSession::Result> run(const std::string& scenario, bool allow, double timeoutSec = 1800,
                                          const std::function<void()>& whileWaiting = nullptr) {
        ::setenv("CODEX_SCENARIO", scenario.c_str(), 1);
        auto session = std::make_shared<CodexSession>(
            (dir / "codex").string(), dir.path().string(), "add tests",
            [this, allow](const std::string& question, std::function<void(bool)> reply) {
                {
                    std::lock_guard guard(lock);
                    questions.push_back(question);
                }
                reply(allow);
            });
        session->timeoutSeconds = timeoutSec;
        std::vector<CodexSession::Result> results;
        session->run([&](CodexSession::Result r) { results.push_back(std::move(r)); });
        if (whileWaiting) whileWaiting();
        waitUntil([&] { pump(); return !results.empty(); });
        return results;
    }

    void waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            std::unique_lock guard(lock);
            const int seen = posted;
            if (!arrived.wait_until(guard, deadline, [&] { return posted != seen; })) return;
        }
    }

    std::vector<nlohmann::json> recorded() {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / "record");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    testing::TempDir dir;
    std::mutex lock;
    std::condition_variable arrived;
    int posted = 0;
    std::vector<std::string> questions;
};

TEST_F(CodexSessionTest, HandshakeThreadAndTurnCarryIdsOneTwoThree) {
    const auto results = run("done", true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].text, "Added the tests. All pass.");  // the last agent message
    const auto lines = recorded();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"velmora","version":"1"}}})"));
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"jsonrpc":"2.0","method":"initialized"})"));
    EXPECT_EQ(lines[2]["id"], 2);
    EXPECT_EQ(lines[2]["method"], "thread/start");
    EXPECT_EQ(lines[2]["params"], nlohmann::json::parse(R"({"cwd":")" + dir.path().string() +
                                                        R"(","approvalPolicy":"on-request","sandbox":"workspace-write","ephemeral":true})"));
    EXPECT_EQ(lines[3]["id"], 3);
    EXPECT_EQ(lines[3]["params"], nlohmann::json::parse(R"({"threadId":"th-1","input":[{"type":"text","text":"add tests"}]})"));
}

TEST_F(CodexSessionTest, ApprovalsAreAnsweredInTheFormTheMethodExpects) {
    struct Case { const char* name; const char* scenario; bool allow; nlohmann::json expectedReply; };
    const Case cases[] = {
        {"refused command", "approve", false, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":"req-9","result":{"decision":"decline"}})")},
        {"allowed command", "approve", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":"req-9","result":{"decision":"accept"}})")},
        {"legacy allowed", "legacy", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":5,"result":{"decision":"approved"}})")},
        {"legacy refused", "legacy", false, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":5,"result":{"decision":"denied"}})")},
        {"permissions allowed", "permissions", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":6,"result":{"permissions":{"network":true},"scope":"turn"}})")},
        {"permissions refused", "permissions", false, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":6,"result":{"permissions":{},"scope":"turn"}})")},
        {"unsupported request", "unsupported", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":7,"error":{"code":-32601,"message":"unsupported"}})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "record");
        const auto results = run(c.scenario, c.allow);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].success);
        const auto lines = recorded();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[4], c.expectedReply);
    }
    EXPECT_EQ(questions.front(), "Codex asks for permission: rm -rf build. Allow it?");
}

TEST_F(CodexSessionTest, FailuresEndTheTaskWithTheirReason) {
    struct Case { const char* scenario; const char* reason; };
    const Case cases[] = {
        {"failed", "턴 실패"},
        {"error", "오류: bad model"},
        {"nothread", "스레드 id 없음"},
        {"exit", "app-server 종료"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const auto results = run(c.scenario, true);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].success);
        EXPECT_EQ(results[0].text, c.reason);
    }
}

TEST_F(CodexSessionTest, ATimeOutThenALateCompletionGivesExactlyOneResult) {
    // The silent server never finishes; once the time-out ends it, its trap still prints a
    // completion, which must not count a second time.
    const auto results = run("silent", true, 5, [this] { advance(5); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(results[0].text, "시간 초과");
    pump();
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(CodexSessionTest, AProgramThatCannotStartFailsAtOnce) {
    auto session = std::make_shared<CodexSession>((dir / "missing").string(), dir.path().string(), "x",
                                                  [](const std::string&, std::function<void(bool)> r) { r(false); });
    std::vector<CodexSession::Result> results;
    session->run([&](CodexSession::Result r) { results.push_back(std::move(r)); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text.rfind("실행 실패: ", 0), 0u) << results[0].text;
}

TEST(CodexSessionPathTest, TheChildPathNeverHasAnEmptyOrRelativeEntry) {
    struct Case { const char* name; const char* inherited; const char* expected; };
    const Case cases[] = {
        {"no inherited PATH", "", "/opt/codex/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"},
        {"inherited entries after the fixed ones", "/home/u/bin:/usr/bin", "/opt/codex/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/home/u/bin"},
        {"empty and relative entries dropped", ":.:bin::/x:", "/opt/codex/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodexSession::childPath("/opt/codex/bin/codex", c.inherited), c.expected);
    }
}

TEST(CodexSessionQuestionTest, TheDetailComesFromTheCommandOrTheReason) {
    struct Case { const char* params; const char* expected; };
    const Case cases[] = {
        {R"({"command":"make test"})", "Codex asks for permission: make test. Allow it?"},
        {R"({"command":["git","push"]})", "Codex asks for permission: git push. Allow it?"},
        {R"({"command":[1,2],"reason":"needs network"})", "Codex asks for permission: needs network. Allow it?"},
        {R"({})", "Codex asks for permission: applyPatchApproval. Allow it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(CodexSession::approvalQuestion("applyPatchApproval", nlohmann::json::parse(c.params)), c.expected);
    }
}

class RecordingCodexBridge final : public CodexBridge {
public:
    void say(const std::string& text) override { said.push_back(text); }
    void askPermission(const std::string&, std::function<void(bool)> done) override { done(false); }
    std::string codexWorkdir() override { return workdir; }
    std::vector<std::string> said;
    std::string workdir = "/";
};

TEST(CodexAdapterTest, FindsCodexInTheNewestNodeVersionFolder) {
    testing::TestPlatform platform;
    for (const char* v : {"v18.0.0", "v20.1.0"}) {
        writeScript(platform.home() / ".nvm/versions/node" / v / "bin/codex", "exit 0\n");
    }
    EXPECT_EQ(CodexAdapter::findExecutable({{"PATH", "/nonexistent:relative"}}),
              (platform.home() / ".nvm/versions/node/v20.1.0/bin/codex").string());
}

TEST(CodexAdapterTest, EmptyTaskAndMissingCliAreSpokenBeforeAnythingStarts) {
    testing::TestPlatform platform;
    auto bridge = std::make_shared<RecordingCodexBridge>();
    CodexAdapter adapter(bridge);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", "/nonexistent", 1);
    testing::LogCapture log;
    adapter.send("");
    adapter.send("write the docs");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(bridge->said, (std::vector<std::string>{"What should Codex do?", "Codex isn’t installed. Install the Codex CLI first."}));
    EXPECT_TRUE(log.containsLine("코덱스 실행 파일 없음"));
    EXPECT_EQ(adapter.runningCount(), 0u);
}

}  // namespace
}  // namespace qor
