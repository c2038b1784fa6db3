// The real Claude Code CLI against the whole application (started as a child through
// `velmora-qor`): when the application hangs or dies in the middle of a turn, every hook gives
// up on it (one that does not take its request within the short bound, one that is gone at
// once), so the agent finishes its turn and takes the next prompt; and runs without a terminal
// never push out the cards of sessions that wait for a reply.
#include "real_agent_clis.h"
#include "running_application.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace qor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeModelAPI;

/// Whether a user text of the request holds `prompt`.
bool asksFor(const json& request, const std::string& prompt) {
    for (const std::string& text : testing::FakeMessagesAPI::userTexts(request)) {
        if (text.find(prompt) != std::string::npos) return true;
    }
    return false;
}

/// How the application goes away while the model is still answering.
enum class Ending { stopped, killed };

/// A model answer held back until the test lets it go, so the application can hang or die
/// while the turn is running.
class HeldAnswer final {
public:
    FakeModelAPI::Turn wait(std::string text) {
        std::unique_lock guard(lock);
        asked = true;
        changed.notify_all();
        // Bounded: a case that failed before its release must not hold the fake server forever.
        changed.wait_for(guard, std::chrono::seconds(300), [this] { return released; });
        return {std::move(text), {}};
    }
    /// Waits (bounded) until the model was asked.
    bool waitUntilAsked(double seconds = 120) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return asked; });
    }
    void release() {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool asked = false;
    bool released = false;
};

class RealClaudeApplicationTest : public testing::RealClaudeTerminalTest {
protected:
    /// The application with answer cards and card replies on, as a user has it.
    static std::unique_ptr<testing::RunningApplication> launch() {
        return std::make_unique<testing::RunningApplication>(
            testing::Environment{{"QT_QPA_PLATFORM", "offscreen"}}, true, testing::Tamper{},
            R"({"enabled":true,"announce":false,"answerCard":true,"cardReply":true})");
    }
    static void end(testing::RunningApplication& app, Ending ending) {
        switch (ending) {
            case Ending::stopped: ASSERT_TRUE(app.application->stop()); break;
            case Ending::killed: app.application->kill(); break;
        }
    }
    /// A stopped application goes on at the end, so that it can be ended. A killed one has been
    /// reaped: nothing is sent (by its id, reset to -1, SIGCONT went to every process of the
    /// machine, and resumed the children other tests held stopped).
    static void resume(testing::RunningApplication& app) { (void)app.application->resume(); }
};

TEST_F(RealClaudeApplicationTest, APromptRunEndsWhenTheApplicationHangsOrDiesMidTurn) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {{"kill -STOP", Ending::stopped}, {"kill -KILL", Ending::killed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto app = launch();
        ASSERT_TRUE(app->listening) << app->logText();
        const std::string path = app->socket;
        auto held = std::make_shared<HeldAnswer>();
        api.setScript([held](const json&) { return held->wait("Finished while the application was away."); });
        auto run = std::async(std::launch::async, [&] {
            return testing::runClaude(claude, {"-p", "finish the turn", "--plugin-dir",
                                               (testing::builtMarketplace() / "plugins/velmora").string()},
                                      api, path, project);
        });
        // The turn has begun (its prompt's hook has reached the application) when the model is asked.
        ASSERT_TRUE(held->waitUntilAsked());
        end(*app, c.ending);
        held->release();
        const platform::ProcessResult result = run.get();
        resume(*app);
        // The Stop hook took the application for absent: the turn ended and its answer came,
        // well inside the run's time-out (a held Stop waits 1,820 s).
        EXPECT_TRUE(result.succeeded()) << (result.timedOut ? "timed out: a hook waited" : result.standardError);
        EXPECT_NE(result.standardOutput.find("Finished while the application was away."), std::string::npos)
            << result.standardOutput;
    }
}

