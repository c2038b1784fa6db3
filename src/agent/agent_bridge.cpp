/*
 * Connects agent requests arriving on a socket with speech, answer cards and Codex. The socket
 * server passes each request to handle, which takes a snapshot of the settings and either replies
 * at once or moves the reply into a callback that a later answer, time-out or card reply
 * completes. Spoken questions run as a chain: ask enqueues, begin speaks, the end of speech opens
 * listening and starts the timer, and whatever ends a question begins the next. Callbacks that
 * outlive a call hold the bridge weakly and must lock it before use, so a bridge has to be owned
 * by a shared_ptr.
 */
#include "agent/agent_bridge.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge_events.h"
#include "agent/agent_bridge_services.h"
#include "agent/agent_card_center.h"
#include "agent/agent_cli.h"
#include "agent/agent_socket_path.h"
#include "agent/agent_voice_gate.h"
#include "agent/card_reply_hub.h"
#include "agent/codex_adapter.h"
#include "agent/quick_reply_driver.h"
#include "settings/ui_strings.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/settings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

namespace {

// Limits in seconds for questions that arrive over the socket. Codex questions use the default
// directly, while yes/no questions take their time from the settings instead.
constexpr double kDefaultAskTimeoutSec = 60;
constexpr double kMinAskTimeoutSec = 5;
constexpr double kMaxAskTimeoutSec = 600;

// Allocated once and never freed, so the returned reference stays valid even during static
// destruction at exit.
const nlohmann::json& emptyObject() {
    static const nlohmann::json* const empty = new nlohmann::json(nlohmann::json::object());
    return *empty;
}

/// The request's "payload" when it is an object, else an empty one.
const nlohmann::json& payloadOf(const nlohmann::json& request) {
    // The result refers into the request itself, so it may be used only while the request lives.
    const auto it = request.find("payload");
    return it != request.end() && it->is_object() ? *it : emptyObject();
}

// A value of another type counts as missing, so a message with "op": 5 ends up as an empty op and
// is answered "unknown op". On JSON that is not an object, find returns end, which gives nullopt
// too.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

AgentBridge& AgentBridge::shared() {
    // Never destroyed on purpose: socket workers and queued time-outs may still reach it at exit.
    static AgentBridge* const instance = [] {
        // The heap-allocated shared_ptr is never deleted, so the use count cannot reach zero,
        // while weak_from_this still works as it does for any other bridge.
        auto* owner = new std::shared_ptr<AgentBridge>(create(AgentSettings::fileURL()));
        return owner->get();
    }();
    return *instance;
}

/// What the Codex adapter reaches of the bridge; the adapter holds it weakly.
class AgentBridge::CodexLink final : public CodexBridge {
public:
    // The weak pointer avoids a cycle, since the bridge owns this link. Once the bridge is gone,
    // permissions are refused, questions get no answer and speech is dropped, so a waiting
    // callback is still completed.
    explicit CodexLink(std::weak_ptr<AgentBridge> bridge) : bridge(std::move(bridge)) {}

