/*
 * Runs CodexSession against a bash script that speaks the app-server's JSON-RPC over stdin and
 * stdout, and checks the results, the questions asked and the lines sent. The fixture installs the
 * script, picks a scenario through the environment and pumps the main queue until a result comes;
 * the script's record file then shows what the session wrote. A result or error sent back by the
 * session makes the script complete the turn, so the approval and question scenarios end by
 * themselves. Tests outside the fixture call static helpers directly or drive CodexAdapter with a
 * bridge that notes what is said.
 */
#include "agent/codex_adapter.h"

#include "agent/claude_cli_fakes.h"
#include "platform/dispatch/dispatch_queue.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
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
        filechange)
          say '{"jsonrpc":"2.0","method":"item/started","params":{"threadId":"th-1","turnId":"t","item":{"type":"fileChange","id":"fc-1","status":"inProgress","changes":[{"path":"/home/u/proj/src/main.cpp","kind":{"type":"update"},"diff":"@@"},{"path":"/home/u/proj/src/lexer.cpp","kind":{"type":"add"},"diff":"+"}]}}}'
          say '{"jsonrpc":"2.0","id":12,"method":"item/fileChange/requestApproval","params":{"threadId":"th-1","turnId":"t","itemId":"fc-1","reason":"needs to write outside the workspace"}}' ;;
        permissions) say '{"jsonrpc":"2.0","id":6,"method":"item/permissions/requestApproval","params":{"reason":"network","permissions":{"network":true}}}' ;;
        unsupported) say '{"jsonrpc":"2.0","id":7,"method":"foo/bar","params":{}}' ;;
        toolcall) say '{"jsonrpc":"2.0","id":8,"method":"mcpServer/elicitation/request","params":{"threadId":"th-1","turnId":"t","serverName":"velmora","mode":"form","_meta":{"codex_approval_kind":"mcp_tool_call"},"message":"Allow the velmora MCP server to run tool \"speak\"?","requestedSchema":{"type":"object","properties":{}}}}' ;;
        formtext) say '{"jsonrpc":"2.0","id":9,"method":"mcpServer/elicitation/request","params":{"threadId":"th-1","turnId":"t","serverName":"db","mode":"form","_meta":null,"message":"Which table?","requestedSchema":{"type":"object","properties":{"table":{"type":"string"}}}}}' ;;
        formurl) say '{"jsonrpc":"2.0","id":10,"method":"mcpServer/elicitation/request","params":{"threadId":"th-1","turnId":"t","serverName":"web","mode":"url","_meta":null,"message":"Sign in","url":"https://example.invalid/","elicitationId":"e1"}}' ;;
        userinput) say '{"jsonrpc":"2.0","id":11,"method":"item/tool/requestUserInput","params":{"threadId":"th-1","turnId":"t","itemId":"i","isBlocking":true,"autoResolutionMs":null,"questions":[{"id":"db","header":"Database","question":"Which database?","isOther":true,"isSecret":false,"options":[{"label":"Postgres","description":""},{"label":"SQLite","description":""}]},{"id":"name","header":"","question":"Name it?","isOther":true,"isSecret":false,"options":null}]}}' ;;
        failed) say '{"jsonrpc":"2.0","method":"turn/completed","params":{"turn":{"status":"failed"}}}' ;;
        error) say '{"jsonrpc":"2.0","id":3,"error":{"code":1,"message":"bad model"}}' ;;
        silent) ;;
      esac ;;
    *'"result"'*|*'"error"'*) say '{"jsonrpc":"2.0","method":"turn/completed","params":{"turn":{"status":"completed"}}}' ;;
  esac
done
)";

