#include "agent/agent_cli.h"

#include "agent/agent_socket_client.h"
#include "agent/agent_socket_io.h"
#include "agent/agent_socket_path.h"
#include "agent/untrusted_json.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "settings/app_version.h"
#include "settings/host_texts.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qor::AgentCLI {

namespace {

// The protocol versions this server speaks, newest first. It uses nothing that differs
// between them: its two tools, their results and ping.
constexpr std::string_view kSupportedProtocolVersions[] = {"2025-06-18", "2025-03-26", "2024-11-05"};
constexpr std::string_view kNotRunningText = "Velmora is not running (벨모라이 실행 중이 아님).";
constexpr std::string_view kTurnedOffText =
    "Velmora agent remote is turned off in Velmora settings (벨모라 에이전트 기능이 꺼져 있음).";
constexpr double kSpeakTimeoutSec = 5;
constexpr double kDefaultAskTimeoutSec = 60;
constexpr double kMinAskTimeoutSec = 5;
constexpr double kMaxAskTimeoutSec = 600;
// The application may hold an answer for the whole time-out after speaking the question and
// the questions queued before it.
constexpr double kAskSocketSlackSec = 300;
// No request of this protocol comes near this; a longer line is dropped as unparseable.
constexpr std::size_t kMaxInputLineBytes = 8 * 1024 * 1024;
constexpr std::size_t kReadChunkBytes = 65536;
// Tool calls running or waiting at once; the input is not read further while this many are
// pending, so a client that floods calls and stops reading the answers holds a few threads and
// a few requests, never one thread a call.
constexpr std::size_t kMaxPendingToolCalls = 16;
// How long a connection that found no application is taken as the answer for the next calls:
// a burst of calls while the application is away costs one failed connect, not one each.
constexpr double kAbsenceMemorySec = 1.0;

double steadyUptime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The "result" of tools/list, serialised once: every tools/list answer only splices it in.
const std::string& toolsListResultText() {
    static const std::string* const text = new std::string(compact(nlohmann::json{{"tools", tools()}}));
    return *text;
}

/// The result of a tool call that found no application, serialised once.
const std::string& notRunningResultText() {
    static const std::string* const text = new std::string(
        compact({{"content", {{{"type", "text"}, {"text", kNotRunningText}}}}, {"isError", true}}));
    return *text;
}

bool isReplyDisabled(const nlohmann::json& reply) {
    const auto it = reply.find("disabled");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

/// The application's absence, remembered for `kAbsenceMemorySec` after a connection found
/// nobody listening; any reply forgets it. Queue: any.
class ApplicationAbsence final {
public:
    explicit ApplicationAbsence(UptimeSource uptime) : uptime(std::move(uptime)) {}
    bool remembered() const { return uptime() < absentUntil.load(std::memory_order_relaxed); }
    void note(AgentSocketClient::Failure failure) {
        if (failure == AgentSocketClient::Failure::absent) {
            absentUntil.store(uptime() + kAbsenceMemorySec, std::memory_order_relaxed);
        } else if (failure == AgentSocketClient::Failure::none) {
            absentUntil.store(-std::numeric_limits<double>::infinity(), std::memory_order_relaxed);
        }
    }

private:
    UptimeSource uptime;
    std::atomic<double> absentUntil{-std::numeric_limits<double>::infinity()};
};

/// One request to the application, unless its absence is remembered.
std::optional<nlohmann::json> requestApplication(const nlohmann::json& request, const std::string& socketPath,
                                                 double timeoutSec, ApplicationAbsence* absence) {
    if (absence && absence->remembered()) return std::nullopt;
    AgentSocketClient::Failure failure = AgentSocketClient::Failure::none;
    auto reply = AgentSocketClient::request(request, socketPath, timeoutSec, failure);
    if (absence) absence->note(failure);
    return reply;
}

ToolResult speak(const nlohmann::json& arguments, const std::string& socketPath, ApplicationAbsence* absence) {
    const auto text = arguments.find("text");
    nlohmann::json request = {{"op", "speak"},
                              {"text", text != arguments.end() && text->is_string() ? *text : nlohmann::json("")}};
    // A text longer than a socket line would be refused whole; the start of it is still worth
    // speaking.
    (void)UntrustedJSON::shortenToFit(request, AgentSocketIO::kMaxLineBytes);
    const auto reply = requestApplication(request, socketPath, kSpeakTimeoutSec, absence);
    if (!reply) return {std::string(kNotRunningText), true};
    if (isReplyDisabled(*reply)) return {std::string(kTurnedOffText), true};
    return {"Spoken.", false};
}

ToolResult askUserByVoice(const nlohmann::json& arguments, const std::string& socketPath,
                          ApplicationAbsence* absence) {
    const auto timeoutArgument = arguments.find("timeout_sec");
    double timeout = timeoutArgument != arguments.end() && timeoutArgument->is_number() ? timeoutArgument->get<double>()
                                                                                       : kDefaultAskTimeoutSec;
    timeout = std::min(std::max(timeout, kMinAskTimeoutSec), kMaxAskTimeoutSec);
    const auto question = arguments.find("question");
    nlohmann::json request = {
        {"op", "ask"},
        {"question", question != arguments.end() && question->is_string() ? *question : nlohmann::json("")},
        {"timeout", timeout}};
    (void)UntrustedJSON::shortenToFit(request, AgentSocketIO::kMaxLineBytes);
    const auto reply = requestApplication(request, socketPath, timeout + kAskSocketSlackSec, absence);
    if (!reply) return {std::string(kNotRunningText), true};
    if (isReplyDisabled(*reply)) return {std::string(kTurnedOffText), true};
    if (const auto answer = reply->find("answer"); answer != reply->end() && answer->is_string()) {
        return {"User answered: " + answer->get<std::string>(), false};
    }
    return {"No spoken answer within " + std::to_string(static_cast<long long>(timeout)) + " seconds.", false};
}

/// The version to answer an initialize request with: the client's when this server speaks it,
/// else the newest it speaks (the client then decides whether to go on).
std::string_view negotiatedProtocolVersion(const nlohmann::json& params) {
    const auto asked = params.find("protocolVersion");
    if (asked != params.end() && asked->is_string()) {
        const std::string& version = asked->get_ref<const std::string&>();
        for (const std::string_view supported : kSupportedProtocolVersions) {
            if (version == supported) return supported;
        }
    }
    return kSupportedProtocolVersions[0];
}

/// What one incoming object is under JSON-RPC 2.0.
enum class MessageKind {
    request,              // answered
    notification,         // no "id": nothing runs, nothing answers
    response,             // the client's answer to a request; this server sends none, so it is dropped
    invalidRequest,       // an "id" with no valid request around it: answered with -32600
    invalidNotification,  // neither request, notification nor response, and no "id" to answer
};

bool isWellFormedCall(const nlohmann::json& message) {
    const auto version = message.find("jsonrpc");
    const auto method = message.find("method");
    return version != message.end() && version->is_string() && version->get_ref<const std::string&>() == "2.0" &&
           method != message.end() && method->is_string();
}

/// A JSON-RPC id is a string, a number or null; any other value cannot be echoed as one.
bool isValidID(const nlohmann::json& id) { return id.is_string() || id.is_number() || id.is_null(); }

MessageKind kindOf(const nlohmann::json& message) {
    const bool hasID = message.contains("id");
    if (!message.contains("method") && (message.contains("result") || message.contains("error"))) {
        return MessageKind::response;
    }
    if (!hasID) return isWellFormedCall(message) ? MessageKind::notification : MessageKind::invalidNotification;
    if (!isValidID(message.at("id")) || !isWellFormedCall(message)) return MessageKind::invalidRequest;
    return MessageKind::request;
}

std::string errorLine(std::string_view idText, int code, std::string_view message) {
    return fmt::format(R"({{"jsonrpc":"2.0","id":{},"error":{{"code":{},"message":"{}"}}}})"
                       "\n",
                       idText, code, message);
}

std::string successLine(const std::string& idText, std::string_view resultText) {
    std::string line;
    line.reserve(36 + idText.size() + resultText.size());
    line.append(R"({"jsonrpc":"2.0","id":)").append(idText).append(R"(,"result":)").append(resultText).append("}\n");
    return line;
}

/// Whether a message is a tools/call request, the only kind that waits for the application.
bool isToolCall(const nlohmann::json& message) {
    return kindOf(message) == MessageKind::request && message.at("method") == "tools/call";
}

/// The request's id as the client wrote it, when that text is the id the message holds: a
/// client matches responses by it, and parsing rounds integers past 2^53 (and reads a number
/// past a double's range as its text). A string id that needed mending never gets here (it is
/// refused first).
std::optional<std::string> exactID(const nlohmann::json& message, std::string_view line) {
    const auto id = message.find("id");
    if (id == message.end()) return std::nullopt;
    const std::optional<std::string_view> raw = UntrustedJSON::rawMember(line, "id");
    if (!raw) return std::nullopt;
    const bool isNumber = raw->front() == '-' || (raw->front() >= '0' && raw->front() <= '9');
    if (!isNumber && UntrustedJSON::mend(*raw)) return std::nullopt;
    if (UntrustedJSON::parse(*raw) != *id) return std::nullopt;
    return std::string(*raw);
}

/// The answer to a line that is no JSON value only because it nests deeper than any request
/// may: -32600 for the id it carries (a client waits for an answer to every id it sends).
/// nullopt for any other unparseable line, which gets no answer.
std::optional<std::string> refusalOfUnparsed(std::string_view line) {
    if (UntrustedJSON::nestingDepth(line) <= UntrustedJSON::kMaxDepth) return std::nullopt;
    const std::optional<std::string_view> raw = UntrustedJSON::rawMember(line, "id");
    if (!raw) return std::nullopt;
    const nlohmann::json id = UntrustedJSON::parse(*raw);
    if (!id.is_string() && !id.is_number()) return std::nullopt;
    const bool isNumber = raw->front() == '-' || (raw->front() >= '0' && raw->front() <= '9');
    if (!isNumber && UntrustedJSON::mend(*raw)) return errorLine("null", -32600, "Invalid Request");
    return errorLine(*raw, -32600, "Invalid Request");
}

/// Whether the request's id is a string holding bytes that are not UTF-8 (or a lone surrogate).
bool hasMendedID(std::string_view line) {
    const std::optional<std::string_view> raw = UntrustedJSON::rawMember(line, "id");
    return raw && raw->front() == '"' && UntrustedJSON::mend(*raw).has_value();
}

/// The tool calls of one server: at most `kMaxPendingToolCalls` running or waiting, on as many
/// worker threads as have been needed at once (started on demand, kept until input ends). A
/// worker that cannot be started (the machine is out of threads) is logged and its call runs
/// on the reading thread when no worker is left to take it.
/// Queue: `submit` and `finish` from the reading thread; the workers run the calls.
class ToolCallPool final {
public:
    ~ToolCallPool() { finish(); }

    /// Waits while `kMaxPendingToolCalls` calls are pending (the caller stops reading input
    /// meanwhile), then queues `call`.
    void submit(std::function<void()> call) {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return pending < kMaxPendingToolCalls; });
        ++pending;
        waiting.push_back(std::move(call));
        if (waiting.size() > idle && workers.size() < kMaxPendingToolCalls) {
            try {
                workers.emplace_back([this] { work(); });
                ++idle;
            } catch (const std::system_error& error) {
                if (!startFailureLogged) {
                    startFailureLogged = true;
                    platform::log(fmt::format("도구 서버: 작업 스레드를 만들지 못함({}) — 남은 스레드로 처리",
                                              error.what()));
                }
            }
        }
        if (workers.empty()) {
            // No thread to take it: the call runs here, holding up the input as a full pool does.
            std::function<void()> here = std::move(waiting.front());
            waiting.pop_front();
            guard.unlock();
            here();
            guard.lock();
            --pending;
            return;
        }
        guard.unlock();
        changed.notify_all();
    }

