/*
 * Checks the life of a held Stop hook: CardReplyHub keeps its answer closure until a spoken or
 * typed reply, a time-out, a terminal prompt or a closed card answers it, or a hang-up drops it. A
 * spoken reply needs a selected card, then arming, then the offer, while a typed one names its
 * session directly. Text given to a working session waits as an addition for the next tool hook or
 * Stop. QuickReplyDriver sits on top and selects a card for eight seconds after a notice. Apart
 * from the threaded race at the end, the hub tests run on a clock they advance by hand, and change
 * notifications arrive when the main queue is pumped.
 */
#include "agent/card_reply_hub.h"

#include "agent/quick_reply_driver.h"
#include "platform/dispatch/dispatch_queue.h"
#include "agent_test_support.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <latch>
#include <map>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

// Long enough that the short advances in these tests do not end a wait by accident. Tests that
// want the time-out step just past it, to 600.1 or 601 seconds.
constexpr double kWaitSec = 600;
// Header and closing line are compared as exact text, so any change to the wording the hub sends
// has to be made here too.
const std::string kHeader = "[사용자가 작업 중 음성으로 덧붙인 말 / User added by voice while you work, in order]";
const std::string kClosing = "— 사용자의 추가 지시다. 지금 작업에 반영하라(Apply this to the current work).";

/// A hub whose held Stop hooks record how they were answered.
class CardReplyHubTest : public testing::PlatformTest {
public:  // the cases' lambdas reach the fixture through a reference
    // One call of a held hook's closure. A nullopt text means the Stop was answered with nothing,
    // which differs from no entry at all, where the hook is still held or was dropped.
    struct Answer {
        int wait = 0;  // which `hold` call, from 1
        std::optional<std::string> text;
    };

    /// Holds a Stop hook for `key`; the result of `wait`.
    std::optional<int> hold(const std::string& key) {
        // Numbered before the call because `wait` may run the closure before it returns, as it
        // does when additions are waiting. A hold answered that way still uses up a number.
        const int index = ++holds;
        return hub->wait(key, kWaitSec, [this, index](std::optional<std::string> text) {
            answers.push_back({index, std::move(text)});
        });
    }
    /// A spoken utterance to the card picked beforehand.
    bool speak(const std::string& text) {
        (void)hub->armForUtterance();
        // Arming fixes which card the utterance goes to, so it has to come before the offer. With
        // no card selected nothing is armed and the offer returns false.
        return hub->offer(text);
    }
    void later(double seconds) { advance(seconds); }
    /// `key` has answered its hold with a typed reply and works on it.
    void makeWorking(const std::string& key) {
        (void)hold(key);
        // A session starts working only by having a held Stop answered, hence the hold first. The
        // "go on" answer is then cleared so that tests count only their own, but `holds` stays at
        // 1 and the next hold is number 2.
        ASSERT_TRUE(hub->submit(key, "go on"));
        answers.clear();
    }

    // Table tests put a new hub here for each row, so that no selection, wait or addition carries
    // over.
    std::shared_ptr<CardReplyHub> hub = CardReplyHub::create();
    std::vector<Answer> answers;
    int holds = 0;
};

TEST_F(CardReplyHubTest, AHookThatHangsUpIsLoggedAsAHangUpOnly) {
    testing::LogCapture log;
    ASSERT_TRUE(hold("s").has_value());
    // Waits are numbered from 1 in each new hub, so 1 is the hold made just above.
    EXPECT_TRUE(hub->hangup(1));
    // The hook process gives up on its own time-out or with its terminal: nothing says the
    // plugin is old.
    EXPECT_TRUE(log.containsLine("카드 대답 대기 끝: 훅 연결 끊김 → 쉬는 중"));
    EXPECT_EQ(log.count("플러그인"), 0);
}

