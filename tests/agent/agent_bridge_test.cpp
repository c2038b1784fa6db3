#include "agent/agent_bridge.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge_services.h"
#include "agent/agent_voice_gate.h"
#include "agent/card_reply_hub.h"
#include "agent/agent_socket_client.h"
#include "agent_test_support.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace qor {
namespace {

using nlohmann::json;

/// Records what the bridge asks of the speaking, holding and card components. Spoken lines
/// finish only when the test says so.
class FakeServices final : public AgentBridgeServices {
public:
    // A line without a `done` is recorded only in `spoken`, so `pendingSpeech` can be shorter than
    // `spoken`, and an index in one does not match the other.
    void say(const std::string& text, std::function<void()> done) override {
        std::lock_guard guard(lock);
        spoken.push_back(text);
        if (done) pendingSpeech.push_back(std::move(done));
    }
    void handleHook(const json& payload, bool quick) override {
        std::lock_guard guard(lock);
        hooks.push_back({payload, quick});
    }
    // Replies before returning and echoes the session id, so {"session_id": "s1"} gives "stop:s1".
    // That text proves the payload itself arrived, not just the operation name.
    void handleStop(const json& payload, std::shared_ptr<AgentSocketHangup> hangup, AgentSocketReply reply) override {
        stopHangup = hangup;
        reply({{"ok", true}, {"reply", "stop:" + payload.value("session_id", "")}});
    }
    void handlePermission(const json&, std::shared_ptr<AgentSocketHangup>, AgentSocketReply reply) override { reply({{"ok", true}, {"decision", "deny"}}); }
    // Returns the same text on each call and does not clear it, so several requests in one test
    // can all receive it. `takenFor` is what shows whether the bridge asked at all, and for which
    // key.
    std::optional<std::string> takeAppends(const std::string& key) override {
        takenFor.push_back(key);
        return appends;
    }
    json promptHookObject(const VoiceSummarySettings&) override {
        return {{"hookSpecificOutput", {{"additionalContext", "INSTRUCTION"}, {"hookEventName", "UserPromptSubmit"}}}};
    }
    // `contains` is false for JSON that is not an object, so a payload that is a plain string
    // counts as having no prompt instead of throwing.
    std::optional<std::string> acceptsTerminalPrompt(const json& payload) override {
        return payload.contains("prompt") ? std::optional<std::string>(payload["prompt"]) : std::nullopt;
    }
    // Flattens the call into one comparable string, with "-" for a missing folder: session s9 in
    // /w/app with opening allowed becomes "s9|/w/app|text|open".
    void terminalPrompt(const std::string& key, const std::optional<std::string>& cwd, const std::string& text,
                        const std::optional<std::string>&, bool openIfClosed) override {
        terminalPrompts.push_back(key + "|" + cwd.value_or("-") + "|" + text + "|" + (openIfClosed ? "open" : "keep"));
    }

    /// Finishes the oldest line still being spoken.
    void finishSpeaking() {
        // The callback is moved out under the lock and run after the lock is released. It may lead
        // the bridge to speak again, and `say` takes the same non-recursive mutex, so calling it
        // inside the block could deadlock.
        std::function<void()> done;
        {
            std::lock_guard guard(lock);
            // On an empty queue the assertion fails the test and returns from this function, so
            // `front()` is not reached.
            ASSERT_FALSE(pendingSpeech.empty());
            done = std::move(pendingSpeech.front());
            pendingSpeech.erase(pendingSpeech.begin());
        }
        done();
    }