    /// Waits for every queued call to finish and the workers to end.
    void finish() {
        {
            std::lock_guard guard(lock);
            closing = true;
        }
        changed.notify_all();
        for (std::thread& worker : workers) {
            if (worker.joinable()) worker.join();
        }
    }

private:
    void work() {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return closing || !waiting.empty(); });
            if (waiting.empty()) return;  // closing and drained
            --idle;
            std::function<void()> call = std::move(waiting.front());
            waiting.pop_front();
            guard.unlock();
            call();
            call = nullptr;
            guard.lock();
            ++idle;
            --pending;
            changed.notify_all();  // the reader may go on
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> waiting;
    std::vector<std::thread> workers;
    std::size_t pending = 0;  // calls queued or running
    std::size_t idle = 0;     // workers not running a call
    bool closing = false;
    bool startFailureLogged = false;
};

/// Standard output, one whole response line at a time.
class ResponseWriter final {
public:
    explicit ResponseWriter(int fd) : fd(fd) {}
    void write(std::string_view line) {
        std::lock_guard guard(lock);
        (void)platform::FileSystem::writeAll(fd, line);  // a reader that has gone gets nothing
    }

private:
    std::mutex lock;
    int fd;
};

}  // namespace

const nlohmann::json& tools() {
    static const nlohmann::json* const list = new nlohmann::json(nlohmann::json::array({
        {{"name", "speak"},
         {"description", HostTexts::kLinuxDesktop
                             ? "Read a short sentence aloud to the user on this computer (on-device voice, via Velmora)."
                             : "Read a short sentence aloud to the user on this Mac (on-device voice, via Velmora)."},
         {"inputSchema",
          {{"type", "object"}, {"properties", {{"text", {{"type", "string"}}}}}, {"required", {"text"}}}}},
        {{"name", "ask_user_by_voice"},
         {"description",
          std::string(HostTexts::kLinuxDesktop
                          // This build's recogniser is the cloud engine: the answer is not transcribed on-device.
                          ? "Ask the user a question out loud and wait for their spoken answer (transcribed by Velmora). "
                          : "Ask the user a question out loud and wait for their spoken answer (transcribed on-device by "
                            "Velmora). ") +
              "Returns the answer text, or reports that no answer came."},
         {"inputSchema",
          {{"type", "object"},
           {"properties",
            {{"question", {{"type", "string"}}},
             {"timeout_sec",
              {{"type", "number"}, {"description", "How long to wait for the answer (default 60, max 600)."}}}}},
           {"required", {"question"}}}}},
    }));
    return *list;
}