// Holds what a test shares with the session's callbacks. googletest builds a new object for each
// TEST_F, so the questions and the counter start empty in each test, but not in each run() within
// one test: a loop over cases has to clear what it compares exactly.
class CodexSessionTest : public testing::PlatformTest {
protected:
    CodexSessionTest() {
        writeScript(dir / "codex", kFakeServer);
        ::setenv("CODEX_RECORD", (dir / "record").c_str(), 1);
        // The callback does no work itself: it counts and wakes waitUntil(), whose condition then
        // pumps the queue. The lock lets it come from a thread other than the test's.
        platform::DispatchRuntime::setMainWakeup([this] {
            std::lock_guard guard(lock);
            ++posted;
            arrived.notify_all();
        });
    }
    ~CodexSessionTest() override {
        // The callback captures this, so it is taken away while the mutex and the condition
        // variable still exist; the members are destroyed after this body.
        platform::DispatchRuntime::setMainWakeup(nullptr);
        ::unsetenv("CODEX_RECORD");
        ::unsetenv("CODEX_SCENARIO");
    }

    /// Runs one session of `scenario` and waits (bounded) for its completion.
    std::vector<CodexSession::Result> run(const std::string& scenario, bool allow, double timeoutSec = 1800,
                                          const std::function<void()>& whileWaiting = nullptr) {
        ::setenv("CODEX_SCENARIO", scenario.c_str(), 1);
        // The folder given here comes back as "cwd" in thread/start, and "add tests" as the input
        // text of turn/start.
        auto session = std::make_shared<CodexSession>(
            (dir / "codex").string(), dir.path().string(), "add tests",
            [this, allow](const std::string& question, std::function<void(bool)> reply) {
                {
                    // The lock ends before reply() is called. The mutex is not recursive and the
                    // wake-up callback takes it too, so a reply that posts to the main queue from
                    // this thread would block itself.
                    std::lock_guard guard(lock);
                    questions.push_back(question);
                }
                reply(allow);
            });
        // Plays the user who is asked aloud: notes the question, then takes the next entry of
        // spokenAnswers. As above, the answer is given after the lock is released.
        session->asker = [this](const std::string& question, std::function<void(std::optional<std::string>)> answer) {
            std::optional<std::string> spoken;
            {
                std::lock_guard guard(lock);
                questions.push_back(question);
                // An empty list and a nullopt entry both mean that the user said nothing, because
                // spoken then stays without a value.
                if (!spokenAnswers.empty()) {
                    spoken = spokenAnswers.front();
                    spokenAnswers.erase(spokenAnswers.begin());
                }
            }
            answer(spoken);
        };
        // Set before run(), so that the limit is in place when the session starts.
        session->timeoutSeconds = timeoutSec;
        std::vector<CodexSession::Result> results;
        session->run([&](CodexSession::Result r) { results.push_back(std::move(r)); });
        // Runs after the session has started and before the first pump here, which lets a test
        // move the clock while the server is still working.
        if (whileWaiting) whileWaiting();
        // The condition pumps by itself, since the result is delivered by work queued for the main
        // thread; without the pump the list would stay empty until the deadline.
        waitUntil([&] { pump(); return !results.empty(); });
        return results;
    }

    // Checks done() with the lock free, since done() may pump work whose callbacks take it. The
    // deadline is set once for the whole wait, not per wake-up. After 120 seconds it returns
    // without reporting a failure; run() then hands back an empty list and the caller's check of
    // the size fails.
    void waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done()) {
            std::unique_lock guard(lock);
            const int seen = posted;
            if (!arrived.wait_until(guard, deadline, [&] { return posted != seen; })) return;
        }
    }

    // Reads back the lines the script received, in order. Each must be a whole JSON text, or
    // parse() throws and the test fails. If the script has written no record, the list is empty.
    std::vector<nlohmann::json> recorded() {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / "record");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // Holds the fake program and its record, and serves as the session's working directory.
    testing::TempDir dir;
    // Taken by the callbacks around posted, questions and spokenAnswers.
    std::mutex lock;
    std::condition_variable arrived;
    // Counts wake-ups and is not reset; waitUntil() looks for a change of the number, not for a
    // certain value.
    int posted = 0;
    std::vector<std::string> questions;
    std::vector<std::optional<std::string>> spokenAnswers;  // what the user says to each asked question
};