    // Taken by `say`, `handleHook` and `finishSpeaking`. The other methods write their fields
    // without it, and the tests read without it once the call under test has returned.
    std::mutex lock;
    std::vector<std::string> spoken;
    // Completions in the order they were spoken, oldest first.
    std::vector<std::function<void()>> pendingSpeech;
    // Each hook payload with the `quick` flag the bridge chose for it.
    std::vector<std::pair<json, bool>> hooks;
    std::shared_ptr<AgentSocketHangup> stopHangup;
    // Empty by default, which means there is nothing to add to the session.
    std::optional<std::string> appends;
    std::vector<std::string> takenFor;
    std::vector<std::string> terminalPrompts;
};

// A bridge without an announcer, wired to the fakes. `enable` must be called before operations
// other than ping do anything, because the bridge starts switched off.
class AgentBridgeTest : public testing::PlatformTest {
protected:
    AgentBridgeTest() {
        bridge = AgentBridge::create(home() / "agent.json", nullptr, &gate);
        bridge->setServices(services);
        bridge->setCards(cards);
    }
    // Starts from the bridge's current settings, so changes from earlier calls in the same test
    // stay in force. `enabled` is set before `change` runs, which lets a caller switch the bridge
    // off again through the same helper.
    void enable(const std::function<void(AgentSettings&)>& change = nullptr) {
        AgentSettings settings = bridge->settings();
        settings.enabled = true;
        if (change) change(settings);
        // Saved, but the socket server is not needed for the dispatcher: stop it right away.
        bridge->apply(settings);
        bridge->stop();
    }
    /// The one reply of a request, or null when none (yet).
    json handle(const json& request) {
        // The reply callback holds references to these locals, so this helper suits only requests
        // answered before `handle` returns. Tests whose answer comes later, such as a question
        // waiting for speech, call `bridge->handle` with variables that live long enough.
        json result;
        int replies = 0;
        bridge->handle(AgentSocketRequest{request, std::make_shared<AgentSocketHangup>()},
                       [&](const json& reply) {
                           result = reply;
                           ++replies;
                       });
        // Zero replies is allowed here and shows up as a null result; a second reply to the same
        // request is an error.
        EXPECT_LE(replies, 1);
        return result;
    }