namespace {

ToolResult runTool(std::string_view name, const nlohmann::json& arguments, const std::string& socketPath,
                   ApplicationAbsence* absence) {
    if (name == "speak") return speak(arguments, socketPath, absence);
    if (name == "ask_user_by_voice") return askUserByVoice(arguments, socketPath, absence);
    return {"Unknown tool: " + std::string(name), true};
}

std::optional<std::string> respond(const nlohmann::json& message, const std::string& socketPath,
                                   const std::optional<std::string>& rawID, ApplicationAbsence* absence) {
    switch (kindOf(message)) {
    case MessageKind::request:
        break;
    case MessageKind::notification:
    case MessageKind::response:
        return std::nullopt;
    case MessageKind::invalidNotification:
        // No id to answer: the line is dropped, as lines that are not JSON are.
        platform::log("도구 서버: 요청도 알림도 응답도 아닌 객체 무시");
        return std::nullopt;
    case MessageKind::invalidRequest: {
        const nlohmann::json& id = message.at("id");
        return errorLine(isValidID(id) ? (rawID ? *rawID : compact(id)) : "null", -32600, "Invalid Request");
    }
    }
    // A request has both, the method a string.
    const std::string idText = rawID ? *rawID : compact(message.at("id"));
    const std::string_view method = message.at("method").get_ref<const std::string&>();
    static const nlohmann::json kNoParams = nlohmann::json::object();
    const auto paramsField = message.find("params");
    const nlohmann::json& params =
        paramsField != message.end() && paramsField->is_object() ? *paramsField : kNoParams;

    if (method == "tools/list") return successLine(idText, toolsListResultText());
    if (method == "ping") return successLine(idText, "{}");
    if (method == "initialize") {
        const nlohmann::json result = {
            {"protocolVersion", negotiatedProtocolVersion(params)},
            {"capabilities", {{"tools", nlohmann::json::object()}}},
            {"serverInfo", {{"name", "velmora"}, {"version", std::string(kAppVersion)}}}};
        return successLine(idText, compact(result));
    }
    if (method == "tools/call") {
        const auto name = params.find("name");
        if (absence && absence->remembered() && name != params.end() && (*name == "speak" || *name == "ask_user_by_voice")) {
            return successLine(idText, notRunningResultText());
        }
        const auto arguments = params.find("arguments");
        const ToolResult result = runTool(
            name != params.end() && name->is_string() ? name->get_ref<const std::string&>() : std::string_view(),
            arguments != params.end() && arguments->is_object() ? *arguments : kNoParams, socketPath, absence);
        const nlohmann::json body = {{"content", {{{"type", "text"}, {"text", result.text}}}},
                                     {"isError", result.isError}};
        return successLine(idText, compact(body));
    }
    return errorLine(idText, -32601, "Method not found");
}

/// Whether a tools/call request is answered without the application: an unknown tool, or an
/// application whose absence is remembered.
bool needsNoApplication(const nlohmann::json& message, const ApplicationAbsence& absence) {
    if (absence.remembered()) return true;
    const auto params = message.find("params");
    if (params == message.end() || !params->is_object()) return true;
    const auto name = params->find("name");
    return name == params->end() || (*name != "speak" && *name != "ask_user_by_voice");
}

}  // namespace