// The script answers with the fixed ids 1 and 2, so the session has to number its requests in this
// order for the replies to match. It also prints a line that is not JSON before the first reply,
// which the session must pass over to get any further.
TEST_F(CodexSessionTest, HandshakeThreadAndTurnCarryIdsOneTwoThree) {
    const auto results = run("done", true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].text, "Added the tests. All pass.");  // the last agent message
    const auto lines = recorded();
    // An assertion that stops the test here, because the lines are read by index up to 3 below.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"clientInfo":{"name":"velmora","version":"1"}}})"));
    // A notification, so it carries no id and does not use up a number: thread/start is still 2.
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"jsonrpc":"2.0","method":"initialized"})"));
    EXPECT_EQ(lines[2]["id"], 2);
    EXPECT_EQ(lines[2]["method"], "thread/start");
    EXPECT_EQ(lines[2]["params"], nlohmann::json::parse(R"({"cwd":")" + dir.path().string() +
                                                        R"(","approvalPolicy":"on-request","sandbox":"workspace-write","ephemeral":true})"));
    EXPECT_EQ(lines[3]["id"], 3);
    EXPECT_EQ(lines[3]["params"], nlohmann::json::parse(R"({"threadId":"th-1","input":[{"type":"text","text":"add tests"}]})"));
}

// The newer item methods take "accept" or "decline", the legacy one "approved" or "denied". A
// permissions request gets the wanted permissions back, or an empty object when refused. The id
// must return with its own type: "req-9" stays a string and 5 stays a number. An unknown method is
// answered with an error, since the server would otherwise wait for its reply.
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
        {"tool call allowed", "toolcall", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":8,"result":{"action":"accept","content":{},"_meta":null}})")},
        {"tool call refused", "toolcall", false, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":8,"result":{"action":"decline","content":null,"_meta":null}})")},
        {"a page to open is declined", "formurl", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":10,"result":{"action":"decline","content":null,"_meta":null}})")},
        {"file change allowed", "filechange", true, nlohmann::json::parse(R"({"jsonrpc":"2.0","id":12,"result":{"decision":"accept"}})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script appends to the record, so lines of the previous case would shift the indexes
        // and the count below.
        std::filesystem::remove(dir / "record");
        const auto results = run(c.scenario, c.allow);
        ASSERT_EQ(results.size(), 1u);
        // A refusal is a success too: the result tells whether the turn completed, and the script
        // completes it after either reply.
        EXPECT_TRUE(results[0].success);
        const auto lines = recorded();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[4], c.expectedReply);
    }
    // The questions add up over all cases, so front() belongs to the first row of the table and
    // back() to the last. Rows added at either end change what these checks see.
    EXPECT_EQ(questions.front(), "Codex asks for permission: rm -rf build. Allow it?");
    // The request holds no separate tool name; "speak" has to be taken from its message, where it
    // stands in quotes after "run tool".
    EXPECT_NE(std::find(questions.begin(), questions.end(), "Codex asks for permission: speak. Allow it?"), questions.end())
        << "a tool call is asked by the tool's name";
    // The approval request itself carries just an item id and a reason. The paths come from the
    // item/started notification sent before it with the same id, fc-1, so the session has to
    // remember that item.
    EXPECT_EQ(questions.back(), "Codex asks for permission: Edit: main.cpp, lexer.cpp. Allow it?")
        << "a file change says which files, from its item";
}