    // Declared before `bridge`, which is given its address: members are destroyed in reverse
    // order, so the gate is still alive when the fixture lets go of the bridge.
    AgentVoiceGate gate;
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    std::shared_ptr<testing::FakeCards> cards = std::make_shared<testing::FakeCards>();
    std::shared_ptr<AgentBridge> bridge;
    testing::TempDir socketFolder;
};

TEST_F(AgentBridgeTest, DisabledBridgeAnswersOnlyPing) {
    EXPECT_EQ(handle({{"op", "ping"}}), json({{"ok", true}, {"enabled", false}}));
    for (const char* op : {"speak", "stop", "hook", "ask", "permission", "prompt-hook", "nonsense"}) {
        SCOPED_TRACE(op);
        // Even "nonsense" gets the disabled reply and not "unknown op", so the off switch is
        // checked before the operation name is looked at.
        EXPECT_EQ(handle({{"op", op}, {"text", "hello"}}), json({{"ok", false}, {"disabled", true}}));
    }
    EXPECT_TRUE(services->spoken.empty());
    EXPECT_TRUE(services->hooks.empty());
}

// All rows run against one bridge and one services object, so the checks after the loop count the
// calls of the whole table. A new row that reaches the services changes those totals.
TEST_F(AgentBridgeTest, DispatchesEveryOperation) {
    enable();
    // Set for the whole table, so a posttool row without additions proves that the bridge held
    // them back, not that there were none.
    services->appends = "also run the tests";
    struct Case {
        const char* name;
        json request;
        json reply;
    };
    const Case cases[] = {
        {"ping", {{"op", "ping"}}, {{"ok", true}, {"enabled", true}}},
        {"hook", {{"op", "hook"}, {"payload", {{"hook_event_name", "SubagentStop"}}}}, {{"ok", true}}},
        {"stop is answered by the stop handling", {{"op", "stop"}, {"payload", {{"session_id", "s1"}}}},
         {{"ok", true}, {"reply", "stop:s1"}}},
        {"posttool with additions", {{"op", "posttool"}, {"payload", {{"session_id", "s1"}}}},
         {{"ok", true}, {"append", "also run the tests"}}},
        {"posttool-hook gives the hook answer",
         {{"op", "posttool-hook"}, {"payload", {{"session_id", "s1"}}}},
         {{"hookSpecificOutput", {{"additionalContext", "also run the tests"}, {"hookEventName", "PostToolUse"}}}}},
        {"posttool of a sub-agent never takes additions",
         {{"op", "posttool"}, {"payload", {{"session_id", "s1"}, {"agent_id", "sub"}}}}, {{"ok", true}}},
        {"posttool-hook without a session", {{"op", "posttool-hook"}, {"payload", json::object()}}, json::object()},
        {"prompt-hook asks for the spoken summary", {{"op", "prompt-hook"}, {"payload", {{"session_id", "s"}}}},
         {{"hookSpecificOutput", {{"additionalContext", "INSTRUCTION"}, {"hookEventName", "UserPromptSubmit"}}}}},
        {"prompt-hook of a non-interactive session",
         {{"op", "prompt-hook"}, {"payload", {{"velmora_entrypoint", "sdk-py"}}}}, json::object()},
        {"prompt", {{"op", "prompt"}, {"payload", "not an object"}}, {{"ok", true}}},
        {"permission", {{"op", "permission"}, {"payload", json::object()}}, {{"ok", true}, {"decision", "deny"}}},
        {"speak answers at once", {{"op", "speak"}, {"text", "빌드 끝"}}, {{"ok", true}}},
        {"unknown op", {{"op", "reboot"}}, {{"ok", false}, {"error", "unknown op"}}},
        {"op of the wrong type", {{"op", 3}}, {{"ok", false}, {"error", "unknown op"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handle(c.request), c.reply);
    }
    // Four rows are posttool requests, but only two ask for additions. The sub-agent call and the
    // payload without a session are turned away before `takeAppends`, so additions meant for the
    // main agent are not used up by them.
    EXPECT_EQ(services->takenFor, (std::vector<std::string>{"s1", "s1"}));
    EXPECT_EQ(services->spoken, (std::vector<std::string>{"빌드 끝"}));
    ASSERT_EQ(services->hooks.size(), 1u);
    // SubagentStop is not a quick event, unlike the Notification in the next test.
    EXPECT_FALSE(services->hooks[0].second);
    EXPECT_TRUE(services->stopHangup);
}

// With card replies off the bridge must not even call `takeAppends`: taking additions it will not
// deliver would lose them. With announcing off, the prompt hook answers with an empty object, so
// no summary instruction is given to the agent.
TEST_F(AgentBridgeTest, SettingsDecideAdditionsAndSummaries) {
    enable([](AgentSettings& s) {
        s.cardReply = false;
        s.announce = false;
    });
    services->appends = "x";
    EXPECT_EQ(handle({{"op", "posttool"}, {"payload", {{"session_id", "s1"}}}}), json({{"ok", true}}));
    EXPECT_TRUE(services->takenFor.empty());
    EXPECT_EQ(handle({{"op", "prompt-hook"}, {"payload", {{"session_id", "s"}}}}), json::object());
    EXPECT_FALSE(bridge->announcesVoiceSummary());
    // Hooks are still forwarded while `announce` is off; the bridge leaves that decision to the
    // services.
    handle({{"op", "hook"}, {"payload", {{"hook_event_name", "Notification"}}}});
    ASSERT_EQ(services->hooks.size(), 1u);
    EXPECT_TRUE(services->hooks[0].second) << "a Notification is a quick event";
}

TEST_F(AgentBridgeTest, PromptsNoteTheFolderAndReachTheCardWhenCardsAreOn) {
    enable([](AgentSettings& s) { s.terminalOpensCard = true; });
    testing::LogCapture log;
    handle({{"op", "prompt"}, {"payload", {{"session_id", "s9"}, {"cwd", "/w/app"}, {"prompt", "고쳐줘"}}}});
    handle({{"op", "prompt-hook"}, {"payload", {{"cwd", "/w/other"}}}});  // no prompt text: nothing shown
    // One entry for two requests: the prompt-hook payload has no prompt text, so it does not reach
    // the card. "open" comes from `terminalOpensCard`.
    EXPECT_EQ(services->terminalPrompts, (std::vector<std::string>{"s9|/w/app|고쳐줘|open"}));
    // The length is counted in characters, not bytes: the three Hangul syllables take nine bytes
    // in UTF-8 but are logged as 3.
    EXPECT_TRUE(log.containsLine("터미널 입력 도착(3자)"));
    // The folder is noted even from a payload without a prompt, and the latest one wins over
    // /w/app.
    EXPECT_EQ(bridge->recentCwd(), "/w/other");
    EXPECT_EQ(bridge->codexWorkdir(), "/w/other");

    // `terminalOpensCard` is still on from the first `enable`, so the unchanged count below shows
    // that `answerCard` alone keeps the prompt away from the card.
    enable([](AgentSettings& s) { s.answerCard = false; });
    handle({{"op", "prompt"}, {"payload", {{"session_id", "s9"}, {"prompt", "again"}}}});
    EXPECT_EQ(services->terminalPrompts.size(), 1u);
}

// The wait is limited to between 5 and 600 seconds, so 2 becomes 5 and 3600 becomes 600, while a
// value that is not a number gives 60. The clock starts when the question has been spoken, so a
// long question does not eat into the user's time to answer.
TEST_F(AgentBridgeTest, SpokenQuestionWaitsItsTimeoutFromTheEndOfSpeech) {
    enable();
    struct Case {
        const char* name;
        json timeout;
        double waitSec;
    };
    const Case cases[] = {{"below the minimum", 2, 5}, {"above the maximum", 3600, 600}, {"not a number", "soon", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json reply = json::object();
        json answer;
        bridge->handle(AgentSocketRequest{json{{"op", "ask"}, {"question", "Deploy?"}, {"timeout", c.timeout}},
                                          std::make_shared<AgentSocketHangup>()},
                       [&](const json& r) { answer = r; });
        EXPECT_TRUE(bridge->router().isActive());
        // For the first row this passes 10 seconds, twice the limit, with no answer, because
        // speech has not ended.
        advance(c.waitSec * 2);  // still being spoken: no time runs yet
        EXPECT_TRUE(answer.is_null());
        services->finishSpeaking();
        // The two steps bracket the limit: with a wait of 5 the question is still open at 4.9
        // seconds and has expired at 5.1.
        advance(c.waitSec - 0.1);
        EXPECT_TRUE(answer.is_null());
        advance(0.2);
        // A time-out is a successful reply with its own flag, so the caller can tell it from a
        // refused request.
        EXPECT_EQ(answer, json({{"ok", true}, {"timeout", true}}));
        // The router must be free again here, or the next row's question would queue behind this
        // one.
        EXPECT_FALSE(bridge->router().isActive());
    }
}

TEST_F(AgentBridgeTest, AQuestionWithNothingToAskIsRefusedAtOnce) {
    enable();
    testing::LogCapture log;
    // Wrong types, null, empty text and text of only white space are all refused in the same way,
    // with no attempt to turn a number or an array into words.
    const json questions[] = {json::object(), json::array({"Deploy?"}), 5, "", " \n ", nullptr};
    for (const json& question : questions) {
        SCOPED_TRACE(question.dump());
        EXPECT_EQ(handle({{"op", "ask"}, {"question", question}}), json({{"ok", false}, {"error", "no question"}}));
    }
    EXPECT_EQ(handle({{"op", "ask"}}), json({{"ok", false}, {"error", "no question"}}));
    EXPECT_FALSE(bridge->router().isActive()) << "nothing listens for an answer";
    EXPECT_TRUE(services->spoken.empty());
    // Six values from the loop plus the request without a "question" field make seven refusals,
    // each logged once.
    EXPECT_EQ(log.count("에이전트 질문: 물을 말이 없어 거절"), 7);
}

TEST_F(AgentBridgeTest, SecondQuestionIsSpokenOnlyAfterTheFirstEnded) {
    enable();
    json first, second;
    bridge->handle(AgentSocketRequest{json{{"op", "ask"}, {"question", "One?"}}, std::make_shared<AgentSocketHangup>()},
                   [&](const json& r) { first = r; });
    bridge->handle(AgentSocketRequest{json{{"op", "ask"}, {"question", "Two?"}, {"timeout", 10}},
                                      std::make_shared<AgentSocketHangup>()},
                   [&](const json& r) { second = r; });
    // The second request has been accepted but is neither spoken nor answered while the first is
    // active.
    EXPECT_EQ(services->spoken, (std::vector<std::string>{"One?"}));
    // The question has to finish being spoken before it can take an answer, so this comes before
    // `offer`.
    services->finishSpeaking();
    const auto offered = bridge->router().offer("the answer");
    EXPECT_TRUE(offered.consumed);
    EXPECT_EQ(first, json({{"ok", true}, {"answer", "the answer"}}));
    // The first question's time-out, still queued, must not end the second.
    advance(60);
    // The second question's own 10 seconds have not begun, because its speech is never finished
    // here. An end after these 60 seconds could therefore come only from the first question's
    // leftover timer.
    EXPECT_TRUE(second.is_null());
    EXPECT_TRUE(bridge->router().isActive());
}

// A time-out must hand over to the waiting question just as an answer does; otherwise a question
// nobody answers would block those behind it.
TEST_F(AgentBridgeTest, ExpiryBeginsTheNextQuestion) {
    enable();
    json second;
    // Asked through the bridge's own method, while the second arrives as a socket request; both
    // wait in the same queue.
    bridge->ask("One?", 5, [](std::optional<std::string>) {});
    bridge->handle(AgentSocketRequest{json{{"op", "ask"}, {"question", "Two?"}, {"timeout", 5}},
                                      std::make_shared<AgentSocketHangup>()},
                   [&](const json& r) { second = r; });
    services->finishSpeaking();
    // Just past the first question's 5 seconds. Its expiry alone makes the bridge speak "Two?".
    advance(5.1);
    EXPECT_EQ(services->spoken, (std::vector<std::string>{"One?", "Two?"}));
    services->finishSpeaking();
    EXPECT_TRUE(bridge->router().offer("yes").consumed);
    EXPECT_EQ(second, json({{"ok", true}, {"answer", "yes"}}));
}

TEST_F(AgentBridgeTest, ApplySavesAndStartsOrStopsTheSocketServer) {
    // The path is put into the environment before `apply`, since that call starts the server and
    // the server must listen in the test's own folder.
    const std::string path = (socketFolder / "agent.sock").string();
    ::setenv("VELMORA_AGENT_SOCK", path.c_str(), 1);
    testing::LogCapture log;
    AgentSettings settings;
    settings.enabled = true;
    bridge->apply(settings);
    EXPECT_TRUE(bridge->isListening());
    bridge->start();  // a second start does nothing
    EXPECT_TRUE(log.containsLine("에이전트 브리지 시작: " + path));
    // The start is logged once although `start` was also called by hand, so the second call left
    // the running server alone.
    EXPECT_EQ(log.count("에이전트 브리지 시작"), 1);
    // Read back from disk, which shows that `apply` saved the settings as well as using them.
    EXPECT_TRUE(AgentSettings::load(home() / "agent.json").enabled);
    EXPECT_EQ(AgentSocketClient::request({{"op", "ping"}}, path, testing::kEventWaitSec),
              json({{"ok", true}, {"enabled", true}}));

    // A second application on the same socket fails to start and says so once.
    auto other = AgentBridge::create(home() / "other.json");
    // `settings` still has the bridge enabled, so this tries to listen on the path the first
    // bridge holds. The failure is logged and leaves `isListening` false; `apply` does not throw.
    other->apply(settings);
    EXPECT_FALSE(other->isListening());
    EXPECT_TRUE(log.containsLine("에이전트 브리지 시작 실패(이미 사용 중이거나 경로 오류): " + path));

    settings.enabled = false;
    bridge->apply(settings);
    EXPECT_FALSE(bridge->isListening());
    // Stopping also removes the socket file, so a later start finds the path free.
    EXPECT_FALSE(std::filesystem::exists(path));
    ::unsetenv("VELMORA_AGENT_SOCK");
}

// The order under test is: a listening question, the highlight phrase when there is a highlight,
// the focused field, the armed card, then Codex. Text nobody takes is left to be typed. Most rows
// switch on several lower consumers at once, so a change in the order shows up as the wrong taker.
TEST_F(AgentBridgeTest, FinalTextGoesToTheFirstConsumerThatTakesIt) {
    enum class Question { none, speaking, listening };
    enum class Taker { nobody, question, scrapSent, inserted, card, codex };
    struct Case {
        const char* name;
        bool enabled;
        // `speaking` and `listening` differ only in whether the question's speech has ended; only
        // a listening question takes the text.
        Question question;
        bool focused;
        bool hasScrap;
        bool cardArmed;
        bool codexOn;
        const char* text;
        // The single consumer expected to act. The checks at the end of the loop also require that
        // the others did nothing.
        Taker taker;
        const char* label;  // the preview label at the speech start; nullptr for none
    };
    const Case cases[] = {
        {"bridge off takes nothing", false, Question::listening, true, true, true, true, "codex", Taker::nobody, nullptr},
        {"a listening question comes first", true, Question::listening, true, true, true, true, "send the scrap",
         Taker::question, nullptr},
        {"a question still being spoken does not take it", true, Question::speaking, false, false, false, false,
         "hello", Taker::nobody, nullptr},
        {"focused field, highlight phrase with a highlight", true, Question::none, true, true, true, true,
         "send the scrap now", Taker::scrapSent, "→ web"},
        {"focused field, highlight phrase without a highlight", true, Question::none, true, false, false, false,
         "send the scrap", Taker::inserted, "→ web"},
        {"focused field before the card and Codex", true, Question::none, true, false, true, true, "codex",
         Taker::inserted, "→ web"},
        {"highlight phrase with a highlight, no field", true, Question::none, false, true, true, true,
         "send the scrap", Taker::scrapSent, "→ api"},
        {"highlight phrase without a highlight goes to the armed card", true, Question::none, false, false, true, true,
         "send the scrap", Taker::card, "→ api"},
        {"the armed card before Codex", true, Question::none, false, false, true, true, "codex", Taker::card, "→ api"},
        {"Codex call without a card", true, Question::none, false, false, false, true, "codex", Taker::codex, nullptr},
        {"Codex off: typed", true, Question::none, false, false, false, false, "codex", Taker::nobody, nullptr},
        {"highlight phrase with nothing to take: typed", true, Question::none, false, false, false, false,
         "send the scrap", Taker::nobody, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bridge for each row, so a question or an armed card left open by the last row
        // cannot take this row's text.
        bridge = AgentBridge::create(home() / "agent.json", nullptr, &gate);
        bridge->setServices(services);
        *cards = testing::FakeCards();
        bridge->setCards(cards);
        services->spoken.clear();
        // The row with a question still being spoken leaves its completion behind.
        // `finishSpeaking` takes the oldest entry, so a leftover would be run in place of the
        // current question's.
        services->pendingSpeech.clear();
        enable([&](AgentSettings& s) { s.codexEnabled = c.codexOn; });
        std::optional<std::string> answer;
        if (c.question != Question::none) {
            bridge->ask("Which?", 60, [&](std::optional<std::string> text) { answer = text; });
            // Ending the speech is what turns a spoken question into a listening one.
            if (c.question == Question::listening) services->finishSpeaking();
        }
        cards->focused = c.focused;
        cards->hasScrap = c.hasScrap;
        std::optional<std::string> cardReply;
        if (c.cardArmed) {
            // The project name gives the preview label: "api" becomes "→ api". `wait` registers
            // the held reply and `select` arms it, so the card can take the text only after both.
            bridge->setCardProject("s", "api");
            (void)bridge->cardReply().wait("s", 600, [&](std::optional<std::string> text) { cardReply = text; });
            bridge->cardReply().select("s");
        }
        // Switched off last, so that the question and the card were set up while the bridge was
        // on. The row then shows that being off overrides consumers that are already waiting.
        if (!c.enabled) enable([](AgentSettings& s) { s.enabled = false; });
        // Taken after the setup because asking a question also speaks. Only lines added from here
        // on count as Codex's.
        const std::size_t spokenBefore = services->spoken.size();

        const AgentBridge::UtteranceStart start = bridge->beginUtterance();
        // A question still being spoken also asks for capture, although `consumeFinal` will not
        // give it the text. Codex alone does not: its row expects no capture and yet the text is
        // taken.
        EXPECT_EQ(start.capture, c.enabled && (c.question != Question::none || c.focused || c.cardArmed));
        // Rows with a question expect no label, even with a field focused and a card armed,
        // because the label names only a field or a card as the target.
        EXPECT_EQ(start.previewTarget, c.label ? std::optional<std::string>(c.label) : std::nullopt);
        // The decision is returned at once, but inserting the text or sending the highlight is
        // queued for the main queue. The fakes must be untouched until `pump` runs that work.
        const bool taken = bridge->consumeFinal(c.text);
        EXPECT_TRUE(cards->inserted.empty() && cards->scrapsSent.empty()) << "window work waits for the main queue";
        pump();

        EXPECT_EQ(taken, c.taker != Taker::nobody);
        EXPECT_EQ(answer.has_value(), c.taker == Taker::question);
        EXPECT_EQ(cards->scrapsSent.size(), c.taker == Taker::scrapSent ? 1u : 0u);
        EXPECT_EQ(cards->inserted, c.taker == Taker::inserted ? std::vector<std::string>{c.text}
                                                               : std::vector<std::string>{});
        EXPECT_EQ(cardReply.has_value(), c.taker == Taker::card);
        // Codex is recognised by a new spoken line, since the text here is only the call word and
        // it has to ask for the task.
        EXPECT_EQ(services->spoken.size() > spokenBefore, c.taker == Taker::codex) << "Codex asks what to do";
    }
    EXPECT_EQ(cards->scrapsSent, std::vector<std::string>{});
}

TEST_F(AgentBridgeTest, SpeechStartAndPrefixQuestionsAnswerNoWhileOff) {
    // The gate is already speaking before the bridge is enabled, so the first answers below are
    // "no" because of the off switch and not because the gate is idle.
    gate.beginSpeaking();
    EXPECT_FALSE(bridge->blocksSpeechStart()) << "off: never blocked, even while the agent speaks";
    EXPECT_FALSE(bridge->holdsPrefix("코덱"));
    EXPECT_FALSE(bridge->beginUtterance().capture);
    enable();
    EXPECT_TRUE(bridge->blocksSpeechStart());
    EXPECT_FALSE(bridge->holdsPrefix("코덱")) << "Codex off";
    enable([](AgentSettings& s) { s.codexEnabled = true; });
    // The prefix is held back only while Codex is enabled; the same word was let through two steps
    // earlier.
    EXPECT_TRUE(bridge->holdsPrefix("코덱"));
    gate.endSpeaking();
    // The gate keeps blocking for `kHoldAfterEndSec` after speech ends. The extra 0.01 seconds
    // steps just past that limit.
    advance(AgentVoiceGate::kHoldAfterEndSec + 0.01);
    EXPECT_FALSE(bridge->blocksSpeechStart());

    // A held Stop without a remembered project is labelled "Claude".
    (void)bridge->cardReply().wait("s", 600, [](std::optional<std::string>) {});
    bridge->cardReply().select("s");
    EXPECT_EQ(bridge->beginUtterance().previewTarget, "→ Claude");
    // Partial text is passed on to the cards as it is, so the user can see the words at their
    // target while still speaking.
    bridge->routedPartial("live words");
    EXPECT_EQ(cards->liveWords, std::vector<std::string>{"live words"});
}

// The key names the session, using the folder when the session id is missing, empty or not a
// string. The target is the session that may receive additions, and it is empty for a sub-agent or
// when there is no key.
TEST(AgentBridgePayloadTest, SessionKeysAndTargets) {
    struct Case {
        const char* name;
        json payload;
        std::string key;
        // For a payload with session "s" and agent "a1" the key is still "s" but there is no
        // target. An empty agent id counts as the main agent and keeps the target.
        std::optional<std::string> target;
        bool nonInteractive;
    };
    const Case cases[] = {
        {"session id", {{"session_id", "s"}, {"cwd", "/w"}}, "s", "s", false},
        {"empty session id falls back to the folder", {{"session_id", ""}, {"cwd", "/w"}}, "/w", "/w", false},
        {"session id of the wrong type", {{"session_id", 5}, {"cwd", "/w"}}, "/w", "/w", false},
        {"neither", json::object(), "", std::nullopt, false},
        {"sub-agent call", {{"session_id", "s"}, {"agent_id", "a1"}}, "s", std::nullopt, false},
        {"empty agent id is the main agent", {{"session_id", "s"}, {"agent_id", ""}}, "s", "s", false},
        {"sdk entry point", {{"velmora_entrypoint", "sdk-ts"}}, "", std::nullopt, true},
        {"cli entry point", {{"velmora_entrypoint", "cli"}}, "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentBridge::sessionKey(c.payload), c.key);
        EXPECT_EQ(AgentBridge::postToolTarget(c.payload), c.target);
        EXPECT_EQ(AgentBridge::isNonInteractive(c.payload), c.nonInteractive);
    }
}

}  // namespace
}  // namespace qor