// Each row brings session "s" into a starting state, fires one event and checks three things: the
// resulting state, how the held hook was answered, and that nothing remains which a later time-out
// could trigger.
TEST_F(CardReplyHubTest, StateTable) {
    // `held` means the closure is still waiting in the hub. `answeredEmpty` is a call with
    // nullopt. `dropped` and `none` both expect no call: in the first a held hook went away, in
    // the second no hook was held when the event came.
    enum class Effect { held, answeredWith, answeredEmpty, dropped, none };
    struct Case {
        const char* name;
        std::function<void(CardReplyHubTest&)> before;  // puts session "s" in its starting state
        std::function<bool(CardReplyHubTest&)> event;   // whether the event was taken
        std::optional<CardReplyState> state;
        Effect effect;
        // A nullptr skips the text comparison. The row with waiting additions uses it because its
        // answer is wrapped in the header and closing line, which the additions test compares in
        // full.
        const char* text;  // for answeredWith
    };
    const auto listening = [](CardReplyHubTest& t) { (void)t.hold("s"); };
    const auto working = [](CardReplyHubTest& t) { t.makeWorking("s"); };
    const Case cases[] = {
        {"no state, a Stop hook", nullptr, [](auto& t) { return t.hold("s").has_value(); },
         CardReplyState::listening, Effect::held, ""},
        {"working with additions, a Stop hook", [](auto& t) {
             // The first hold is used up by "go on", and "also lint" then waits as an addition.
             // The hold in the event is therefore answered inside the call and returns no id,
             // which is why the event negates `has_value`.
             t.makeWorking("s");
             (void)t.hub->submit("s", "also lint");
         },
         [](auto& t) { return !t.hold("s").has_value(); }, CardReplyState::working, Effect::answeredWith,
         nullptr},
        {"listening, a spoken reply", [](auto& t) { (void)t.hold("s"); t.hub->select("s"); },
         [](auto& t) { return t.speak("  run the tests \n"); }, CardReplyState::working, Effect::answeredWith,
         "run the tests"},
        {"listening, a spoken stop word with a full stop", [](auto& t) { (void)t.hold("s"); t.hub->select("s"); },
         [](auto& t) { return t.speak("Stop."); }, CardReplyState::resting, Effect::answeredEmpty, ""},
        {"listening, a typed reply", listening, [](auto& t) { return t.hub->submit("s", " typed \n"); },
         CardReplyState::working, Effect::answeredWith, "typed"},
        {"listening, a typed stop is sent as text", listening, [](auto& t) { return t.hub->submit("s", "stop"); },
         CardReplyState::working, Effect::answeredWith, "stop"},
        {"listening, the wait runs out", listening, [](auto& t) {
             // 600.1 seconds, just beyond the wait, so the hub's own time-out gives the empty
             // answer.
             t.later(kWaitSec + 0.1);
             return true;
         },
         CardReplyState::resting, Effect::answeredEmpty, ""},
        {"listening, the hook hangs up", listening, [](auto& t) { return t.hub->hangup(1); },
         CardReplyState::resting, Effect::dropped, ""},
        {"listening, a terminal prompt", listening, [](auto& t) {
             // `terminalPrompt` reports nothing back, so the event counts as taken and the row
             // rests on the state and the empty answer.
             t.hub->terminalPrompt("s", "typed in the terminal");
             return true;
         },
         CardReplyState::working, Effect::answeredEmpty, ""},
        {"listening, the card closes", listening, [](auto& t) {
             t.hub->cancel("s");
             return true;
         },
         std::nullopt, Effect::answeredEmpty, ""},
        {"working, spoken text becomes an addition", [](auto& t) { t.makeWorking("s"); t.hub->select("s"); },
         [](auto& t) { return t.speak("and the docs"); }, CardReplyState::working, Effect::none, ""},
        {"working, typed text becomes an addition", working, [](auto& t) { return t.hub->submit("s", "and more"); },
         CardReplyState::working, Effect::none, ""},
        {"working, a spoken stop word is taken and drops the selection", [](auto& t) {
             t.makeWorking("s");
             t.hub->select("s");
         },
         [](auto& t) { return t.speak("그만"); }, CardReplyState::working, Effect::none, ""},
        {"resting, a spoken reply is not taken", [](auto& t) {
             (void)t.hold("s");
             // The time-out itself answers the hook with nothing. That answer is cleared so that
             // the row sees only what the spoken reply causes, and the card is selected to show
             // that resting, not a missing selection, is what refuses the text.
             t.later(kWaitSec + 1);
             t.answers.clear();
             t.hub->select("s");
         },
         [](auto& t) { return !t.speak("hello"); }, CardReplyState::resting, Effect::none, ""},
        {"listening but not selected, a spoken reply is not taken", listening,
         [](auto& t) { return !t.speak("hello"); }, CardReplyState::listening, Effect::held, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new hub also restarts the wait ids, which the hang-up row depends on when it passes
        // 1.
        hub = CardReplyHub::create();
        answers.clear();
        holds = 0;
        if (c.before) c.before(*this);
        EXPECT_TRUE(c.event(*this));
        pump();
        EXPECT_EQ(hub->state("s"), c.state);
        switch (c.effect) {
            case Effect::held:
                EXPECT_TRUE(answers.empty());
                // `locked` gives the test the model and the stored closures together. An empty
                // answer list would not prove that the hook is still held, so the waiter is looked
                // up as well.
                EXPECT_TRUE(hub->locked([](CardReplyModel& m, CardReplyHub::Replies&) { return m.waiters.count("s"); }));
                break;
            case Effect::answeredWith:
                ASSERT_EQ(answers.size(), 1u);
                ASSERT_TRUE(answers[0].text);
                if (c.text) {
                    EXPECT_EQ(*answers[0].text, c.text);
                }
                break;
            case Effect::answeredEmpty:
                ASSERT_EQ(answers.size(), 1u);
                EXPECT_EQ(answers[0].text, std::nullopt);
                break;
            case Effect::dropped:
            case Effect::none:
                EXPECT_TRUE(answers.empty());
                break;
        }
        if (c.effect != Effect::held) {
            // Nothing stays held, and no closure is left behind for a later step to call.
            EXPECT_TRUE(hub->locked([](CardReplyModel&, CardReplyHub::Replies& r) { return r.empty(); }));
        }
        // A late time-out of any wait of this case changes nothing.
        const std::size_t answered = answers.size();
        // 1200 seconds, twice the wait, so any timer started by this row has run out by now.
        advance(kWaitSec * 2);
        // Held rows are left out because for them the time-out is real: it ends the wait and
        // changes the state.
        if (c.effect != Effect::held) {
            EXPECT_EQ(answers.size(), answered);
            EXPECT_EQ(hub->state("s"), c.state);
        }
    }
}

// A session has one held Stop at most. The second hold takes its place and the first is released
// with an empty answer, so its hook does not stay blocked; the later reply reaches only wait 2.
TEST_F(CardReplyHubTest, ASecondStopOfTheSessionAnswersTheFirstWithNothing) {
    (void)hold("s");
    (void)hold("s");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].wait, 1);
    EXPECT_EQ(answers[0].text, std::nullopt);
    EXPECT_EQ(hub->state("s"), CardReplyState::listening);
    EXPECT_TRUE(hub->submit("s", "ok"));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].wait, 2);
}

