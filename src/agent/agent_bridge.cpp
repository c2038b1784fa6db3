#include "agent/agent_bridge.h"

#include "agent/agent_bridge_services.h"
#include "agent/agent_cli.h"
#include "agent/agent_socket_path.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

namespace {

constexpr double kDefaultAskTimeoutSec = 60;
constexpr double kMinAskTimeoutSec = 5;
constexpr double kMaxAskTimeoutSec = 600;

const nlohmann::json& emptyObject() {
    static const nlohmann::json* const empty = new nlohmann::json(nlohmann::json::object());
    return *empty;
}

/// The request's "payload" when it is an object, else an empty one.
const nlohmann::json& payloadOf(const nlohmann::json& request) {
    const auto it = request.find("payload");
    return it != request.end() && it->is_object() ? *it : emptyObject();
}

std::optional<std::string> optionalString(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

AgentBridge& AgentBridge::shared() {
    // Never destroyed on purpose: socket workers and queued time-outs may still reach it at exit.
    static AgentBridge* const instance = [] {
        auto* owner = new std::shared_ptr<AgentBridge>(create(AgentSettings::fileURL()));
        return owner->get();
    }();
    return *instance;
}

std::shared_ptr<AgentBridge> AgentBridge::create(std::filesystem::path settingsFile) {
    return std::shared_ptr<AgentBridge>(new AgentBridge(std::move(settingsFile)));
}

AgentBridge::AgentBridge(std::filesystem::path file)
    : settingsFile(std::move(file)),
      current(AgentSettings::load(settingsFile)),
      services(std::make_shared<UnwiredAgentBridgeServices>()) {}

AgentBridge::~AgentBridge() { stop(); }

AgentSettings AgentBridge::settings() const {
    std::lock_guard guard(settingsLock);
    return current;
}

void AgentBridge::apply(const AgentSettings& newSettings) {
    {
        std::lock_guard guard(settingsLock);
        current = newSettings;
    }
    (void)newSettings.save(settingsFile);  // a failure is logged there; the record stays in force
    if (newSettings.enabled) {
        start();
    } else {
        stop();
    }
}

void AgentBridge::start() {
    if (!settings().enabled || isListening()) return;
    const std::string path = AgentSocketPath::resolve(AgentSocketPath::processEnvironment());
    auto candidate = std::make_unique<AgentSocketServer>(
        path, [weak = weak_from_this()](const AgentSocketRequest& request, AgentSocketReply reply) {
            if (auto self = weak.lock()) {
                self->handle(request, std::move(reply));
            } else {
                reply({{"ok", false}});
            }
        });
    // Started outside the lock (it may log); a concurrent start that won meanwhile made this one
    // fail its probe already.
    if (!candidate->start()) {
        logLine("에이전트 브리지 시작 실패(이미 사용 중이거나 경로 오류): " + path);
        return;
    }
    {
        std::lock_guard guard(serverLock);
        server = std::move(candidate);
    }
    logLine("에이전트 브리지 시작: " + path);
}

void AgentBridge::stop() {
    std::unique_ptr<AgentSocketServer> stopping;
    {
        std::lock_guard guard(serverLock);
        stopping = std::move(server);
    }
    if (stopping) stopping->stop();
}

bool AgentBridge::isListening() const {
    std::lock_guard guard(serverLock);
    return server != nullptr;
}

void AgentBridge::setServices(std::shared_ptr<AgentBridgeServices> newServices) {
    if (!newServices) newServices = std::make_shared<UnwiredAgentBridgeServices>();
    std::lock_guard guard(servicesLock);
    services = std::move(newServices);
}

std::shared_ptr<AgentBridgeServices> AgentBridge::currentServices() const {
    std::lock_guard guard(servicesLock);
    return services;
}

bool AgentBridge::announcesVoiceSummary() const {
    const AgentSettings s = settings();
    return s.enabled && s.announce;
}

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

std::optional<std::string> AgentBridge::cardProject(const std::string& key) const {
    std::lock_guard guard(recentLock);
    const auto it = cardProjects.find(key);
    if (it == cardProjects.end()) return std::nullopt;
    return it->second;
}

std::string AgentBridge::sessionKey(const nlohmann::json& payload) {
    if (const auto id = optionalString(payload, "session_id"); id && !id->empty()) return *id;
    return optionalString(payload, "cwd").value_or("");
}

std::optional<std::string> AgentBridge::postToolTarget(const nlohmann::json& payload) {
    if (const auto agent = optionalString(payload, "agent_id"); agent && !agent->empty()) return std::nullopt;
    std::string key = sessionKey(payload);
    if (key.empty()) return std::nullopt;
    return key;
}

std::optional<std::string> AgentBridge::postToolAppend(const nlohmann::json& payload, AgentBridgeServices& hub,
                                                       bool enabled) {
    if (!enabled) return std::nullopt;
    const auto target = postToolTarget(payload);
    if (!target) return std::nullopt;
    return hub.takeAppends(*target);
}

bool AgentBridge::isNonInteractive(const nlohmann::json& payload) {
    const auto entrypoint = optionalString(payload, "velmora_entrypoint");
    return entrypoint && entrypoint->starts_with("sdk");
}

void AgentBridge::handle(const AgentSocketRequest& request, AgentSocketReply reply) {
    const nlohmann::json& message = request.message;
    const std::string op = optionalString(message, "op").value_or("");
    const AgentSettings s = settings();
    if (op == "ping") {
        reply({{"ok", true}, {"enabled", s.enabled}});
        return;
    }
    if (!s.enabled) {
        reply({{"ok", false}, {"disabled", true}});
        return;
    }
    const std::shared_ptr<AgentBridgeServices> parts = currentServices();
    const nlohmann::json& payload = payloadOf(message);

    if (op == "hook") {
        parts->handleHook(payload, optionalString(payload, "hook_event_name") == "Notification");
        reply({{"ok", true}});
    } else if (op == "stop") {
        parts->handleStop(payload, request.hangup, std::move(reply));
    } else if (op == "posttool" || op == "posttool-hook") {
        const std::optional<std::string> append = postToolAppend(payload, *parts, s.cardReply);
        if (op == "posttool-hook") {
            reply(AgentCLI::postToolHookObject(append).value_or(nlohmann::json::object()));
        } else if (append) {
            reply({{"ok", true}, {"append", *append}});
        } else {
            reply({{"ok", true}});
        }
    } else if (op == "prompt-hook") {
        const bool wantsSummary = s.enabled && s.announce && !isNonInteractive(payload);
        reply(wantsSummary ? parts->promptHookObject(s.voiceSummary) : nlohmann::json::object());
        handlePrompt(payload, s);
    } else if (op == "prompt") {
        reply({{"ok", true}});
        handlePrompt(payload, s);
    } else if (op == "permission") {
        parts->handlePermission(payload, std::move(reply));
    } else if (op == "speak") {
        parts->say(optionalString(message, "text").value_or(""), nullptr);
        reply({{"ok", true}});
    } else if (op == "ask") {
        const auto timeoutField = message.find("timeout");
        double timeout = timeoutField != message.end() && timeoutField->is_number() ? timeoutField->get<double>()
                                                                                   : kDefaultAskTimeoutSec;
        timeout = std::min(std::max(timeout, kMinAskTimeoutSec), kMaxAskTimeoutSec);
        ask(optionalString(message, "question").value_or(""), timeout,
            [reply = std::move(reply)](std::optional<std::string> answer) {
                if (answer) {
                    reply({{"ok", true}, {"answer", *answer}});
                } else {
                    reply({{"ok", true}, {"timeout", true}});
                }
            });
    } else {
        reply({{"ok", false}, {"error", "unknown op"}});
    }
}

void AgentBridge::ask(std::string question, double timeoutSec,
                      std::function<void(std::optional<std::string>)> deliver) {
    const AgentAnswerRouter::Enqueued queued = answerRouter.enqueue(std::move(question), timeoutSec, std::move(deliver));
    if (queued.start) begin(*queued.start);
}

void AgentBridge::begin(const AgentAnswerRouter::Ask& question) {
    currentServices()->say(question.question, [weak = weak_from_this(), id = question.id, timeout = question.timeout] {
        auto self = weak.lock();
        if (!self) return;
        self->answerRouter.startListening(id);
        // The user's time runs from the end of the spoken question.
        platform::DispatchQueue::main().asyncAfter(timeout, [weak, id] {
            auto self = weak.lock();
            if (!self) return;
            if (const auto next = self->answerRouter.expire(id)) self->begin(*next);
        });
    });
}

void AgentBridge::noteCwd(const nlohmann::json& payload) {
    auto cwd = optionalString(payload, "cwd");
    if (!cwd || cwd->empty()) return;
    std::lock_guard guard(recentLock);
    recentFolder = std::move(cwd);
}

void AgentBridge::handlePrompt(const nlohmann::json& payload, const AgentSettings& s) {
    noteCwd(payload);
    const std::string key = sessionKey(payload);
    if (!s.answerCard || key.empty()) return;
    const std::shared_ptr<AgentBridgeServices> parts = currentServices();
    const std::optional<std::string> text = parts->acceptsTerminalPrompt(payload);
    if (!text) return;
    logLine(fmt::format("터미널 입력 도착({}자)", platform::Text::graphemeCount(*text)));
    parts->terminalPrompt(key, optionalString(payload, "cwd"), *text, optionalString(payload, "transcript_path"),
                          s.terminalOpensCard);
}

}  // namespace qor
