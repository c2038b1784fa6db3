/*
 * Turns the coding agent's hook payloads into cards, spoken lines and replies on the socket. Plain
 * hooks and Stops share one routine that posts the card, checks announcing and muting, then
 * speaks, with the quick-reply window opening after the speech. A Stop that may wait first
 * registers its held reply and only then runs that routine; the user's words later go to the
 * terminal or back in the hook reply. Permission requests become a spoken question whose outcome
 * is the reply. Each entry that needs the bridge locks the weak pointer first and has an answer
 * ready for when it is gone.
 */
#include "agent/agent_bridge_events.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "agent/agent_card_center.h"
#include "agent/agent_phrase.h"
#include "agent/agent_project_mute.h"
#include "agent/agent_terminal_route.h"
#include "agent/card_reply_hub.h"
#include "agent/quick_reply_driver.h"
#include "agent/terminal_prompt_sync.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "tts/agent_summary.h"
#include "tts/voice_summary.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace qor {

namespace {

constexpr const char* kDefaultProject = "Claude";

// A missing key, a null and a value of another type all give nullopt, so callers need no type
// checks and `get` is not reached with a non-string.
std::optional<std::string> stringField(const nlohmann::json& payload, const char* key) {
    const auto it = payload.find(key);
    if (it == payload.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string spokenProject(const std::string& project) { return project.empty() ? kDefaultProject : project; }

/// The notification types that are read aloud ("" for a notice without a type).
bool isSpokenNotification(const std::string& type) {
    return type == "permission_prompt" || type == "agent_needs_input" || type == "elicitation_dialog" ||
           type.empty();
}

/// A tool as a person names it: "mcp__plugin_notes_notes__search" is "search"; the agent CLI's
/// own tools ("Bash", "Edit") keep their names.
std::optional<std::string> spokenToolName(std::optional<std::string> name) {
    if (!name || !name->starts_with("mcp__")) return name;
    // In "mcp__notes__search" the last "__" is at 10, giving "search". In "mcp__search" it is at
    // 3, inside the prefix, and in "mcp__notes__" nothing follows it; both names stay whole.
    const std::size_t last = name->rfind("__");
    if (last == std::string::npos || last < 5 || last + 2 >= name->size()) return name;
    return name->substr(last + 2);
}

}  // namespace

// The mute list is kept by reference, so one passed in must outlive this object.
AgentBridgeEvents::AgentBridgeEvents(std::weak_ptr<AgentBridge> owner, AgentProjectMute* muteList)
    : bridge(std::move(owner)), mute(muteList ? *muteList : AgentProjectMute::shared()) {}

void AgentBridgeEvents::say(const std::string& text, std::function<void()> done) {
    if (auto self = bridge.lock()) {
        self->announcer().say(text, std::move(done));
        return;
    }
    // With no announcer to reach, the callback still runs, so a caller that waits for the end of
    // the line is not left hanging.
    if (done) done();
}

void AgentBridgeEvents::handleHook(const nlohmann::json& payload, bool quick) {
    if (auto self = bridge.lock()) (void)hookEvent(*self, payload, quick, self->settings());
}

bool AgentBridgeEvents::hookEvent(AgentBridge& self, const nlohmann::json& payload, bool quick, const AgentSettings& s,
                                  std::optional<bool> busyAtNotice) {
    self.noteCwd(payload);
    const std::string event = stringField(payload, "hook_event_name").value_or("");
    const std::optional<std::string> lastMessage = stringField(payload, "last_assistant_message");

    // Comes before the announce and mute checks, so those silence the voice but not the card. A
    // Stop without a last message posts nothing.
    if (event == "Stop" && s.answerCard && lastMessage) {
        self.cards()->post(stringField(payload, "session_id"), stringField(payload, "cwd"), *lastMessage,
                            stringField(payload, "transcript_path"));
    }

    // An empty key stands for "no quick window" in the rest of this function. It takes the
    // caller's `quick` and both card settings to get a real one.
    const std::string key = quick && s.answerCard && s.cardReply ? AgentBridge::sessionKey(payload) : "";
    bool busy = false;
    // Read now and captured below, because the window opens only after the line was spoken or
    // dropped, when the user's state may have changed.
    if (!key.empty()) busy = busyAtNotice ? *busyAtNotice : self.quickReply().noticeBusy();
    auto afterNotice = [weak = self.weak_from_this(), key, busy] {
        if (key.empty()) return;
        if (auto owner = weak.lock()) owner->quickReply().open(key, busy);
    };

    if (!s.announce) {
        // Nothing will be spoken, so no announcer can run the callback: a Notification opens its
        // window here, while a Stop leaves that to the caller through the true result.
        if (event == "Notification") afterNotice();
        return event == "Stop" && !key.empty();
    }

    const std::string project = AgentSummary::projectName(stringField(payload, "cwd"));
    const bool notice = event == "Stop" || event == "SubagentStop" || event == "Notification";
    // Leaving here also drops `afterNotice`, so a muted project gets no quick window either.
    if (notice && mute.isMuted(project)) {
        logLine("에이전트 훅 " + event + " → 폴더 알림 꺼짐: " + project);
        return false;
    }

    std::string line;
    // A SubagentStop is spoken like a Stop, but the card above is posted for a Stop alone.
    if (event == "Stop" || event == "SubagentStop") {
        line = VoiceSummary::doneLine(lastMessage, spokenProject(project), s.voiceSummary);
        logLine("에이전트 훅 Stop → 읽기: " + line);
    } else if (event == "Notification") {
        const std::string type = stringField(payload, "notification_type").value_or("");
        // A permission prompt is asked aloud by the permission request itself.
        if ((type == "permission_prompt" && s.voicePermission) || !isSpokenNotification(type)) return false;
        line = AgentPhrase::needsInput(s.needsInputTemplate, spokenProject(project), "", "");
        logLine("에이전트 훅 Notification(" + type + ") → 읽기: " + line);
    } else {
        return false;
    }
    // A session that repeats a notice while the same one still waits to be read is heard once.
    self.announcer().say(line, std::move(afterNotice), AgentBridge::sessionKey(payload));
    // The announcer now holds the callback that opens the window; returning true would make
    // `handleStop` open it a second time.
    return false;
}

void AgentBridgeEvents::handleStop(const nlohmann::json& payload, std::shared_ptr<AgentSocketHangup> hangup,
                                   AgentSocketReply reply) {
    auto self = bridge.lock();
    if (!self) {
        reply({{"ok", true}});
        return;
    }
    // The whole Stop is decided on one settings record and one reading of the user's business:
    // a card whose reply is waited for is the card posted, whatever changes meanwhile.
    const bool busy = self->quickReply().noticeBusy();
    const std::string key = AgentBridge::sessionKey(payload);
    const AgentSettings s = self->settings();
    if (!AgentBridge::stopMayWait(payload, s)) {
        (void)hookEvent(*self, payload, true, s, busy);
        reply({{"ok", true}});
        return;
    }

    logLine(fmt::format("카드 대답 대기 시작({}초)", static_cast<long long>(std::floor(s.cardReplyWait))));
    // A copy taken once and captured by the callback, so the reachability check and the later
    // typing use the same windows even if `setTerminalWindows` is called during the wait.
    const AgentTerminalWindows windows = self->terminalWindows();
    std::optional<AgentTerminal> terminal = AgentTerminalRoute::of(payload);
    // An unreachable terminal is treated as an unknown one, so the code below has a single
    // condition to test, and `holdStopReply` is told the same through `!terminal`.
    if (terminal && !AgentTerminalRoute::reachable(*terminal, windows)) terminal.reset();
    if (!terminal) logLine("카드 대답: 세션의 터미널을 몰라 대답은 훅으로만 감");
    (void)self->holdStopReply(
        key, AgentSummary::projectName(stringField(payload, "cwd")), s.cardReplyWait, !terminal, hangup,
        [reply = std::move(reply), terminal, windows](std::optional<std::string> text) {
            // The wait ended without any words, so the Stop is released with no "reply" field.
            if (!text) {
                reply({{"ok", true}});
                return;
            }
            if (!terminal) {
                logLine("카드 대답 → 훅으로 보냄(터미널 모름)");
                reply({{"ok", true}, {"reply", *text}});
                return;
            }
            // Typed first, then the Stop ends: the agent takes the prompt waiting in its
            // terminal as the user's next words. The typing runs off the thread that ended the wait.
            platform::DispatchQueue::global(platform::QoS::userInitiated).async([reply, terminal, windows, text] {
                AgentTerminalRoute::type(*terminal, *text, windows, [reply, terminal, text](bool typed) {
                    // Success leaves out "reply", since the agent already has the words in its
                    // terminal and would otherwise get them twice. A failure sends them through
                    // the hook, so they are not lost. Either way the held request gets one answer.
                    if (typed) {
                        logLine("카드 대답 → 터미널에 입력(" + terminal->description() + ")");
                        reply({{"ok", true}});
                    } else {
                        logLine("카드 대답 → 터미널 입력 실패, 훅으로 보냄");
                        reply({{"ok", true}, {"reply", *text}});
                    }
                });
            });
        });
    // The card is posted once its session waits: a full stack then keeps it before any card
    // that can take no reply.
    if (hookEvent(*self, payload, true, s, busy)) self->quickReply().open(key, busy);
}

void AgentBridgeEvents::handlePermission(const nlohmann::json& payload, std::shared_ptr<AgentSocketHangup> hangup,
                                         AgentSocketReply reply) {
    auto self = bridge.lock();
    if (!self) {
        // "none" reports that no spoken decision was made; it is also the answer when voice
        // permission is off.
        reply({{"ok", true}, {"decision", "none"}});
        return;
    }
    self->noteCwd(payload);
    if (!self->settings().voicePermission) {
        reply({{"ok", true}, {"decision", "none"}});
        return;
    }
    const std::string project = spokenProject(AgentSummary::projectName(stringField(payload, "cwd")));
    const auto input = payload.find("tool_input");
    // Points into `payload` rather than copying, so it is valid only during this call; `toolBrief`
    // uses it at once. Absent or non-object input becomes null.
    const nlohmann::json* toolInput = input != payload.end() && input->is_object() ? &*input : nullptr;
    const std::string tool = AgentSummary::toolBrief(spokenToolName(stringField(payload, "tool_name")), toolInput);
    // Returns an id straight away while the decision arrives later through the callback, which
    // owns the reply from here on.
    const int id = self->askYesNo(UIStrings::t(LKey::agentPermAskFmt, project, tool),
                                  [reply = std::move(reply)](AgentYesNo decision) {
                                      reply({{"ok", true}, {"decision", rawValue(decision)}});
                                  });
    // Ties the question to the connection by its id, so that a request whose caller hangs up does
    // not leave its question being asked.
    self->withdrawOnHangup(hangup, id);
}

std::optional<std::string> AgentBridgeEvents::takeAppends(const std::string& key) {
    auto self = bridge.lock();
    // A missing bridge looks the same to the caller as a session with no additions.
    return self ? self->cardReply().takeAppends(key) : std::nullopt;
}

// Built from the settings alone, so the answer does not depend on the bridge being alive.
nlohmann::json AgentBridgeEvents::promptHookObject(const VoiceSummarySettings& settings) {
    return VoiceSummary::promptHookObject(settings);
}

std::optional<std::string> AgentBridgeEvents::acceptsTerminalPrompt(const nlohmann::json& payload) {
    return TerminalPromptSync::accepts(payload);
}

void AgentBridgeEvents::terminalPrompt(const std::string& key, const std::optional<std::string>& cwd,
                                       const std::string& text, const std::optional<std::string>& transcriptPath,
                                       bool openIfClosed) {
    if (auto self = bridge.lock()) self->cards()->terminalPrompt(key, cwd, text, transcriptPath, openIfClosed);
}

}  // namespace qor