// A header goes before its question, as in "Database: Which database?", and an empty one adds
// nothing. Options are read out after it, joined by "or". Spoken words that name an option are
// sent as its label, whatever their case: "use sqlite please" becomes "SQLite". Where there are no
// options, the words go through as they are.
TEST_F(CodexSessionTest, QuestionsOfTheServerAreAskedAloudAndAnsweredWithTheSpokenWords) {
    struct Case {
        const char* name;
        const char* scenario;
        // One entry per question, in the order asked; nullopt is a question the user leaves
        // unanswered.
        std::vector<std::optional<std::string>> spoken;
        std::vector<std::string> asked;
        nlohmann::json expectedReply;
    };
    const Case cases[] = {
        {"a form field filled by voice", "formtext", {"the users table"}, {"Which table?"},
         nlohmann::json::parse(R"({"jsonrpc":"2.0","id":9,"result":{"action":"accept","content":{"table":"the users table"},"_meta":null}})")},
        {"a form field nobody answers", "formtext", {std::nullopt}, {"Which table?"},
         nlohmann::json::parse(R"({"jsonrpc":"2.0","id":9,"result":{"action":"decline","content":null,"_meta":null}})")},
        {"two questions, an option named and free words", "userinput", {"use sqlite please", "inventory"},
         {"Database: Which database? Postgres, or SQLite?", "Name it?"},
         nlohmann::json::parse(R"({"jsonrpc":"2.0","id":11,"result":{"answers":{"db":{"answers":["SQLite"]},"name":{"answers":["inventory"]}}}})")},
        {"a question left unanswered is left out", "userinput", {std::nullopt, "stock"},
         {"Database: Which database? Postgres, or SQLite?", "Name it?"},
         nlohmann::json::parse(R"({"jsonrpc":"2.0","id":11,"result":{"answers":{"name":{"answers":["stock"]}}}})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "record");
        // Unlike the approval test, this one compares the whole list, so the questions of the
        // previous case must go first.
        questions.clear();
        spokenAnswers = c.spoken;
        const auto results = run(c.scenario, true);
        ASSERT_EQ(results.size(), 1u);
        const auto lines = recorded();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[4], c.expectedReply);
        // Checks the order as well. In the last case the second question is still asked after the
        // first stayed without an answer.
        EXPECT_EQ(questions, c.asked);
    }
}

TEST_F(CodexSessionTest, FailuresEndTheTaskWithTheirReason) {
    struct Case { const char* scenario; const char* reason; };
    // The four end at different stages. "exit" leaves before it reads a line, "nothread" answers
    // thread/start without a thread, "error" rejects request 3, which is turn/start, and "failed"
    // completes the turn with a bad status. For "error" the server's own message is kept in the
    // reason.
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

// The limit and the step of advance() are both 5, so the test also expects the time-out to fire
// when the limit is just reached, not later.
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

// The result must be there when run() returns: nothing is pumped here, so a result posted to the
// main queue would come too late for the check.
TEST_F(CodexSessionTest, AProgramThatCannotStartFailsAtOnce) {
    auto session = std::make_shared<CodexSession>((dir / "missing").string(), dir.path().string(), "x",
                                                  [](const std::string&, std::function<void(bool)> r) { r(false); });
    std::vector<CodexSession::Result> results;
    session->run([&](CodexSession::Result r) { results.push_back(std::move(r)); });
    ASSERT_EQ(results.size(), 1u);
    // Compares the beginning alone, since rfind() with position 0 can match nowhere else. The
    // detail after the prefix is left open and printed on failure.
    EXPECT_EQ(results[0].text.rfind("실행 실패: ", 0), 0u) << results[0].text;
}

// The program's own folder comes first, then four fixed folders, then what is left of the
// inherited PATH. Repeated folders are kept once: from "/home/u/bin:/usr/bin" just the first is
// added. An empty or relative entry would make the child search its working directory;
// ":.:bin::/x:" therefore leaves "/x" alone.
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

// The question is spoken, so the command is made short. A shell wrapper such as "/bin/bash -lc
// '...'" is removed with its quoting, and paths shrink to their last part: "/tmp/out/t.txt"
// becomes "t.txt". The shell is recognised by its whole name, which is why "bashful -lc x" stays
// as it is. When commandActions are present, their commands are listed instead. An array without
// strings counts as no command, and the reason is used.
TEST(CodexSessionQuestionTest, TheDetailComesFromTheCommandOrTheReason) {
    struct Case { const char* params; const char* expected; };
    const Case cases[] = {
        {R"({"command":"make test"})", "Codex asks for permission: make test. Allow it?"},
        {R"({"command":["git","push"]})", "Codex asks for permission: git push. Allow it?"},
        {R"({"command":[1,2],"reason":"needs network"})", "Codex asks for permission: needs network. Allow it?"},
        {R"({"command":"/bin/bash -lc 'echo codex-tool-ok > /tmp/out/t.txt'","reason":"to check the tool"})",
         "Codex asks for permission: echo codex-tool-ok > t.txt. Allow it?"},
        {R"({"command":"cp ~/a/b.txt >/var/log/x '/etc/hosts'"})", "Codex asks for permission: cp b.txt >x 'hosts'. Allow it?"},
        {R"({"command":"bash -lc 'printf '\\''%s'\\'' x'"})", "Codex asks for permission: printf '%s' x. Allow it?"},
        {R"({"command":["/usr/bin/zsh","-c","ls -la"]})", "Codex asks for permission: ls -la. Allow it?"},
        {R"({"command":"/bin/bash -lc 'cat a && rm b'","commandActions":[{"type":"read","command":"cat a","name":"a","path":"a"},{"type":"unknown","command":"rm b"}]})",
         "Codex asks for permission: cat a, rm b. Allow it?"},
        {R"({"command":"bashful -lc x"})", "Codex asks for permission: bashful -lc x. Allow it?"},
        {R"({})", "Codex asks for permission: Edit. Allow it?"},
    };
    for (const Case& c : cases) {
        // The parameters serve as the name of the case, as the table has no other.
        SCOPED_TRACE(c.params);
        EXPECT_EQ(CodexSession::approvalQuestion("applyPatchApproval", nlohmann::json::parse(c.params)), c.expected);
    }
    // Known paths win over the reason: "x" does not appear in the question.
    EXPECT_EQ(CodexSession::approvalQuestion("item/fileChange/requestApproval", nlohmann::json::parse(R"({"reason":"x"})"),
                                             {"/p/a.md", "b/c.txt"}),
              "Codex asks for permission: Edit: a.md, c.txt. Allow it?");
    // With neither command nor reason, a general word is chosen by the method: "Bash" for a
    // command, "Edit" for the patch approval in the table's last row.
    EXPECT_EQ(CodexSession::approvalQuestion("item/commandExecution/requestApproval", nlohmann::json::object()),
              "Codex asks for permission: Bash. Allow it?");
    // Entries without a usable path are skipped and the others keep their order: the object
    // without a path, the number 7 and the empty path all drop out. Full paths are kept here;
    // approvalQuestion() does the shortening.
    EXPECT_EQ(CodexSession::changedPaths(nlohmann::json::parse(
                  R"({"changes":[{"path":"/a/x.c"},{"kind":"add"},7,{"path":""},{"path":"y.h"}]})")),
              (std::vector<std::string>{"/a/x.c", "y.h"}));
}

// Collects what the adapter says. It refuses permissions and leaves questions unanswered at once,
// within the call, so nothing can stay waiting for a user.
class RecordingCodexBridge final : public CodexBridge {
public:
    void say(const std::string& text) override { said.push_back(text); }
    void askPermission(const std::string&, std::function<void(bool)> done) override { done(false); }
    void askQuestion(const std::string&, std::function<void(std::optional<std::string>)> done) override {
        done(std::nullopt);
    }
    std::string codexWorkdir() override { return workdir; }
    std::vector<std::string> said;
    std::string workdir = "/";
};

// Neither PATH entry leads to a program, so the search has to go on to the node folders under the
// test's home. Both versions hold a codex there, and v20.1.0 must win over v18.0.0.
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
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", "/nonexistent", 1);
    testing::LogCapture log;
    // The empty task must be caught before the program is looked for: it gets its own sentence
    // although no Codex can be found on this PATH either.
    adapter.send("");
    adapter.send("write the docs");
    ::setenv("PATH", saved.c_str(), 1);
    // Both sentences are expected right after send(), without pumping, and in the order of the two
    // calls.
    EXPECT_EQ(bridge->said, (std::vector<std::string>{"What should Codex do?", "Codex isn’t installed. Install the Codex CLI first."}));
    EXPECT_TRUE(log.containsLine("코덱스 실행 파일 없음"));
    EXPECT_EQ(adapter.runningCount(), 0u);
}

}  // namespace
}  // namespace qor