TEST_F(CardReplyHubTest, AdditionsReachTheToolHookOrTheNextStopAsOneText) {
    testing::LogCapture log;
    makeWorking("s");
    EXPECT_EQ(hub->takeAppends("s"), std::nullopt) << "nothing waits yet";
    EXPECT_TRUE(hub->submit("s", " add tests "));
    // A single addition is trimmed and carries no number. Taking it also empties the queue, as the
    // next call shows.
    EXPECT_EQ(hub->takeAppends("s"), kHeader + "\nadd tests\n" + kClosing);
    EXPECT_EQ(hub->takeAppends("s"), std::nullopt) << "drained additions are delivered";
    // The 9 is the length of "add tests" after trimming; with the two outer spaces it would be 11.
    EXPECT_TRUE(log.containsLine("카드 입력칸 덧붙임 대기: 9"));

    // The card is picked again for each utterance, and by the end of the test no selection is
    // left.
    hub->select("s");
    EXPECT_TRUE(speak("first"));
    hub->select("s");
    EXPECT_TRUE(speak("second"));
    // The additions become the answer to this Stop, so the session goes on working instead of
    // listening, and there is no wait id to return.
    EXPECT_FALSE(hold("s").has_value()) << "the Stop is answered at once";
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, kHeader + "\n1. first\n2. second\n" + kClosing);
    EXPECT_EQ(hub->state("s"), CardReplyState::working);
    EXPECT_EQ(hub->selectedKey(), std::nullopt);
    EXPECT_TRUE(log.contains("카드 덧붙임을 Stop 에 넘김(이어서 일함): "));
}

