/*
 * Sends requests to the agent bridge and checks what it replies, posts on cards, speaks and logs
 * for Stops, notices, permissions and questions. A request comes through the fixture's send() or
 * from a real child process on the socket. Its reply comes at once, or is held until a spoken
 * answer, a card reply, a timeout or a hang-up ends the wait. A spoken answer needs its steps in
 * order: speakAll() reads the question to its end, beginUtterance() opens the user's turn and
 * consumeFinal() hands over the text. Several tests walk a table of cases on one bridge, so they
 * clear the recorded replies between cases.
 */
#include "agent_bridge_fixture.h"

#include "agent/agent_socket_client.h"
#include "agent/quick_reply_driver.h"

#include <algorithm>

namespace qor {
namespace {

using nlohmann::json;
using testing::AgentBridgeEventsTest;
using testing::PermissionByVoiceTest;

// A Stop that qualifies for a hold: it names a session and a folder, has an answer, and carries no
// velmora_entrypoint. The tests below change or remove one of these to get a Stop that is answered
// at once.
json stopPayload(const std::string& message) {
    return {{"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", "/work/api"}, {"last_assistant_message", message}};
}

TEST_F(AgentBridgeEventsTest, AStopIsHeldUntilTheSpokenReplyInTheQuickWindow) {
    testing::LogCapture log;
    send({{"op", "stop"}, {"payload", stopPayload("Done. [voice] Tests pass.")}});
    EXPECT_TRUE(repliesNow().empty()) << "held";
    EXPECT_EQ(cards->posts, std::vector<std::string>{"s1|Done. [voice] Tests pass."});
    EXPECT_TRUE(log.containsLine("카드 대답 대기 시작(600초)"));
    EXPECT_EQ(bridge->cardReply().selectedKey(), std::nullopt) << "the window opens after the spoken line";
    // Reading the line to its end is what selects the session's card, so the selection is checked
    // on both sides of this call.
    EXPECT_EQ(speakAll(), 1);
    EXPECT_EQ(bridge->cardReply().selectedKey(), "s1");

    // With a card selected, the utterance is captured for it, and the preview names the last part
    // of the session's folder, "api" for /work/api.
    const AgentBridge::UtteranceStart start = bridge->beginUtterance();
    EXPECT_TRUE(start.capture);
    EXPECT_EQ(start.previewTarget, "→ api");
    // True means that the bridge took the text for itself. The Stop held since send() is now
    // answered with that text.
    EXPECT_TRUE(bridge->consumeFinal("also update the docs"));
    EXPECT_EQ(repliesNow(), std::vector<json>{json({{"ok", true}, {"reply", "also update the docs"}})});
}

// The whole Stop is decided on what was true when it came: a user who was speaking then gets no
// quick window, even when they stopped before the summary was read.
TEST_F(AgentBridgeEventsTest, AStopThatCameWhileTheUserSpokeOpensNoQuickWindow) {
    int asked = 0;
    // The count makes the first call say busy and later ones say free. A second look after the
    // summary would therefore find a free user and open the window, which the checks below rule
    // out.
    bridge->quickReply().setUserBusy([&] { return ++asked == 1; });  // busy at the Stop, free after
    send({{"op", "stop"}, {"payload", stopPayload("Done. [voice] Tests pass.")}});
    EXPECT_EQ(cards->posts, std::vector<std::string>{"s1|Done. [voice] Tests pass."});
    EXPECT_EQ(speakAll(), 1);
    EXPECT_EQ(bridge->cardReply().selectedKey(), std::nullopt);
    EXPECT_EQ(asked, 1) << "read once, when the Stop came";
}

TEST_F(AgentBridgeEventsTest, StopsAnsweredAtOnce) {
    struct Case {
        const char* name;
        json payload;
        std::function<void(AgentSettings&)> settings;
        // How many cards this case adds; the number of lines read aloud follows it.
        std::size_t posts;
        int linesSpoken;
    };
    json sdk = stopPayload("Done.");
    // This entrypoint marks a session without a person at a terminal, where holding the Stop would
    // wait for a reply nobody types.
    sdk["velmora_entrypoint"] = "sdk-py";
    json noKey = stopPayload("Done.");
    // With the folder gone as well as the session id, nothing is left to tell the session by, so a
    // card reply could not be matched to it.
    noKey.erase("session_id");
    noKey.erase("cwd");
    const Case cases[] = {
        {"no last message: no card", {{"hook_event_name", "Stop"}, {"session_id", "s1"}}, nullptr, 0, 1},
        {"a blank last message: a card, no hold", stopPayload(" \n "), nullptr, 1, 1},
        {"a non-interactive session: card and line, no hold", sdk, nullptr, 1, 1},
        {"no session key", noKey, nullptr, 1, 1},
        {"card replies off", stopPayload("Done."), [](AgentSettings& s) { s.cardReply = false; }, 1, 1},
        {"answer cards off: no card either", stopPayload("Done."), [](AgentSettings& s) { s.answerCard = false; }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure([&](AgentSettings& s) {
            // Both settings are on unless the case turns one off, so an answer given at once comes
            // from the case's own difference and not from a missing setting.
            s.cardReply = true;
            s.answerCard = true;
            if (c.settings) c.settings(s);
        });
        replies.clear();
        // The list of posts is not cleared between cases, so each case is measured by how much it
        // grows.
        const std::size_t postsBefore = cards->posts.size();
        send({{"op", "stop"}, {"payload", c.payload}});
        // A bare ok without a "reply" text, there right after the send: the Stop was not held and
        // carries nothing back to the agent.
        EXPECT_EQ(repliesNow(), std::vector<json>{json({{"ok", true}})});
        EXPECT_EQ(cards->posts.size() - postsBefore, c.posts);
        EXPECT_EQ(speakAll(), c.linesSpoken);
    }
}

// The socket's reading thread says a request is held on the word of `mayHold`, before the
// handler runs: the two agree on every request, or a held reply goes without its line (and its
// hook gives up) or a reply given at once comes after one.
TEST_F(AgentBridgeEventsTest, TheRequestsItMayHoldAreThoseItHolds) {
    struct Case {
        const char* name;
        json request;
        std::function<void(AgentSettings&)> settings;
        // The one value that both mayHold() and the handler have to match.
        bool held;
    };
    // Gives the Stops different sessions. A newer Stop of the same session ends the older wait
    // with a reply, and that reply would turn up among those of the later case.
    const auto stopOf = [](const std::string& session, const std::string& message) {
        json payload = stopPayload(message);
        payload["session_id"] = session;
        return json{{"op", "stop"}, {"payload", payload}};
    };
    json sdk = stopOf("s3", "Done.");
    sdk["payload"]["velmora_entrypoint"] = "sdk-cli";
    const auto voicePermission = [](bool on) { return [on](AgentSettings& s) { s.voicePermission = on; }; };
    const json permission = {{"op", "permission"}, {"payload", {{"tool_name", "Bash"}, {"cwd", "/w/api"}}}};
    const Case cases[] = {
        {"a Stop with an answer at a terminal", stopOf("s1", "Done."), nullptr, true},
        {"a Stop with a blank answer", stopOf("s2", " \n "), nullptr, false},
        {"a Stop of a run without a terminal", sdk, nullptr, false},
        {"a Stop with card replies off", stopOf("s4", "Done."), [](AgentSettings& s) { s.cardReply = false; }, false},
        {"a Stop with the bridge off", stopOf("s5", "Done."), [](AgentSettings& s) { s.enabled = false; }, false},
        {"a permission asked aloud", permission, voicePermission(true), true},
        {"a permission not asked aloud", permission, voicePermission(false), false},
        {"a spoken question", {{"op", "ask"}, {"question", "Deploy now?"}}, nullptr, true},
        {"a question without words", {{"op", "ask"}, {"question", "  "}}, nullptr, false},
        {"a notification", {{"op", "hook"}, {"payload", {{"hook_event_name", "Notification"}}}}, nullptr, false},
        {"a ping", {{"op", "ping"}}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure([&](AgentSettings& s) {
            s.cardReply = true;
            s.answerCard = true;
            if (c.settings) c.settings(s);
        });
        replies.clear();
        // Asked before the request is sent, in the order the socket uses, so that the handler has
        // not yet changed anything the prediction depends on.
        EXPECT_EQ(bridge->mayHold(c.request), c.held);
        send(c.request);
        // No reply yet means held. For the ping one reply is there, so empty() is false and equals
        // `held`.
        EXPECT_EQ(repliesNow().empty(), c.held) << "the handler did otherwise";
    }
}

TEST_F(AgentBridgeEventsTest, HeldStopEndings) {
    struct Case {
        const char* name;
        // Ends the wait in one particular way. It gets the fixture, to act through the bridge, and
        // the hang-up object that was sent along with the Stop.
        std::function<void(AgentBridgeEventsTest&, AgentSocketHangup&)> end;
        // What the ending sends out. After a hang-up the list stays empty, as there is no asker
        // left to reply to.
        std::vector<json> replies;
        std::optional<CardReplyState> state;
    };
    // The first case goes to 600.1 s, just past the 600 s wait. In the replacement case the single
    // ok belongs to the older Stop, while the newer one is held in its place, so the state is
    // listening. The typed reply " go " arrives trimmed as "go".
    const Case cases[] = {
        {"the wait runs out", [](auto& t, auto&) { t.later(600.1); }, {json({{"ok", true}})},
         CardReplyState::resting},
        {"the hook hangs up", [](auto&, AgentSocketHangup& h) { h.takeAction()(); }, {}, CardReplyState::resting},
        {"a newer Stop replaces it", [](auto& t, auto&) { t.send({{"op", "stop"}, {"payload", stopPayload("Again.")}}); },
         {json({{"ok", true}})}, CardReplyState::listening},
        {"a prompt typed in the terminal", [](auto& t, auto&) { t.bridge->cardReply().terminalPrompt("s1", "hi"); },
         {json({{"ok", true}})}, CardReplyState::working},
        {"a typed reply", [](auto& t, auto&) { (void)t.bridge->cardReply().submit("s1", " go "); },
         {json({{"ok", true}, {"reply", "go"}})}, CardReplyState::working},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure([](AgentSettings& s) { s.announce = false; });
        // Ends a wait that the case before left open, such as the second Stop of the replacement
        // case. The replies are cleared after this and not before, since a cancelled wait may
        // still send one.
        bridge->cardReply().cancelAll();
        replies.clear();
        auto hangup = std::make_shared<AgentSocketHangup>();
        send({{"op", "stop"}, {"payload", stopPayload("Done.")}}, hangup);
        // The bridge has stored what to do when the asker goes away, which it needs for a request
        // that it keeps waiting. The hang-up case takes this action and runs it by hand.
        ASSERT_TRUE(hangup->hasAction());
        EXPECT_EQ(bridge->cardReply().selectedKey(), "s1") << "without a spoken line the window opens at once";
        c.end(*this, *hangup);
        pump();
        EXPECT_EQ(repliesNow(), c.replies);
        EXPECT_EQ(bridge->cardReply().state("s1"), c.state);
    }
}

TEST_F(AgentBridgeEventsTest, AFloodOfNoticesIsHeardOncePerSessionAndTheWaitingLinesAreBounded) {
    const auto needsInput = [](const std::string& session, const std::string& folder) {
        return json{{"op", "hook"},
                    {"payload",
                     {{"hook_event_name", "Notification"}, {"session_id", session}, {"cwd", folder},
                      {"notification_type", "agent_needs_input"}}}};
    };
    testing::LogCapture log;
    // One session repeats its notice a thousand times while the first is still being read.
    for (int i = 0; i < 1000; ++i) send(needsInput("s1", "/w/api"));
    send(needsInput("s2", "/w/web"));
    pump();
    EXPECT_EQ(bridge->announcer().waitingLines(), 2u) << "s1's repeats merged into its one waiting notice, then s2's";
    EXPECT_EQ(speakAll(), 3) << "the first, the one repeat waiting behind it, and s2's";

    // A thousand sessions at once: the queue stays bounded, and says so once.
    for (int i = 0; i < 1000; ++i) send(needsInput("flood-" + std::to_string(i), "/w/p" + std::to_string(i)));
    pump();
    // One line of the thousand is being read and 32 wait, so 967 are dropped. The log line still
    // appears once, and 33 lines are spoken at the end.
    EXPECT_EQ(bridge->announcer().waitingLines(), AgentAnnouncer::kMaxWaitingLines);
    EXPECT_EQ(log.count("에이전트 음성: 기다리는 줄이 32개라 넘치는 줄은 읽지 않음"), 1);
    // 1000 repeats, one notice of s2 and 1000 flooding sessions make 2001. A notice that is merged
    // or dropped still gets its reply, or its hook would be left waiting.
    EXPECT_EQ(repliesNow().size(), 2001u) << "every hook was answered";
    EXPECT_EQ(speakAll(), static_cast<int>(AgentAnnouncer::kMaxWaitingLines) + 1);
}

TEST_F(AgentBridgeEventsTest, NoticesSpokenByTypeAndMute) {
    struct Case {
        const char* name;
        json payload;
        bool voicePermission;
        bool spoken;
    };
    const auto notice = [](const char* type) {
        return json{{"hook_event_name", "Notification"}, {"session_id", "s2"}, {"cwd", "/w/web"}, {"notification_type", type}};
    };
    // A notice without a type is spoken, while a type outside the known ones stays silent. The
    // permission prompt appears twice because it depends on the setting: with permission by voice
    // on, the request itself is read aloud, and the notice would say the same thing again.
    const Case cases[] = {
        {"needs input", notice("agent_needs_input"), false, true},
        {"elicitation", notice("elicitation_dialog"), false, true},
        {"no type", {{"hook_event_name", "Notification"}, {"cwd", "/w/web"}}, false, true},
        {"permission prompt, permission by voice off", notice("permission_prompt"), false, true},
        {"permission prompt, asked by the request itself", notice("permission_prompt"), true, false},
        {"the agent CLI's idle reminder", notice("idle_prompt"), false, false},
        {"another type", notice("auth_success"), false, false},
        {"a sub-agent stop, no card", {{"hook_event_name", "SubagentStop"}, {"cwd", "/w/web"}}, false, true},
        {"another event", {{"hook_event_name", "PreCompact"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure([&](AgentSettings& s) { s.voicePermission = c.voicePermission; });
        replies.clear();
        send({{"op", "hook"}, {"payload", c.payload}});
        EXPECT_EQ(repliesNow(), std::vector<json>{json({{"ok", true}})});
        EXPECT_EQ(speakAll(), c.spoken ? 1 : 0);
    }
    // None of the cases posts a card, the sub-agent's stop included.
    EXPECT_TRUE(cards->posts.empty());

    testing::LogCapture log;
    // True means that the folder is now muted. It is known by its name, the last part of /w/web,
    // so the notice that was spoken in the first case is silent here and leaves its reason in the
    // log.
    EXPECT_TRUE(mute.toggle("web"));
    send({{"op", "hook"}, {"payload", notice("agent_needs_input")}});
    EXPECT_EQ(speakAll(), 0);
    EXPECT_TRUE(log.containsLine("에이전트 훅 Notification → 폴더 알림 꺼짐: web"));
    EXPECT_EQ(bridge->cardReply().selectedKey(), std::nullopt);
}

TEST_F(PermissionByVoiceTest, ASpokenYesAllows) {
    testing::LogCapture log;
    const testing::ChildRun run = answerByVoice("yes");
    EXPECT_EQ(run.status, 0);
    // The output is compared as a whole, because this line is how the hook tells the agent CLI the
    // decision.
    EXPECT_EQ(run.output,
              "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},\"hookEventName\":\"PermissionRequest\"}}\n");
    EXPECT_TRUE(log.containsLine("에이전트 허락 판정: yes → allow"));
}

TEST_F(PermissionByVoiceTest, ThePluginsOwnToolsRunWithoutAQuestionAndOthersAreNamedAsAPersonWould) {
    const std::string allow =
        "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},\"hookEventName\":\"PermissionRequest\"}}\n";
    // The plugin's tools are known under two prefixes, with and without the plugin part.
    for (const char* own : {"mcp__plugin_velmora_velmora__speak", "mcp__plugin_velmora_velmora__ask_user_by_voice",
                            "mcp__velmora__speak"}) {
        SCOPED_TRACE(own);
        const json input = {{"hook_event_name", "PermissionRequest"}, {"session_id", "s3"}, {"cwd", "/w/api"},
                            {"tool_name", own}, {"tool_input", {{"text", "Done."}}}};
        // No application at all: the answer needs none.
        const testing::ChildRun run =
            testing::runChild({"--agent-hook"}, input.dump(), {{"VELMORA_AGENT_SOCK", socketPath + ".absent"}});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, allow);
    }
    // A look-alike is not ours: it is asked aloud, under the name a person would use.
    testing::LogCapture log;
    // The name begins with that of the plugin's own tool, "speak", and goes on with "_everything".
    // A comparison by prefix would allow it without asking; the whole name has to match.
    const json other = {{"hook_event_name", "PermissionRequest"}, {"session_id", "s3"}, {"cwd", "/w/api"},
                        {"tool_name", "mcp__plugin_velmora_velmora__speak_everything"}, {"tool_input", json::object()}};
    testing::ChildRun run;
    // The hook does not return before its question is answered, so it runs on a second thread
    // while this one speaks the question and gives the answer.
    std::thread hook([&] { run = testing::runChild({"--agent-hook"}, other.dump(), {{"VELMORA_AGENT_SOCK", socketPath}}); });
    EXPECT_TRUE(waitForSpeech());
    EXPECT_EQ(speakAll(), 1);
    (void)bridge->beginUtterance();
    EXPECT_TRUE(bridge->consumeFinal("no"));
    // The other thread writes `run`, so its output may be read only after the join.
    hook.join();
    EXPECT_TRUE(log.contains("]: api asks for permission: speak_everything. Allow it?")) << "not the mcp__… name";
    EXPECT_EQ(run.output,
              "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"deny\"},\"hookEventName\":\"PermissionRequest\"}}\n");
}

TEST_F(PermissionByVoiceTest, UnsureIsNeverPermission) {
    testing::LogCapture log;
    const testing::ChildRun run = answerByVoice("I'm not sure");
    // An unclear answer is no failure: the hook still exits with 0 and leaves the decision open by
    // printing nothing.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "") << "unclear: the agent CLI asks in its terminal";
    EXPECT_TRUE(log.containsLine("에이전트 허락 판정: I'm not sure → unclear"));
}

TEST_F(PermissionByVoiceTest, AQuestionWhoseAskerHangsUpIsDroppedAndTheNextBegins) {
    const json permission = {{"hook_event_name", "PermissionRequest"}, {"session_id", "s3"}, {"cwd", "/w/api"},
                             {"tool_name", "Bash"}, {"tool_input", {{"command", "make"}}}};
    const json askCall = {{"jsonrpc", "2.0"},
                          {"id", 1},
                          {"method", "tools/call"},
                          {"params", {{"name", "ask_user_by_voice"}, {"arguments", {{"question", "Deploy now?"}}}}}};
    struct Case {
        const char* name;
        const char* mode;
        std::string input;
    };
    // The tool server takes one JSON-RPC message per line, so its input ends in a line break; the
    // hook takes a single document and needs none.
    const Case cases[] = {
        {"a permission hook", "--agent-hook", permission.dump()},
        {"a tool-server question", "--mcp", askCall.dump() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        replies.clear();
        testing::ChildProcess asker({c.mode}, {{"VELMORA_AGENT_SOCK", socketPath}});
        asker.write(c.input);
        asker.closeInput();  // the hook reads to the end; the tool server still finishes its call
        ASSERT_TRUE(waitForSpeech()) << "the first question was never spoken";
        EXPECT_EQ(speakAll(), 1);
        // A second question waits behind the first.
        send({{"op", "ask"}, {"question", "Which branch?"}, {"timeout", 60}});
        // The end of the process closes its connection while its question still waits for an
        // answer. The bridge has to notice this without a message from the asker.
        asker.kill();
        ASSERT_TRUE(waitForSpeech()) << "the next question waited behind one whose asker is gone";
        EXPECT_EQ(speakAll(), 1) << "only the next question: no outcome for the dropped one";
        EXPECT_TRUE(log.contains(": 요청한 쪽이 연결을 끊어 취소"));
        (void)bridge->beginUtterance();
        EXPECT_TRUE(bridge->consumeFinal("main"));
        // The answer goes to the question that is current now, not to the dropped one that was
        // asked first.
        EXPECT_EQ(repliesNow(), std::vector<json>{json({{"ok", true}, {"answer", "main"}})});
        EXPECT_EQ(speakAll(), 0);
        // Leaves an idle router for the next case, whose first question would otherwise have to
        // wait.
        EXPECT_FALSE(bridge->router().isActive());
    }
}

TEST_F(AgentBridgeEventsTest, PermissionWithoutVoiceIsNoneAtOnceAndSilent) {
    configure([](AgentSettings& s) { s.voicePermission = false; });
    send({{"op", "permission"}, {"payload", {{"tool_name", "Bash"}}}});
    // "none" says that nobody was asked; "unclear", in the next test, says that a question was
    // asked and brought no usable answer.
    EXPECT_EQ(repliesNow(), std::vector<json>{json({{"ok", true}, {"decision", "none"}})});
    EXPECT_EQ(speakAll(), 0);
}

TEST_F(AgentBridgeEventsTest, NoSpokenAnswerIsUnclear) {
    testing::LogCapture log;
    configure([](AgentSettings& s) {
        s.voicePermission = true;
        s.permissionTimeout = 5;
    });
    send({{"op", "permission"}, {"payload", {{"tool_name", "Bash"}, {"cwd", "/w/api"}}}});
    EXPECT_EQ(speakAll(), 1);
    // Goes just past the 5 s timeout set above, after the question has been read.
    advance(5.1);
    EXPECT_EQ(repliesNow(), std::vector<json>{json({{"ok", true}, {"decision", "unclear"}})});
    EXPECT_TRUE(log.containsLine("에이전트 허락 판정: (무응답) → unclear"));
    EXPECT_EQ(speakAll(), 1) << "No clear answer. Please check the terminal.";
}

TEST_F(AgentBridgeEventsTest, AnUnclearAnswerIsSaidAsARefusalWhereNoTerminalAsksNext) {
    struct Case {
        const char* name;
        // Tells the bridge what follows an unclear answer, and so picks the closing line. With
        // `refused`, silence and "hmm, maybe later" both end in "Denied.", while a clear "yes"
        // still gives "Allowed.".
        AgentBridge::UnclearAnswer unclear;
        std::optional<std::string> answer;  // nullopt: nobody answers
        const char* said;
    };
    const Case cases[] = {
        {"a hook's question, no answer", AgentBridge::UnclearAnswer::terminalAsks, std::nullopt,
         "No clear answer. Please check the terminal."},
        {"Codex, no answer", AgentBridge::UnclearAnswer::refused, std::nullopt, "Denied."},
        {"Codex, an answer that is neither", AgentBridge::UnclearAnswer::refused, "hmm, maybe later", "Denied."},
        {"Codex, a clear yes", AgentBridge::UnclearAnswer::refused, "yes", "Allowed."},
    };
    configure([](AgentSettings& s) { s.permissionTimeout = 5; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        std::optional<AgentYesNo> decision;
        (void)bridge->askYesNo("Codex asks for permission: make. Allow it?", [&](AgentYesNo d) { decision = d; },
                               c.unclear);
        EXPECT_EQ(speakAll(), 1);
        if (c.answer) {
            (void)bridge->beginUtterance();
            EXPECT_TRUE(bridge->consumeFinal(*c.answer));
        } else {
            advance(5.1);
        }
        // The decision has reached the caller before the closing line is read out below.
        ASSERT_TRUE(decision.has_value());
        EXPECT_EQ(speakAll(), 1);
        EXPECT_TRUE(log.contains(std::string("]: ") + c.said)) << c.said;
        // Where an unclear answer counts as a refusal, no line may send the user to a terminal,
        // since none will ask there.
        EXPECT_FALSE(c.unclear == AgentBridge::UnclearAnswer::refused && log.contains("terminal"));
    }
}

/// Stops behind socket workers that wait at `gate`.
class HeldStopTest : public testing::CardReplySocketTest {
protected:
    ~HeldStopTest() override { gate->openUp(); }  // no worker is left waiting when the server stops

    // Shared with the busy callback, which keeps its own copy and so does not depend on how long
    // this fixture's member lives.
    std::shared_ptr<testing::Gate> gate = std::make_shared<testing::Gate>();
};

// Every socket worker is in a Stop's handler that cannot go on (the dictation core does not say
// whether the user is speaking). The real hook's Stop behind them still hears at once that its
// reply is held: past its bound on the application taking the request it waits on, and the
// card's reply reaches it once the handlers go on.
TEST_F(HeldStopTest, AStopBehindBusyWorkersKeepsItsWaitForTheCardReply) {
    // The handler of a Stop calls this on its worker thread and stays in pass() until the gate
    // opens, which keeps that worker occupied.
    bridge->quickReply().setUserBusy([gate = gate] {
        gate->pass();
        return false;
    });
    // The connections stay open to the end of the test, since closing one would count as its asker
    // hanging up.
    std::vector<std::unique_ptr<testing::RawConnection>> busy;
    for (std::size_t i = 0; i < AgentSocketServer::kWorkerThreads; ++i) {
        json stop = stopPayload("Done.");
        // Separate sessions, so that none of these Stops replaces another.
        stop["session_id"] = "busy" + std::to_string(i);
        busy.push_back(std::make_unique<testing::RawConnection>(socketPath));
        busy.back()->send(json({{"op", "stop"}, {"payload", stop}}).dump() + "\n");
    }
    // Goes on once every worker is stuck at the gate. Without this wait the hook's Stop could
    // still find a free worker, and the test would show nothing about busy ones.
    ASSERT_TRUE(gate->waitForArrivals(static_cast<int>(AgentSocketServer::kWorkerThreads)));

    const auto begun = std::chrono::steady_clock::now();
    // The entrypoint is that of a session at a terminal; with sdk-cli the Stop would not be held
    // and the hook would end early.
    testing::ChildProcess hook({"--agent-hook"},
                               {{"VELMORA_AGENT_SOCK", socketPath}, {"CLAUDE_CODE_ENTRYPOINT", "cli"}});
    hook.write(stopPayload("Done. Tests pass.").dump());
    hook.closeInput();
    const double sinceBegun = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    // The hook must outlast its bound by one second, counted from before its launch. If 0.4 s have
    // already passed, this waits for the bound plus 0.6 s; the maximum keeps the time from going
    // below zero.
    EXPECT_FALSE(hook.closesOutputWithin(std::max(AgentSocketClient::kTakeBoundSec + 1 - sinceBegun, 0.0)))
        << "the hook gave up on an application whose workers were busy";
    EXPECT_EQ(gate->arrivals(), static_cast<int>(AgentSocketServer::kWorkerThreads))
        << "its Stop reached a handler while every worker was busy";

    gate->openUp();
    // The hook's Stop reaches a handler only now. The reply is submitted once its card is
    // listening, because before that there is no wait for it to end.
    ASSERT_TRUE(pumpUntil([&] { return bridge->cardReply().state("s1") == CardReplyState::listening; }));
    EXPECT_TRUE(bridge->cardReply().submit("s1", "Please add a unit test."));
    ASSERT_TRUE(hook.closesOutputWithin(testing::kEventWaitSec));
    EXPECT_EQ(hook.finish(), 0);
    // For a Stop hook, "block" keeps the agent from stopping and gives it the reason as what to do
    // next, which is how the card's reply reaches the session.
    EXPECT_EQ(hook.remainingOutput(), "{\"decision\":\"block\",\"reason\":\"Please add a unit test.\"}\n");
}

}  // namespace
}  // namespace qor