ToolResult callTool(std::string_view name, const nlohmann::json& arguments, const std::string& socketPath) {
    return runTool(name, arguments, socketPath, nullptr);
}

std::optional<std::string> handleMCPLine(const nlohmann::json& message, const std::string& socketPath,
                                         const std::optional<std::string>& rawID) {
    return respond(message, socketPath, rawID, nullptr);
}

std::optional<nlohmann::json> handleMCP(const nlohmann::json& message, const std::string& socketPath) {
    const std::optional<std::string> line = handleMCPLine(message, socketPath);
    if (!line) return std::nullopt;
    return nlohmann::json::parse(*line);
}

int mcpMain(int inFD, int outFD, const std::string& socketPath, UptimeSource uptime) {
    ResponseWriter writer(outFD);
    ApplicationAbsence absence(uptime ? std::move(uptime) : UptimeSource(steadyUptime));
    ToolCallPool toolCalls;
    // Answers that need no socket are written on the reading thread, in arrival order; a tool
    // call goes to the pool, so a spoken question that waits never holds back the rest.
    auto handleLine = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        nlohmann::json message = UntrustedJSON::parse(line);
        if (!message.is_object()) {
            if (const auto refusal = refusalOfUnparsed(line)) {
                writer.write(*refusal);
                return;
            }
            // The protocol's rule here is silence (no parse-error response); the line still
            // leaves a trace on standard error, which the agent CLI keeps as this server's log.
            if (line.find_first_not_of(" \t") != std::string_view::npos) {
                platform::log(fmt::format("도구 서버: JSON 객체가 아닌 줄 무시({}바이트)", line.size()));
            }
            return;
        }
        if (hasMendedID(line)) {
            // The id the client wrote cannot be written back in valid JSON, so no answer could
            // be matched to it: the request is refused as JSON-RPC refuses an unreadable id.
            writer.write(errorLine("null", -32600, "Invalid Request"));
            return;
        }
        std::optional<std::string> rawID = exactID(message, line);
        if (!isToolCall(message) || needsNoApplication(message, absence)) {
            if (const auto response = respond(message, socketPath, rawID, &absence)) writer.write(*response);
            return;
        }
        toolCalls.submit([&writer, &absence, &socketPath, call = std::move(message), rawID = std::move(rawID)] {
            if (const auto response = respond(call, socketPath, rawID, &absence)) writer.write(*response);
        });
    };

    std::string pending;
    pending.reserve(kReadChunkBytes);
    bool skippingOversizeLine = false;
    char chunk[kReadChunkBytes];
    for (;;) {
        const ssize_t count = ::read(inFD, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        std::string_view data(chunk, static_cast<std::size_t>(count));
        while (!data.empty()) {
            const std::size_t newline = data.find('\n');
            if (newline == std::string_view::npos) {
                if (!skippingOversizeLine) pending.append(data);
                if (pending.size() > kMaxInputLineBytes) {
                    pending.clear();
                    skippingOversizeLine = true;
                    platform::log(fmt::format("도구 서버: {}바이트가 넘는 줄 무시", kMaxInputLineBytes));
                }
                break;
            }
            if (!skippingOversizeLine) {
                if (pending.empty()) {
                    handleLine(data.substr(0, newline));
                } else {
                    pending.append(data.substr(0, newline));
                    handleLine(pending);
                    pending.clear();
                }
            }
            skippingOversizeLine = false;
            data.remove_prefix(newline + 1);
        }
    }
    if (!pending.empty() && !skippingOversizeLine) handleLine(pending);
    toolCalls.finish();
    return 0;
}

int mcpMain() {
    std::signal(SIGPIPE, SIG_IGN);
    return mcpMain(STDIN_FILENO, STDOUT_FILENO, AgentSocketPath::resolve(AgentSocketPath::processEnvironment()),
                   steadyUptime);
}

}  // namespace qor::AgentCLI