TEST_F(RealClaudeApplicationTest, AnInteractiveSessionTakesItsNextPromptAfterTheApplicationHangsMidTurn) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    if (platform::findExecutable("tmux").empty()) {
        if (testing::realServersRequired()) FAIL() << "tmux is not installed";
        GTEST_SKIP() << "tmux is not installed";
    }
    struct Case {
        const char* name;
        Ending ending;
        const char* next;  // the prompt the user types once the application is away
    };
    const Case cases[] = {{"kill -STOP", Ending::stopped, "and the next one after the stop"},
                          {"kill -KILL", Ending::killed, "and the next one after the kill"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto app = launch();
        ASSERT_TRUE(app->listening) << app->logText();
        const std::string path = app->socket;
        testing::TempDir folder;
        auto held = std::make_shared<HeldAnswer>();
        const std::string next = c.next;
        api.setScript([held, next](const json& request) {
            if (asksFor(request, next)) return FakeModelAPI::Turn{"Took the next prompt.", {}};
            return held->wait("Finished the first prompt.");
        });
        testing::PrivateTmux terminal(folder.path());
        ASSERT_TRUE(terminal.start(sessionCommand(path), project));
        ASSERT_TRUE(terminal.type("the first prompt"));
        // A Return the CLI reads before its prompt is ready is lost: pressed until the model is asked.
        bool asked = false;
        for (int attempt = 0; attempt < 40 && !asked; ++attempt) {
            ASSERT_TRUE(terminal.pressReturn());
            asked = held->waitUntilAsked(3);
        }
        ASSERT_TRUE(asked) << terminal.screen();
        end(*app, c.ending);
        held->release();
        // The next prompt is taken, not left "Queued" behind a hook that waits for the application.
        ASSERT_TRUE(terminal.type(next));
        bool taken = false;
        for (int attempt = 0; attempt < 40 && !taken; ++attempt) {
            ASSERT_TRUE(terminal.pressReturn());
            taken = api.waitForRequest(
                [&](const json& request) { return asksFor(request, next); },
                3);
        }
        EXPECT_TRUE(taken) << terminal.screen();
        resume(*app);
    }
}

// Five interactive sessions wait for replies on their cards; four real `claude -p` runs finish
// meanwhile. None of the waiting sessions is released, and the runs' answers are only logged.
TEST_F(RealClaudeApplicationTest, PromptRunsNeverReleaseTheSessionsThatWaitOnTheirCards) {
    QOR_REQUIRE_AGENT_CLI(claude, "claude");
    const auto app = launch();
    ASSERT_TRUE(app->listening) << app->logText();
    std::vector<std::unique_ptr<testing::ChildProcess>> waiting;
    for (int i = 1; i <= 5; ++i) {
        waiting.push_back(std::make_unique<testing::ChildProcess>(std::vector<std::string>{"--agent-hook"},
                                                                  app->environment));
        waiting.back()->write(testing::stopOf("wait" + std::to_string(i), "/w/wait" + std::to_string(i)).dump());
        waiting.back()->closeInput();
        ASSERT_TRUE(testing::waitInFolder(app->home.path(), [&] {
            return app->logCount("답변 카드 표시: wait" + std::to_string(i)) == 1;
        })) << app->logText();
    }
    api.setScript([](const json&) { return FakeModelAPI::Turn{"Printed the report.", {}}; });
    for (int i = 1; i <= 4; ++i) {
        const platform::ProcessResult result = testing::runClaude(
            claude, {"-p", "print the report", "--plugin-dir", (testing::builtMarketplace() / "plugins/velmora").string()},
            api, app->socket, project);
        EXPECT_TRUE(result.succeeded()) << result.standardError;
    }
    EXPECT_TRUE(testing::waitInFolder(app->home.path(), [&] {
        return app->logCount("답변 카드: 대답을 기다리는 카드 5장이 자리를 지켜 새 카드를 열지 않음: api") == 4;
    })) << app->logText();
    EXPECT_EQ(app->logCount("자리가 모자라"), 0u) << app->logText();
    for (auto& hook : waiting) EXPECT_FALSE(hook->closesOutputWithin(0)) << "a waiting session was released";
    ASSERT_TRUE(app->stillAnswers());
}

}  // namespace
}  // namespace qor