// Blank texts are dropped before the rest are counted. {" one ", ""} therefore counts as one text
// and gets no number, and {"a", " ", "b"} is numbered 1 and 2 with no gap.
TEST(CardAppendTextTest, CombinesTrimmedTextsNumberedWhenMoreThanOne) {
    EXPECT_EQ(CardAppendText::combined({}), std::nullopt);
    EXPECT_EQ(CardAppendText::combined({" ", "\n"}), std::nullopt);
    EXPECT_EQ(CardAppendText::combined({" one ", ""}), kHeader + "\none\n" + kClosing);
    EXPECT_EQ(CardAppendText::combined({"a", " ", "b"}), kHeader + "\n1. a\n2. b\n" + kClosing);
}

// Case, outer spaces and closing punctuation are ignored, but the whole reply has to be the stop
// word. "stop the build" is an instruction for the session and must not end the wait.
TEST(CardReplyModelTest, StopWordsMatchTheWholeReplyOnly) {
    struct Case {
        const char* text;
        bool stop;
    };
    const Case cases[] = {
        {"stop", true},          {"Stop.", true},      {"  STOP!  ", true},  {"never mind", true},
        {"그만해", true},        {"やめて。", true},   {"arrête", true},     {"dừng", true},
        {"stop the build", false}, {"stopping", false}, {"", false},          {"그만 하고 테스트", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CardReplyModel::isStopWord(c.text), c.stop);
    }
    // Fixes the size of the list, so adding or removing a stop word means changing this number
    // too.
    EXPECT_EQ(CardReplyModel::stopWords().size(), 20u);
}

TEST_F(CardReplyHubTest, ASpokenReplyCarriesTheFieldsAttachments) {
    testing::LogCapture log;
    std::vector<std::string> taken;
    // The composer joins the reply and the attachment paths into the one text that answers the
    // hook. The expected answer below has one extra line per path, in the order they were set.
    hub->setComposer([](std::string_view text, const std::vector<std::string>& paths) -> std::optional<std::string> {
        std::string out(text);
        for (const std::string& path : paths) out += "\n첨부: " + path;
        return out;
    });
    hub->setOnAttachmentsTaken([&](const std::string&, const std::vector<std::string>& paths) { taken = paths; });
    (void)hold("s");
    hub->setPendingAttachments("s", {"/tmp/a.png", "/tmp/b.txt"});
    hub->select("s");
    EXPECT_TRUE(speak("look at these"));
    pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "look at these\n첨부: /tmp/a.png\n첨부: /tmp/b.txt");
    EXPECT_EQ(taken, (std::vector<std::string>{"/tmp/a.png", "/tmp/b.txt"}));
    EXPECT_TRUE(log.containsLine("음성 대답에 입력칸 첨부 2개를 함께 보냄"));

    // A stop word never carries attachments, and they stay for the next reply.
    (void)hold("s");
    hub->setPendingAttachments("s", {"/tmp/c.png"});
    hub->select("s");
    EXPECT_TRUE(speak("stop"));
    // The count includes the earlier reply, so the stop word's empty answer is the second entry.
    // It is nullopt, so neither the word nor the path reached the hook.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].text, std::nullopt);
}

