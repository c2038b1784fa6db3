/*
 * Posts texts to the hand-off and checks the outcome reported for each one and what reaches the
 * simulated desktop. A take passes the fixture's clean-up and gate, and a chat server if it names
 * a polish engine, before the dispatcher types it. In manual mode work runs as the test moves the
 * clock; in threaded mode it runs on other threads and the test has to wait. Outcomes come back
 * through a callback into one list, which the lock and the condition variable guard.
 */
#include "dictation/core/text_handoff.h"

#include "dictation/cloud_key_store.h"
#include "dictation/coordinator_test_support.h"
#include "dictation/local_http_server.h"
#include "dictation/polish_key_store.h"
#include "output/command_dispatcher.h"
#include "output/text_typer.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/memory_secret_store.h"
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::CoordinatorTest;

// Waits end as soon as their condition holds, so only a real hang lasts this long.
constexpr auto kDeadline = std::chrono::seconds(120);

/// The hand-off on the simulated desktop with a real dispatcher and typer; the clean-up marks
/// what it saw and the gate drops the one text a case names.
class TextHandoffTest : public CoordinatorTest {
protected:
    TextHandoffTest() {
        CloudKeyStore::setStore(std::make_shared<MemorySecretStore>());
        EXPECT_TRUE(PolishKeyStore::setKey("sk-polish-1111"));
        dispatcher = CommandDispatcher::create(typer, Settings{});
        handoff = TextHandoff::create(
            dispatcher,
            [](const std::string& text, const UserDictionary::Map& dictionary, const std::string&) {
                // A text is replaced only when the whole of it is a dictionary key; otherwise it
                // passes unchanged.
                const auto entry = dictionary.find(text);
                return entry == dictionary.end() ? text : entry->second;
            },
            [this](const std::string& text, bool) -> std::optional<std::string> {
                // The dropped text is read when the gate runs, so a test can name it after the
                // fixture is built. An empty optional keeps the text from being typed, and its
                // outcome is then consumed.
                if (text == dropped) return std::nullopt;
                return text;
            });
    }
    // A failed ASSERT can leave a test while it is in threaded mode, so the mode is put back here
    // for the tests that follow.
    ~TextHandoffTest() override { platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual); }

    static std::string reply(const std::string& content) {
        // The smallest chat-completions answer: one choice whose assistant message holds the text.
        return nlohmann::json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
    }
    static PolishEngine polishAt(const std::string& url) {
        PolishEngine engine;
        engine.baseURL = url;
        engine.model = "gpt-4o-mini";
        return engine;
    }
    void post(HandoffTake take) {
        handoff->post(std::move(take), [this](DispatchOutcome outcome) {
            // In threaded mode this callback runs outside the test's thread, so the list is filled
            // under the lock that waitFor() checks it with.
            std::lock_guard guard(lock);
            outcomes.push_back(std::move(outcome));
            changed.notify_all();
        });
    }
    bool waitFor(const std::function<bool()>& done) {
        std::unique_lock guard(lock);
        // The condition is evaluated with the lock held. It may read the guarded values directly,
        // but must not take the lock again.
        return changed.wait_for(guard, kDeadline, done);
    }

    std::string dropped;
    const std::shared_ptr<TextTyper> typer = TextTyper::create();
    std::shared_ptr<CommandDispatcher> dispatcher;
    std::shared_ptr<TextHandoff> handoff;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<DispatchOutcome> outcomes;  // guarded by lock
};

TEST_F(TextHandoffTest, DictationIsCleanedGatedThenTypedInTheOrderPosted) {
    struct Case {
        const char* name;
        const char* text;
        DispatchOutcome::Kind kind;
        const char* typed;
    };
    const Case cases[] = {
        {"the clean-up's text is typed", "벨모라 좋아요", DispatchOutcome::Kind::typed, "Velmora 좋아요"},
        {"the gate sees the cleaned text and drops it", "지워질 말", DispatchOutcome::Kind::consumed, ""},
        {"a text the clean-up leaves is typed as heard", "그대로", DispatchOutcome::Kind::typed, "그대로"},
    };
    // This is the clean-up's result for the second row, not the text posted, so the row passes
    // only if the gate runs after the clean-up.
    dropped = "버림";
    for (const Case& c : cases) {
        HandoffTake take;
        take.text = c.text;
        take.language = "ko";
        take.dictionary = {{"벨모라 좋아요", "Velmora 좋아요"}, {"지워질 말", "버림"}};
        post(std::move(take));
    }
    advance(3.0);
    ASSERT_EQ(outcomes.size(), std::size(cases));
    std::string typedTexts;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(outcomes[i].kind, cases[i].kind);
        EXPECT_EQ(outcomes[i].text, cases[i].typed);
    }
    // The consumed text leaves no gap: a single space stands between the two typed ones.
    EXPECT_EQ(frontText(), "Velmora 좋아요 그대로");
}

TEST_F(TextHandoffTest, ASlowPolishServerHoldsNeitherThePosterNorTheDispatcher) {
    // The handler below uses these four by reference. Declared before the server, they are
    // destroyed after it.
    std::mutex serverLock;
    std::condition_variable serverChanged;
    bool arrived = false;
    bool answer = false;
    testing::LocalHttpServer server;
    server.post("/v1/chat/completions", [&](const httplib::Request&, httplib::Response& res) {
        // The request is parked here: the handler reports its arrival, then waits, with the lock
        // released, until the test sets answer.
        std::unique_lock guard(serverLock);
        arrived = true;
        serverChanged.notify_all();
        serverChanged.wait_for(guard, kDeadline, [&] { return answer; });
        res.set_content(reply("다듬은 첫 문장."), "application/json");
    });
    server.start();

    bool commandRan = false;
    dispatcher->onCommandFinished = [&](const Command&, bool) {
        std::lock_guard guard(lock);
        commandRan = true;
        changed.notify_all();
    };
    // The polish request blocks until this thread sets answer, so it needs another thread to run
    // on.
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::threaded);
    HandoffTake first;
    first.text = "첫 문장";
    first.polish = polishAt(server.baseURL());
    first.polishPreset = "grammar";
    post(std::move(first));
    // This take names no polish engine and could be typed at once; only the order of posting holds
    // it back.
    HandoffTake second;
    second.text = "둘째";
    post(std::move(second));
    {
        std::unique_lock guard(serverLock);
        // The command is sent only once the request has reached the server. Otherwise it might run
        // before the polish began and prove nothing.
        ASSERT_TRUE(serverChanged.wait_for(guard, kDeadline, [&] { return arrived; }));
    }

    // The polish is waiting on the server: the dispatcher still runs what else comes.
    Command volume;
    volume.category = "volume";
    volume.action = "up";
    dispatcher->executeAsync(volume);
    EXPECT_TRUE(waitFor([&] { return commandRan; }));
    {
        std::lock_guard guard(lock);
        EXPECT_TRUE(outcomes.empty()) << "the second text waits behind the first";
    }

    {
        std::lock_guard guard(serverLock);
        answer = true;
    }
    serverChanged.notify_all();
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
    // The typer gives the clipboard back on the test's clock after the text is told typed: it
    // finishes before the desktop it types into goes with the fixture.
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
    advance(3.0);
    std::lock_guard guard(lock);
    EXPECT_EQ(outcomes[0].text, "다듬은 첫 문장.");
    EXPECT_EQ(outcomes[1].text, "둘째");
}

}  // namespace
}  // namespace qor