    void say(const std::string& text) override {
        if (auto self = bridge.lock()) self->currentServices()->say(text, nullptr);
    }
    void askPermission(const std::string& question, std::function<void(bool)> done) override {
        auto self = bridge.lock();
        if (!self) {
            done(false);
            return;
        }
        // Codex gets a plain bool: only a clear allow becomes true, while a denial, an unclear
        // answer and silence all become false.
        self->askYesNo(
            question, [done = std::move(done)](AgentYesNo decision) { done(decision == AgentYesNo::allow); },
            UnclearAnswer::refused);
    }
    void askQuestion(const std::string& question, std::function<void(std::optional<std::string>)> done) override {
        auto self = bridge.lock();
        if (!self) {
            done(std::nullopt);
            return;
        }
        (void)self->ask(question, kDefaultAskTimeoutSec, std::move(done));
    }
    std::string codexWorkdir() override {
        auto self = bridge.lock();
        // Without a bridge the folder comes from default settings and no recent agent folder.
        return self ? std::as_const(*self).codexWorkdir() : AgentSettings{}.effectiveCodexWorkdir(std::nullopt);
    }

private:
    std::weak_ptr<AgentBridge> bridge;
};

std::shared_ptr<AgentBridge> AgentBridge::create(std::filesystem::path settingsFile) {
    return create(std::move(settingsFile), nullptr, nullptr);
}

// Construction is finished here and not in the constructor, because the callbacks need a weak
// pointer and that exists only once a shared_ptr owns the bridge. The bridge keeps a reference to
// the gate, so a gate passed in must outlive it.
std::shared_ptr<AgentBridge> AgentBridge::create(std::filesystem::path settingsFile,
                                                 std::unique_ptr<AgentAnnouncer> announcer, AgentVoiceGate* gate) {
    AgentVoiceGate& voiceGate = gate ? *gate : AgentVoiceGate::shared();
    // The gate is chosen before this point because the announcer made here must share the same
    // one.
    if (!announcer) announcer = std::make_unique<AgentAnnouncer>(nullptr, &voiceGate);
    std::shared_ptr<AgentBridge> bridge(new AgentBridge(std::move(settingsFile), std::move(announcer), voiceGate));
    std::weak_ptr<AgentBridge> weak = bridge;
    // Reads the setting at each call, so a voice changed through apply is used without rebuilding
    // the announcer. A strong capture would keep the bridge alive through the announcer it owns.
    bridge->voice->savedVoiceID = [weak] {
        auto self = weak.lock();
        return self ? self->settings().voiceID : std::string();
    };
    bridge->setServices(std::make_shared<AgentBridgeEvents>(weak));
    return bridge;
}

// The settings are loaded from the member, not from the moved-from parameter. This relies on
// settingsFile being declared before current in the class, since members are initialized in
// declaration order.
AgentBridge::AgentBridge(std::filesystem::path file, std::unique_ptr<AgentAnnouncer> announcer, AgentVoiceGate& gate)
    : settingsFile(std::move(file)),
      current(AgentSettings::load(settingsFile)),
      services(std::make_shared<UnwiredAgentBridgeServices>()),
      voiceGate(gate),
      voice(std::move(announcer)),
      hub(CardReplyHub::create()),
      cardCenter(std::make_shared<UnwiredAgentCardCenter>()) {}

// By now weak pointers to the bridge no longer lock, so a request that arrives during this stop
// gets the plain "ok": false reply.
AgentBridge::~AgentBridge() { stop(); }

// Null is replaced by the unwired center, so cards() never returns null and callers need no check.
void AgentBridge::setCards(std::shared_ptr<AgentCardCenter> newCards) {
    if (!newCards) newCards = std::make_shared<UnwiredAgentCardCenter>();
    {
        std::lock_guard guard(partsLock);
        cardCenter = newCards;
    }
    // The hub gets only a weak reference to the cards; once that center is released, composing a
    // reply yields nullopt.
    std::weak_ptr<AgentCardCenter> weakCards = newCards;
    hub->setComposer([weakCards](std::string_view text, const std::vector<std::string>& attachments) {
        auto cards = weakCards.lock();
        return cards ? cards->composeReply(text, attachments) : std::nullopt;
    });
}

std::shared_ptr<AgentCardCenter> AgentBridge::cards() const {
    std::lock_guard guard(partsLock);
    return cardCenter;
}

QuickReplyDriver& AgentBridge::quickReply() {
    {
        std::lock_guard guard(partsLock);
        if (quick) return *quick;
    }
    // Made outside the lock: the driver has a lock of its own.
    std::shared_ptr<QuickReplyDriver> made = QuickReplyDriver::create(hub);
    made->setEnabled([weak = weak_from_this()] {
        auto self = weak.lock();
        return self && self->settings().quickReply;
    });
    // Two threads may both reach this point with a driver of their own. The first one stored wins
    // and both return it; the other driver is destroyed after the lock is released, because made
    // was declared before guard.
    std::lock_guard guard(partsLock);
    if (!quick) quick = std::move(made);
    return *quick;
}

CodexAdapter& AgentBridge::codex() {
    std::lock_guard guard(partsLock);
    if (!codexAdapter) {
        // The adapter sees the link only through a weak pointer, so the bridge has to store the
        // shared one; a local link would expire as soon as this method returned.
        codexLink = std::make_shared<CodexLink>(weak_from_this());
        codexAdapter = std::make_unique<CodexAdapter>(std::weak_ptr<CodexBridge>(codexLink));
    }
    return *codexAdapter;
}

// The answer comes back through ask, so done may run on whichever thread delivers the text or ends
// the question. If the question is withdrawn, neither done nor the spoken outcome follows.
int AgentBridge::askYesNo(const std::string& question, std::function<void(AgentYesNo)> done, UnclearAnswer unclear) {
    return ask(question, settings().permissionTimeout,
        [weak = weak_from_this(), done = std::move(done), unclear](std::optional<std::string> answer) {
            // Silence skips the classifier and counts as unclear. With terminalAsks the user then
            // hears the no-answer text, with refused the denial text.
            const AgentYesNo decision = answer ? AgentYesNoClassifier::classify(*answer) : AgentYesNo::unclear;
            logLine("에이전트 허락 판정: " + answer.value_or("(무응답)") + " → " + rawValue(decision));
            if (auto self = weak.lock()) {
                // Without a terminal to ask next, an unclear answer is a refusal and is said as one.
                const LKey outcome = decision == AgentYesNo::allow                                   ? LKey::agentPermAllowed
                                     : decision == AgentYesNo::deny || unclear == UnclearAnswer::refused ? LKey::agentPermDenied
                                                                                                      : LKey::agentPermNoAnswer;
                self->currentServices()->say(UIStrings::t(outcome), nullptr);
            }
            // The caller receives the raw decision: an unclear answer stays unclear here even when
            // it was spoken as a refusal, so callers must treat it as not allowed themselves.
            if (done) done(decision);
        });
}

AgentSettings AgentBridge::settings() const {
    std::lock_guard guard(settingsLock);
    return current;
}

void AgentBridge::apply(const AgentSettings& newSettings) {
    {
        // The lock covers only the copy, because saving and starting or stopping the server take
        // longer, and start reads the settings again under this same non-recursive lock.
        std::lock_guard guard(settingsLock);
        current = newSettings;
    }
    (void)newSettings.save(settingsFile);  // a failure is logged there; the record stays in force
    // Applying enabled settings while the server runs leaves it and its connections as they are,
    // since start returns early when listening.
    if (newSettings.enabled) {
        start();
    } else {
        stop();
    }
}

void AgentBridge::start() {
    if (!settings().enabled || isListening()) return;
    const std::string path = AgentSocketPath::resolve(AgentSocketPath::processEnvironment());
    // The usual socket lies in the configuration folder: never in one that is not ours.
    if (std::filesystem::path(path).parent_path() == velmoraConfigDir() && !ConfigFolder::isUsable(velmoraConfigDir())) {
        logLine("에이전트 브리지 시작 실패(이미 사용 중이거나 경로 오류): " + path);
        return;
    }
    // The server belongs to the bridge and its handlers run on connection threads, so they hold
    // the bridge weakly; a strong capture would form a cycle and the destructor would never run.
    auto candidate = std::make_unique<AgentSocketServer>(
        path,
        [weak = weak_from_this()](const AgentSocketRequest& request, AgentSocketReply reply) {
            if (auto self = weak.lock()) {
                self->handle(request, std::move(reply));
            } else {
                // The client is still waiting for a reply, so it gets one even though nobody can
                // handle the request.
                reply({{"ok", false}});
            }
        },
        [weak = weak_from_this()](const nlohmann::json& message) {
            const auto self = weak.lock();
            return self && self->mayHold(message);
        });
    // Started outside the lock (it may log); a concurrent start that won meanwhile made this one
    // fail its probe already.
    if (!candidate->start()) {
        logLine("에이전트 브리지 시작 실패(이미 사용 중이거나 경로 오류): " + path);
        return;
    }
    {
        std::lock_guard guard(serverLock);
        // Stored only after a successful start, so isListening is never true for a server that
        // failed to open its socket.
        server = std::move(candidate);
    }
    logLine("에이전트 브리지 시작: " + path);
}

void AgentBridge::stop() {
    std::unique_ptr<AgentSocketServer> stopping;
    {
        std::lock_guard guard(serverLock);
        // Moving the server out empties the member at once: isListening turns false, and a second
        // stop finds nothing to do. The stopping itself then runs without the lock, so other
        // threads can still query the state.
        stopping = std::move(server);
    }
    if (stopping) stopping->stop();
}

bool AgentBridge::isListening() const {
    std::lock_guard guard(serverLock);
    return server != nullptr;
}

void AgentBridge::setServices(std::shared_ptr<AgentBridgeServices> newServices) {
    // Keeps the pointer non-null, which lets callers of currentServices use the result without a
    // check.
    if (!newServices) newServices = std::make_shared<UnwiredAgentBridgeServices>();
    std::lock_guard guard(servicesLock);
    services = std::move(newServices);
}

// Returns a shared copy, so services in use stay alive when setServices replaces them in the
// middle of a request.
std::shared_ptr<AgentBridgeServices> AgentBridge::currentServices() const {
    std::lock_guard guard(servicesLock);
    return services;
}

bool AgentBridge::announcesVoiceSummary() const {
    const AgentSettings s = settings();
    return s.enabled && s.announce;
}

// The two locks are taken one after the other and never together, so no lock order has to be kept
// here.
std::string AgentBridge::codexWorkdir() const {
    const AgentSettings s = settings();
    return s.effectiveCodexWorkdir(recentCwd());
}

std::optional<std::string> AgentBridge::recentCwd() const {
    std::lock_guard guard(recentLock);
    return recentFolder;
}

void AgentBridge::setCardProject(const std::string& key, const std::string& project) {
    std::lock_guard guard(recentLock);
    cardProjects[key] = project;
}

std::optional<int> AgentBridge::holdStopReply(const std::string& key, const std::string& project, double waitSec,
                                              bool hookOnly, const std::shared_ptr<AgentSocketHangup>& hangup,
                                              std::function<void(std::optional<std::string>)> reply) {
    // Stored before the wait begins, so the project name is already there when the held card can
    // first be looked up.
    setCardProject(key, project);
    const std::optional<int> id = cardReply().wait(key, waitSec, std::move(reply), hookOnly);
    // Without an id the reply has already been given and nothing is left to cancel. Otherwise a
    // closed connection ends exactly this wait, even if the same session holds another.
    if (id && hangup) {
        hangup->setAction([weak = weak_from_this(), id = *id] {
            if (auto owner = weak.lock()) (void)owner->cardReply().hangup(id);
        });
    }
    return id;
}

std::optional<std::string> AgentBridge::cardProject(const std::string& key) const {
    std::lock_guard guard(recentLock);
    const auto it = cardProjects.find(key);
    if (it == cardProjects.end()) return std::nullopt;
    return it->second;
}

std::string AgentBridge::sessionKey(const nlohmann::json& payload) {
    // With "session_id": "" and "cwd": "/work" the key is "/work". Sessions that send no id
    // therefore share one key per folder.
    if (const auto id = optionalString(payload, "session_id"); id && !id->empty()) return *id;
    return optionalString(payload, "cwd").value_or("");
}

std::optional<std::string> AgentBridge::postToolTarget(const nlohmann::json& payload) {
    // A sub-agent's call carries the session of its parent, so without this test it could take
    // additions meant for the main conversation.
    if (const auto agent = optionalString(payload, "agent_id"); agent && !agent->empty()) return std::nullopt;
    std::string key = sessionKey(payload);
    if (key.empty()) return std::nullopt;
    return key;
}

std::optional<std::string> AgentBridge::postToolAppend(const nlohmann::json& payload, AgentBridgeServices& hub,
                                                       bool enabled) {
    // Both tests come before takeAppends, since taking removes the additions from waiting; a
    // disabled or sub-agent call must leave them for a later one.
    if (!enabled) return std::nullopt;
    const auto target = postToolTarget(payload);
    if (!target) return std::nullopt;
    return hub.takeAppends(*target);
}

bool AgentBridge::isNonInteractive(const nlohmann::json& payload) {
    // The comparison is case-sensitive and tests the start only; a missing field counts as
    // interactive.
    const auto entrypoint = optionalString(payload, "velmora_entrypoint");
    return entrypoint && entrypoint->starts_with("sdk");
}

bool AgentBridge::stopMayWait(const nlohmann::json& payload, const AgentSettings& s) {
    return s.answerCard && s.cardReply && !sessionKey(payload).empty() && !isNonInteractive(payload) &&
           !platform::Text::trim(optionalString(payload, "last_assistant_message").value_or("")).empty();
}

// Has to agree with the branches of handle. A blank question is refused there at once, so it
// yields false here, and an op not named here is never reported as held.
bool AgentBridge::mayHold(const nlohmann::json& message) const {
    const std::string op = optionalString(message, "op").value_or("");
    const AgentSettings s = settings();
    if (!s.enabled) return false;
    if (op == "stop") return stopMayWait(payloadOf(message), s);
    if (op == "permission") return s.voicePermission;
    if (op == "ask") return !platform::Text::trim(optionalString(message, "question").value_or("")).empty();
    return false;
}

void AgentBridge::handle(const AgentSocketRequest& request, AgentSocketReply reply) {
    const nlohmann::json& message = request.message;
    const std::string op = optionalString(message, "op").value_or("");
    const AgentSettings s = settings();
    // Ping is answered before the enabled test, so a client can tell a bridge that is switched off
    // from one that is not running.
    if (op == "ping") {
        reply({{"ok", true}, {"enabled", s.enabled}});
        return;
    }
    if (!s.enabled) {
        reply({{"ok", false}, {"disabled", true}});
        return;
    }
    // One services object and one settings snapshot serve the whole request, so a change made
    // meanwhile cannot mix old and new halves.
    const std::shared_ptr<AgentBridgeServices> parts = currentServices();
    const nlohmann::json& payload = payloadOf(message);

    if (op == "hook") {
        // The flag is true only for the exact event name "Notification"; a missing name compares
        // unequal and gives false.
        parts->handleHook(payload, optionalString(payload, "hook_event_name") == "Notification");
        reply({{"ok", true}});
    } else if (op == "stop") {
        // The reply is moved away, so from here on the services must answer; the hangup lets them
        // drop the request when its client leaves.
        parts->handleStop(payload, request.hangup, std::move(reply));
    } else if (op == "posttool" || op == "posttool-hook") {
        const std::optional<std::string> append = postToolAppend(payload, *parts, s.cardReply);
        // The hook variant prints the reply as it is, so it needs the hook's own object, or an
        // empty one when nothing waits; the other variant wraps the text in "append".
        if (op == "posttool-hook") {
            reply(AgentCLI::postToolHookObject(append).value_or(nlohmann::json::object()));
        } else if (append) {
            reply({{"ok", true}, {"append", *append}});
        } else {
            reply({{"ok", true}});
        }
    } else if (op == "prompt-hook") {
        const bool wantsSummary = s.enabled && s.announce && !isNonInteractive(payload);
        // Replied before the prompt is processed, so the agent is not kept waiting by the card
        // work that follows.
        reply(wantsSummary ? parts->promptHookObject(s.voiceSummary) : nlohmann::json::object());
        handlePrompt(payload, s);
    } else if (op == "prompt") {
        reply({{"ok", true}});
        handlePrompt(payload, s);
    } else if (op == "permission") {
        parts->handlePermission(payload, request.hangup, std::move(reply));
    } else if (op == "speak") {
        parts->say(optionalString(message, "text").value_or(""), nullptr);
        reply({{"ok", true}});
    } else if (op == "ask") {
        const std::string question = platform::Text::trim(optionalString(message, "question").value_or(""));
        if (question.empty()) {
            // Nothing to ask: listening would take whatever the user says next as an answer.
            logLine("에이전트 질문: 물을 말이 없어 거절");
            reply({{"ok", false}, {"error", "no question"}});
            return;
        }
        // A missing or non-numeric timeout becomes 60 seconds; after the clamp below, 2 becomes 5
        // and 900 becomes 600.
        const auto timeoutField = message.find("timeout");
        double timeout = timeoutField != message.end() && timeoutField->is_number() ? timeoutField->get<double>()
                                                                                   : kDefaultAskTimeoutSec;
        timeout = std::min(std::max(timeout, kMinAskTimeoutSec), kMaxAskTimeoutSec);
        // The callback owns the reply and runs when the question is answered or times out, which
        // can be long after handle has returned.
        const int id = ask(question, timeout,
                           [reply = std::move(reply)](std::optional<std::string> answer) {
                               if (answer) {
                                   reply({{"ok", true}, {"answer", *answer}});
                               } else {
                                   reply({{"ok", true}, {"timeout", true}});
                               }
                           });
        // If the client hangs up after its answer was delivered, the id matches no question and
        // the withdrawal does nothing.
        withdrawOnHangup(request.hangup, id);
    } else {
        reply({{"ok", false}, {"error", "unknown op"}});
    }
}

int AgentBridge::ask(std::string question, double timeoutSec,
                     std::function<void(std::optional<std::string>)> deliver) {
    const AgentAnswerRouter::Enqueued queued = answerRouter.enqueue(std::move(question), timeoutSec, std::move(deliver));
    // An empty start means another question is current; this one is begun later by whoever ends
    // the question before it.
    if (queued.start) begin(*queued.start);
    return queued.id;
}

void AgentBridge::withdraw(int id) {
    // The withdrawn question may have been blocking others, so the promoted one must be begun
    // here; otherwise it would stay current without being spoken or timed.
    if (const auto next = answerRouter.withdraw(id)) begin(*next);
}

void AgentBridge::withdrawOnHangup(const std::shared_ptr<AgentSocketHangup>& hangup, int id) {
    if (!hangup) return;
    hangup->setAction([weak = weak_from_this(), id] {
        if (auto self = weak.lock()) {
            logLine(fmt::format("에이전트 질문 {}: 요청한 쪽이 연결을 끊어 취소", id));
            self->withdraw(id);
        }
    });
}

void AgentBridge::begin(const AgentAnswerRouter::Ask& question) {
    // Id and timeout are captured by value because the reference points into the caller's
    // temporary result, which is gone before the speech ends.
    currentServices()->say(question.question, [weak = weak_from_this(), id = question.id, timeout = question.timeout] {
        auto self = weak.lock();
        if (!self) return;
        self->answerRouter.startListening(id);
        // The user's time runs from the end of the spoken question.
        platform::DispatchQueue::main().asyncAfter(timeout, [weak, id] {
            auto self = weak.lock();
            if (!self) return;
            // The timer is not cancelled when an answer arrives, so the id decides. If question 3
            // was answered and 4 is current, expire(3) returns nullopt and 4 keeps its full time.
            if (const auto next = self->answerRouter.expire(id)) self->begin(*next);
        });
    });
}

void AgentBridge::noteCwd(const nlohmann::json& payload) {
    auto cwd = optionalString(payload, "cwd");
    // An event without a folder leaves the last known one in place instead of clearing it.
    if (!cwd || cwd->empty()) return;
    std::lock_guard guard(recentLock);
    recentFolder = std::move(cwd);
}

void AgentBridge::handlePrompt(const nlohmann::json& payload, const AgentSettings& s) {
    // Noted before the card test, because the Codex folder depends on it even when answer cards
    // are off.
    noteCwd(payload);
    const std::string key = sessionKey(payload);
    if (!s.answerCard || key.empty()) return;
    const std::shared_ptr<AgentBridgeServices> parts = currentServices();
    const std::optional<std::string> text = parts->acceptsTerminalPrompt(payload);
    // The services decide which prompts count; a rejected one is neither logged nor shown on a
    // card.
    if (!text) return;
    logLine(fmt::format("터미널 입력 도착({}자)", platform::Text::graphemeCount(*text)));
    parts->terminalPrompt(key, optionalString(payload, "cwd"), *text, optionalString(payload, "transcript_path"),
                          s.terminalOpensCard);
}

}  // namespace qor