TEST_F(CardReplyHubTest, TerminalPromptKeepsWaitingAdditionsBeforeThePrompt) {
    testing::LogCapture log;
    makeWorking("s");
    EXPECT_TRUE(hub->submit("s", "waiting addition"));
    hub->terminalPrompt("s", "typed in the terminal");
    // The flag is `delivered`: the addition has not been handed over yet, while the terminal
    // prompt went straight to the session. The addition stays first because it was entered first.
    const std::vector<CardSentItem> expected = {
        {"waiting addition", false, CardSentSource::typed},
        {"typed in the terminal", true, CardSentSource::terminal},
    };
    EXPECT_EQ(hub->sentItems("s"), expected);
    EXPECT_FALSE(log.contains("터미널 입력 → 카드 대답 대기 해제")) << "nothing was held";

    // The addition is still handed over behind the prompt; a later Stop drops the terminal item.
    EXPECT_EQ(hub->takeAppends("s"), kHeader + "\nwaiting addition\n" + kClosing);
    EXPECT_TRUE(hub->submit("s", "one more"));
    // This Stop hands over "one more", so afterwards each remaining item must be marked delivered
    // and the terminal prompt must be gone from the list.
    EXPECT_FALSE(hold("s").has_value());
    for (const CardSentItem& item : hub->sentItems("s")) {
        EXPECT_NE(item.source, CardSentSource::terminal);
        EXPECT_TRUE(item.delivered);
    }

    // The second half starts with a held hook instead of a working session, so here the prompt has
    // a wait to release and a selection to clear.
    hub = CardReplyHub::create();
    answers.clear();
    (void)hold("s");
    hub->select("s");
    hub->terminalPrompt("s", "from the terminal");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, std::nullopt);
    EXPECT_EQ(hub->selectedKey(), std::nullopt);
    EXPECT_TRUE(log.containsLine("터미널 입력 → 카드 대답 대기 해제(Stop 무출력)"));
}

TEST_F(CardReplyHubTest, ChangesReachTheCardOnTheMainQueueInOrder) {
    struct Seen {
        std::string key;
        std::optional<CardReplyState> state;
        bool selected;
        std::optional<std::string> sent;
    };
    std::vector<Seen> seen;
    // Only records, so the list shows both the order of the changes and what each one carried.
    hub->setOnChange([&](const std::string& key, std::optional<CardReplyState> state, bool selected,
                         const std::optional<std::string>& sent) { seen.push_back({key, state, selected, sent}); });
    (void)hold("s");
    hub->toggleSelect("s");
    EXPECT_TRUE(speak("yes please"));
    EXPECT_TRUE(seen.empty()) << "delivered only on the main queue";
    pump();
    // One change each for the hold, the selection and the reply. The last combines the move to
    // working, the cleared selection and the sent text, and arming adds no change of its own.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].state, CardReplyState::listening);
    EXPECT_FALSE(seen[0].selected);
    EXPECT_TRUE(seen[1].selected);
    EXPECT_EQ(seen[2].state, CardReplyState::working);
    EXPECT_FALSE(seen[2].selected);
    EXPECT_EQ(seen[2].sent, "yes please");
}

// Closing all cards must release each waiting hook with an empty answer, and the sessions are then
// forgotten, so their state is nullopt and not resting.
TEST_F(CardReplyHubTest, ClosingAllCardsAnswersEveryHeldHook) {
    (void)hold("a");
    (void)hold("b");
    hub->cancelAll();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(hub->state("a"), std::nullopt);
    EXPECT_EQ(hub->state("b"), std::nullopt);
}

/// The quick-reply window on the manual clock: the driver's default clock and main-queue
/// scheduling run on the test platform.
class QuickReplyDriverTest : public CardReplyHubTest {
public:
    // The lambda reads `busy` when the driver asks, so a test can change the flag after the driver
    // exists.
    QuickReplyDriverTest() { driver->setUserBusy([this] { return busy; }); }

    // The base class has already created its hub when this runs. A test that replaces `hub` must
    // create a new driver too, or the old one keeps working on the old hub.
    std::shared_ptr<QuickReplyDriver> driver = QuickReplyDriver::create(hub);
    bool busy = false;
};

// Follows the countdown by hand: 8 seconds at the start, 5 after three, 0.1 after 7.9, and closed
// at 8.1. The -1 fallback lies outside the valid range, so a window that is missing fails the
// comparison.
TEST_F(QuickReplyDriverTest, TheWindowClosesEightSecondsAfterTheNotice) {
    testing::LogCapture log;
    (void)hold("s");
    driver->open("s", false);
    EXPECT_TRUE(log.containsLine("알림 직후 대답 열림(8초)"));
    EXPECT_EQ(hub->selectedKey(), "s");
    EXPECT_DOUBLE_EQ(driver->remaining("s").value_or(-1), 8.0);
    advance(3);
    EXPECT_DOUBLE_EQ(driver->remaining("s").value_or(-1), 5.0);
    advance(4.9);
    EXPECT_NEAR(driver->remaining("s").value_or(-1), 0.1, 1e-9);
    EXPECT_EQ(hub->selectedKey(), "s");
    advance(0.2);
    EXPECT_EQ(hub->selectedKey(), std::nullopt);
    EXPECT_EQ(driver->remaining("s"), std::nullopt);
    EXPECT_TRUE(log.containsLine("알림 직후 대답 닫힘: 시간 끝"));
    EXPECT_FALSE(speak("too late")) << "nothing is armed once the window closed";
}

TEST_F(QuickReplyDriverTest, SpeakingIntoTheWindowKeepsItUntilTheReplyIsTaken) {
    testing::LogCapture log;
    (void)hold("s");
    driver->open("s", false);
    advance(7);
    // Arming is called directly instead of through `speak`, because the driver has to hear that
    // speech began between the arming and the offer.
    EXPECT_EQ(hub->armForUtterance(), "s");
    driver->speechArmed("s");
    EXPECT_TRUE(log.containsLine("알림 직후 대답: 말 시작 → 그 세션으로"));
    // The window would have ended at second 8. Speech that began at second 7 holds the selection
    // past that point, so a long sentence still reaches its session.
    advance(2);  // second 9, still speaking
    EXPECT_EQ(hub->selectedKey(), "s");
    EXPECT_EQ(driver->remaining("s"), std::nullopt) << "no countdown while the user speaks to it";
    EXPECT_TRUE(hub->offer("ship it"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "ship it");
    advance(1);
    EXPECT_EQ(hub->selectedKey(), std::nullopt);
    EXPECT_EQ(driver->remaining("s"), std::nullopt);
}

TEST_F(QuickReplyDriverTest, RemainingNeverGoesNegative) {
    // Has to be set before `open`, so that the check that would close the window is thrown away.
    // At 20 seconds the plain difference is 8 - 20 = -12, which must be shown as 0.
    driver->setSchedule([](double, std::function<void()>) {});  // no checks: the window stays past its time
    (void)hold("s");
    driver->open("s", false);
    advance(20);
    EXPECT_DOUBLE_EQ(driver->remaining("s").value_or(-1), 0.0);
}

TEST_F(QuickReplyDriverTest, OpeningRules) {
    struct Case {
        const char* name;
        std::function<void(QuickReplyDriverTest&)> before;
        // Passed to `open` as the state when the notice came. Being busy then or being busy now is
        // enough by itself to keep the window closed, and each has its own row.
        bool busyAtNotice;
        const char* log;  // nullptr: nothing logged about opening
        // The selection after `open`. Where the window is refused, a card the user had already
        // picked has to stay selected, even if it is the card the notice was about.
        std::optional<std::string> selected;
    };
    const Case cases[] = {
        {"setting off", [](auto& t) { t.driver->setEnabled([] { return false; }); }, false, nullptr, std::nullopt},
        {"busy at the notice, idle now", nullptr, true, "알림 직후 대답 안 열림: 이미 말하는 중", std::nullopt},
        {"busy now", [](auto& t) { t.busy = true; }, false, "알림 직후 대답 안 열림: 이미 말하는 중", std::nullopt},
        {"its own card selected by the pointer", [](auto& t) { t.hub->select("s"); }, false,
         "알림 직후 대답 안 열림: 커서로 듣는 카드 우선", "s"},
        {"another card clicked", [](auto& t) {
             (void)t.hold("other");
             t.hub->toggleSelect("other");
         },
         false, "알림 직후 대답 안 열림: 커서로 듣는 카드 우선", "other"},
        {"a session that does not wait", [](auto& t) { t.hub->cancel("s"); }, false,
         "알림 직후 대답 안 열림: 그 카드가 대답을 기다리지 않음", std::nullopt},
        {"another session's live window is replaced", [](auto& t) {
             (void)t.hold("other");
             t.driver->open("other", false);
         },
         false, "알림 직후 대답 닫힘: 새 알림", "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub = CardReplyHub::create();
        // A new driver does not have the busy callback set by the fixture's constructor, so it is
        // set again, and the flag is reset because one row leaves it true.
        driver = QuickReplyDriver::create(hub);
        driver->setUserBusy([this] { return busy; });
        busy = false;
        (void)hold("s");
        if (c.before) c.before(*this);
        // Capturing starts after `before`, so in the last row the lines logged when the other
        // session's window opened are not counted, only those from the call under test.
        testing::LogCapture log;
        driver->open("s", c.busyAtNotice);
        if (c.log) {
            EXPECT_TRUE(log.containsLine(c.log));
        } else {
            // Counts the prefix that the window's log lines share, so a refusal line would fail
            // this row too: with the setting off, nothing is said.
            EXPECT_EQ(log.count("알림 직후 대답"), 0);
        }
        EXPECT_EQ(hub->selectedKey(), c.selected);
        pump();
    }
}

// Whatever the user does to a card takes over from the timed window. On the same card a click or
// the pointer turns the window into a normal selection, so this `toggleSelect` keeps the card
// selected instead of clearing it. In each row the countdown is gone afterwards.
TEST_F(QuickReplyDriverTest, ClicksPointerAndShortcutCloseTheWindow) {
    struct Case {
        const char* name;
        std::function<void(QuickReplyDriverTest&)> action;
        const char* log;
        std::optional<std::string> selected;
    };
    const Case cases[] = {
        {"a click on the same card keeps listening", [](auto& t) { t.hub->toggleSelect("s"); },
         "알림 직후 대답 → 클릭으로 계속 듣기", "s"},
        {"a click on another card", [](auto& t) { t.hub->toggleSelect("other"); }, "알림 직후 대답 닫힘: 다른 카드 클릭",
         "other"},
        {"the pointer rests on the same card", [](auto& t) { t.hub->select("s"); }, "알림 직후 대답 → 커서 듣기로 넘어감",
         "s"},
        {"the pointer rests on another card", [](auto& t) { t.hub->select("other"); },
         "알림 직후 대답 닫힘: 다른 카드 커서 듣기", "other"},
        {"the card closes", [](auto& t) { t.hub->cancel("s"); }, "알림 직후 대답 닫힘: 카드 닫힘", std::nullopt},
        {"the dictation shortcut", [](auto& t) { t.driver->cancel(std::nullopt, "받아쓰기 단축키"); },
         "알림 직후 대답 닫힘: 받아쓰기 단축키", std::nullopt},
        {"Escape in the card", [](auto& t) { t.driver->cancel(std::string("s"), "Esc"); }, "알림 직후 대답 닫힘: Esc",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub = CardReplyHub::create();
        driver = QuickReplyDriver::create(hub);
        (void)hold("s");
        (void)hold("other");
        // Both sessions are held first, so that rows aimed at "other" have a listening card to
        // select.
        driver->open("s", false);
        testing::LogCapture log;
        c.action(*this);
        EXPECT_TRUE(log.containsLine(c.log));
        EXPECT_EQ(hub->selectedKey(), c.selected);
        EXPECT_EQ(driver->remaining("s"), std::nullopt);
        // Escape in another card closes nothing.
        pump();
    }
    // Goes on with the last row's hub and opens the window again. A cancel that names another
    // session must leave it open, while the shortcut row passes nullopt and closes it whichever
    // session it belongs to.
    driver->open("s", false);
    testing::LogCapture log;
    driver->cancel(std::string("other"), "Esc");
    EXPECT_EQ(log.count("알림 직후 대답 닫힘"), 0);
}

TEST(CardReplyHubThreadedTest, EveryHeldStopEndsExactlyOnceWhenItsEndingsRace) {
    // The real runtime: the wait's own zero-second time-out runs on the global pool while six
    // threads end the same wait every other way at once.
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::threaded);
    constexpr int kRounds = 300;
    // What one round's closure touches. It is shared because the pool may run the closure on
    // another thread, and `rounds` keeps it alive for the final count.
    struct Round {
        std::atomic<int> calls{0};
        std::promise<void> first;
    };
    std::vector<std::shared_ptr<Round>> rounds;
    int dropped = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto seen = std::make_shared<Round>();
        rounds.push_back(seen);
        std::future<void> firstCall = seen->first.get_future();
        auto hub = CardReplyHub::create();
        const std::optional<int> id = hub->wait("s", 0, [seen](std::optional<std::string>) {
            // Only the first call fulfils the promise, since setting it twice would throw. A
            // second call would still raise the counter and fail the test there.
            if (seen->calls.fetch_add(1) == 0) seen->first.set_value();
        });
        ASSERT_TRUE(id);
        // Selected and armed before the threads start, so that the spoken offer has a target and
        // really competes.
        hub->select("s");
        (void)hub->armForUtterance();
        // A hang-up that wins drops the closure without calling it. This flag is then the only
        // sign of how the wait ended, and it stands in for the missing call in the sum below.
        std::atomic<bool> hangupEnded{false};
        // Must equal the number of `race` calls below. With a larger count, the threads would all
        // wait at the latch for ever and the joins would not return.
        std::latch start(6);
        std::vector<std::thread> racers;
        const auto race = [&](std::function<void()> body) {
            // The thread owns its body but refers to the latch, which is valid because every racer
            // is joined before the round's locals go away.
            racers.emplace_back([&start, body = std::move(body)] {
                start.arrive_and_wait();
                body();
            });
        };
        race([&] { (void)hub->offer("spoken reply"); });
        race([&] { (void)hub->submit("s", "typed reply"); });
        race([&] { hangupEnded = hub->hangup(*id); });
        race([&] { hub->cancel("s"); });
        race([&] { (void)hub->expire(*id); });
        race([&] { hub->terminalPrompt("s", "from the terminal"); });
        for (std::thread& racer : racers) racer.join();
        if (!hangupEnded) {
            // The pool's own time-out may have ended the wait and still be on its way to the call.
            ASSERT_EQ(firstCall.wait_for(std::chrono::duration<double>(testing::kEventWaitSec)),
                      std::future_status::ready)
                << "round " << round << ": the wait ended without an answer";
        }
        // One call and no hang-up gives 1 + 0, a winning hang-up gives 0 + 1. A sum of 2 means the
        // hook ended twice, and 0 that its answer was lost.
        ASSERT_EQ(seen->calls.load() + (hangupEnded ? 1 : 0), 1)
            << "round " << round << ": answered or dropped, exactly once";
        dropped += hangupEnded ? 1 : 0;
        // Whoever won, neither the closure nor the waiter may stay behind, or a later event could
        // find a wait that has already ended.
        EXPECT_TRUE(hub->locked([](CardReplyModel& m, CardReplyHub::Replies& r) {
            return r.empty() && m.waiters.empty();
        }));
    }
    int answered = 0;
    // Reads the counters again after all 300 rounds, which gives a stray call from an early round
    // time to show up.
    for (const auto& seen : rounds) answered += seen->calls.load();  // no late second call either
    EXPECT_EQ(answered + dropped, kRounds);
    (void)platform::DispatchRuntime::pumpMain();  // the change notifications
    // The mode is set through a static call and would outlast this test, so it is put back to
    // manual.
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
}

}  // namespace
}  // namespace qor
