#include "agent/agent_cli.h"

#include "agent/agent_socket_client.h"
#include "agent/agent_socket_io.h"
#include "agent/agent_socket_path.h"
#include "agent/untrusted_json.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/process/process_tree.h"
#include "platform/text/text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qor::AgentCLI {

namespace {

// Client time-outs per event: each is longer than the application may hold that reply.
constexpr double kPermissionTimeoutSec = 290;
constexpr double kPostToolTimeoutSec = 1;
constexpr double kPromptTimeoutSec = 1;
constexpr double kStopTimeoutSec = 1820;
constexpr double kOtherHookTimeoutSec = 2;

std::string compactSorted(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> stringField(const std::optional<nlohmann::json>& reply, const char* key) {
    if (!reply) return std::nullopt;
    const auto it = reply->find(key);
    if (it == reply->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

nlohmann::json copiedOrEmpty(const nlohmann::json& input, const char* key) {
    const auto it = input.find(key);
    return it == input.end() ? nlohmann::json("") : *it;
}

// Room in a request line for the operation around the event.
constexpr std::size_t kEnvelopeBytes = 64;
// Longest hook input read at all. Longer events (the agent's long answers) are shortened to a
// socket line before they go; this bounds only what the process holds while doing so.
constexpr std::size_t kMaxInputBytes = 32 * 1024 * 1024;

// Bytes of text kept of one string of the input: one more than a socket line can carry, so the
// event builder cuts the string where it would have cut the whole of it. The rest of a longer
// string is dropped as it is read: the parser would hold all of it, and more while it grows.
constexpr std::size_t kKeptStringBytes = AgentSocketIO::kMaxLineBytes + 1;

/// Keeps the input as it is read, but of each string literal only its first `kKeptStringBytes`
/// bytes of text (escapes counted as the bytes they stand for), cut where no escape or UTF-8
/// sequence is left open; the closing quote stays. So an answer of 20 MB costs what its first
/// megabyte does.
/// Queue: the hook's one thread.
class LongStringCutter final {
public:
    void append(std::string& kept, std::string_view bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (!inString) {
                kept.push_back(c);
                if (c == '"') {
                    inString = true;
                    textBytes = 0;
                    dropping = false;
                }
                continue;
            }
            const bool boundary = !afterBackslash && hexLeft == 0 && (byte & 0xC0) != 0x80;
            if (boundary && c == '"') {
                kept.push_back(c);
                inString = false;
                continue;
            }
            if (boundary && textBytes >= kKeptStringBytes) dropping = true;
            if (!dropping) kept.push_back(c);
            if (afterBackslash) {
                afterBackslash = false;
                if (c == 'u') {
                    hexLeft = 4;
                    hexValue = 0;
                } else {
                    ++textBytes;
                }
            } else if (hexLeft > 0) {
                hexValue = hexValue * 16 + hexDigit(c);
                if (--hexLeft == 0) textBytes += escapedBytes(hexValue);
            } else if (c == '\\') {
                afterBackslash = true;
            } else {
                ++textBytes;
            }
        }
    }

private:
    static unsigned hexDigit(char c) {
        if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
        return 0;  // not JSON: the parser refuses it anyway
    }
    /// The UTF-8 bytes a "\u" escape stands for, never more: half of a surrogate pair is two.
    static std::size_t escapedBytes(unsigned value) {
        if (value >= 0xD800 && value <= 0xDFFF) return 2;
        if (value < 0x80) return 1;
        return value < 0x800 ? 2 : 3;
    }

    bool inString = false;
    bool dropping = false;  // past the kept part of this string
    bool afterBackslash = false;
    int hexLeft = 0;  // hex digits still due of a "\u" escape
    unsigned hexValue = 0;
    std::size_t textBytes = 0;
};

struct HookInput {
    std::string text;           // as kept (long strings cut)
    std::size_t rawBytes = 0;   // as read
};

/// Reads the whole input; nullopt, with one log line, when it cannot be read or is longer than
/// `kMaxInputBytes` (the rest is still read, so the writer is never left blocked). Either way an
/// event is lost, which is worth a line like any other dropped event.
std::optional<HookInput> readAllInput(int fd) {
    HookInput input;
    LongStringCutter cutter;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            platform::log(fmt::format("훅 입력을 읽지 못해 보내지 않음: {}", std::strerror(errno)));
            return std::nullopt;
        }
        if (count == 0) break;
        input.rawBytes += static_cast<std::size_t>(count);
        if (input.rawBytes > kMaxInputBytes) {
            std::string().swap(input.text);
            continue;
        }
        cutter.append(input.text, std::string_view(chunk, static_cast<std::size_t>(count)));
    }
    if (input.rawBytes > kMaxInputBytes) {
        platform::log(fmt::format("훅 입력이 {}바이트 한도를 넘어 보내지 않음({}바이트)", kMaxInputBytes, input.rawBytes));
        return std::nullopt;
    }
    return input;
}

/// The fields of an event the hook and the application go by, kept however large the rest.
constexpr std::array<std::string_view, 5> kIdentityFields = {"hook_event_name", "session_id", "cwd", "agent_id",
                                                             "transcript_path"};

/// Builds an event's value from the parser's events, keeping only what could still reach the
/// socket: members and elements are counted at the least room they take in a line once their
/// texts are shortened as far as they go ("…"), and past one socket line of that nothing more
/// is kept but the identity fields (the event can no longer be sent whole). A text longer than
/// a line is cut to one as it is read. So what the hook holds stays within one copy of its input
/// plus a bounded amount, where a value of the whole input would take many times its size.
/// Queue: the hook's one thread.
class BoundedEventBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    nlohmann::json root;
    bool complete = true;  // nothing was left out (texts cut at a line do not count)

    bool null() override { return add(nullptr, 4); }
    bool boolean(bool value) override { return add(value, value ? 4 : 5); }
    bool number_integer(number_integer_t value) override { return add(value, 1); }
    bool number_unsigned(number_unsigned_t value) override { return add(value, 1); }
    bool number_float(number_float_t value, const string_t&) override { return add(value, 1); }
    bool string(string_t& value) override {
        if (value.size() > AgentSocketIO::kMaxLineBytes) value.resize(UntrustedJSON::cutAtCharacter(value, AgentSocketIO::kMaxLineBytes).size());
        // Shortening leaves at least the quotes and "…" of a text.
        const std::size_t least = 2 + std::min<std::size_t>(value.size(), 3);
        return add(std::move(value), least);
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        if (skipping > 0) return true;
        const bool identity = stack.size() == 1 && std::find(kIdentityFields.begin(), kIdentityFields.end(), name) !=
                                                       kIdentityFields.end();
        keyKept = identity || fits(name.size() + 4);  // quotes, colon, separator
        if (!keyKept) complete = false;
        pendingKey = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool fits(std::size_t least) {
        if (counted + least > AgentSocketIO::kMaxLineBytes) return false;
        counted += least;
        return true;
    }
    /// Where a value read now goes: nullptr when it is left out.
    nlohmann::json* place(nlohmann::json&& value, std::size_t least) {
        if (stack.empty()) {
            root = std::move(value);
            return &root;
        }
        nlohmann::json& parent = *stack.back();
        if (parent.is_object()) {
            // A member's value goes with its key: both kept or both left out.
            if (!keyKept) return nullptr;
            counted += least;
            nlohmann::json& slot = parent[pendingKey];
            slot = std::move(value);
            return &slot;
        }
        if (!fits(least + 1)) {
            complete = false;
            return nullptr;
        }
        parent.push_back(std::move(value));
        return &parent.back();
    }
    bool add(nlohmann::json&& value, std::size_t least) {
        if (skipping == 0) (void)place(std::move(value), least);
        return true;
    }
    bool open(nlohmann::json&& container) {
        if (skipping > 0) {
            ++skipping;
            return true;
        }
        nlohmann::json* opened = place(std::move(container), 2);
        if (opened) {
            stack.push_back(opened);
        } else {
            skipping = 1;
        }
        return true;
    }
    bool close() {
        if (skipping > 0) {
            --skipping;
        } else if (!stack.empty()) {
            stack.pop_back();
        }
        return true;
    }

    // Containers being filled, outermost first; only the last one changes, so the pointers to
    // those above it stay valid.
    std::vector<nlohmann::json*> stack;
    std::size_t skipping = 0;  // depth inside a container that is left out
    std::string pendingKey;
    bool keyKept = false;
    std::size_t counted = 0;  // the least room in a line of what is kept
};

/// An event read from the agent CLI: its value (discarded when it is not JSON, as
/// `UntrustedJSON::parse` has it), and whether all of it was kept.
struct Event {
    nlohmann::json value;
    bool complete = true;
};

/// Parses the hook's input within `BoundedEventBuilder`'s bound; `text` is mended in place (the
/// copy replaces it, so the two never stay side by side).
Event parseEvent(std::string& text) {
    Event event{nlohmann::json(nlohmann::json::value_t::discarded)};
    if (UntrustedJSON::nestingDepth(text) > UntrustedJSON::kMaxDepth) return event;
    if (std::optional<std::string> mended = UntrustedJSON::mend(text)) text = std::move(*mended);
    // As `UntrustedJSON::parse`: a NUL left after mending stands where JSON allows none.
    if (text.find('\0') != std::string::npos) return event;
    BoundedEventBuilder builder;
    if (!nlohmann::json::sax_parse(text, &builder)) return event;
    event.value = std::move(builder.root);
    event.complete = builder.complete;
    return event;
}

/// The request for one operation, its event's long texts shortened so the line fits the socket;
/// nullopt with one log line when even that cannot make it fit (a line the application would
/// refuse whole), or when the event was too large to be kept whole.
std::optional<nlohmann::json> requestFor(std::string_view op, nlohmann::json payload, bool complete = true) {
    if (!complete ||
        !UntrustedJSON::shortenToFit(payload, AgentSocketIO::kMaxLineBytes - kEnvelopeBytes - op.size())) {
        platform::log(fmt::format("훅 이벤트가 소켓 줄 한도({}바이트)에 맞지 않아 보내지 않음: op={}",
                                  AgentSocketIO::kMaxLineBytes, op));
        return std::nullopt;
    }
    return nlohmann::json{{"op", std::string(op)}, {"payload", std::move(payload)}};
}

/// One request over the socket; nothing when there is no request to send.
std::optional<nlohmann::json> send(const std::optional<nlohmann::json>& request, const std::string& socketPath,
                                   double timeoutSec) {
    if (!request) return std::nullopt;
    return AgentSocketClient::request(*request, socketPath, timeoutSec);
}

}  // namespace

bool isOwnTool(std::string_view toolName) {
    // The names the agent CLI gives this plugin's tool server's tools, and those of a server
    // the user registered by hand under the name "velmora".
    for (const std::string_view server : {"mcp__plugin_velmora_velmora__", "mcp__velmora__"}) {
        if (!toolName.starts_with(server)) continue;
        const std::string_view tool = toolName.substr(server.size());
        return tool == "speak" || tool == "ask_user_by_voice";
    }
    return false;
}

std::optional<std::string> permissionHookOutput(std::string_view decision) {
    if (decision != "allow" && decision != "deny") return std::nullopt;
    nlohmann::json answer = {{"hookSpecificOutput",
                              {{"decision", {{"behavior", std::string(decision)}}},
                               {"hookEventName", "PermissionRequest"}}}};
    return compactSorted(answer);
}

std::optional<nlohmann::json> postToolHookObject(const std::optional<std::string>& append) {
    if (!append) return std::nullopt;
    std::string trimmed = platform::Text::trim(*append);
    if (trimmed.empty()) return std::nullopt;
    return nlohmann::json{{"hookSpecificOutput",
                           {{"additionalContext", std::move(trimmed)}, {"hookEventName", "PostToolUse"}}}};
}

std::optional<std::string> stopHookOutput(const std::optional<std::string>& reply) {
    if (!reply) return std::nullopt;
    std::string trimmed = platform::Text::trim(*reply);
    if (trimmed.empty()) return std::nullopt;
    return compactSorted(nlohmann::json{{"decision", "block"}, {"reason", std::move(trimmed)}});
}

std::optional<std::string> promptHookOutput(const std::optional<nlohmann::json>& reply) {
    if (!reply) return std::nullopt;
    const auto output = reply->find("hookSpecificOutput");
    if (output == reply->end() || !output->is_object()) return std::nullopt;
    const auto context = output->find("additionalContext");
    if (context == output->end() || !context->is_string() || context->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return compactSorted(nlohmann::json{
        {"hookSpecificOutput", {{"additionalContext", *context}, {"hookEventName", "UserPromptSubmit"}}}});
}

namespace {

/// The terminal the hook runs in: its tmux pane (TMUX is "<socket>,<server pid>,<session>"),
/// and the processes above this one, through which the application finds the terminal's
/// window, with the window the terminal names (WINDOWID) where it does.
nlohmann::json terminalOf(const std::map<std::string, std::string>& env) {
    nlohmann::json terminal = {{"processes", platform::ProcessTree::ancestorsOf(static_cast<int>(::getpid()))}};
    const auto tmux = env.find("TMUX");
    const auto pane = env.find("TMUX_PANE");
    if (tmux != env.end() && pane != env.end() && !pane->second.empty()) {
        const std::string socket = tmux->second.substr(0, tmux->second.find(','));
        if (!socket.empty()) {
            terminal["tmux"] = socket;
            terminal["pane"] = pane->second;
        }
    }
    if (const auto window = env.find("WINDOWID"); window != env.end()) {
        std::uint64_t id = 0;
        const std::string& text = window->second;
        const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (error == std::errc() && at == text.data() + text.size() && id > 0) terminal["window"] = id;
    }
    return terminal;
}

/// Whether `text` holds nothing but blanks (no event at all), without copying it.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::optional<std::string> runEvent(Event parsed, std::size_t inputBytes, bool inputBlank, const std::string& socketPath,
                                    const std::map<std::string, std::string>& env) {
    nlohmann::json input = std::move(parsed.value);
    const bool complete = parsed.complete;
    if (!input.is_object()) {
        // An event lost is worth a line; no input at all is no event. This process has no log
        // file of its own: the line goes to standard error, which the agent CLI keeps.
        if (!inputBlank) platform::log(fmt::format("훅 입력이 JSON 객체가 아니어서 보내지 않음({}바이트)", inputBytes));
        return std::nullopt;
    }
    if (const auto it = env.find("CLAUDE_CODE_ENTRYPOINT"); it != env.end() && !it->second.empty()) {
        input["velmora_entrypoint"] = it->second;
    }
    const auto name = input.find("hook_event_name");
    const std::string event = name != input.end() && name->is_string() ? name->get<std::string>() : "";

    if (event == "PermissionRequest") {
        // The plugin's own tools only speak and listen: they run without a question, as any
        // tool the user has allowed does.
        const auto tool = input.find("tool_name");
        if (tool != input.end() && tool->is_string() && isOwnTool(tool->get_ref<const std::string&>())) {
            return permissionHookOutput("allow");
        }
        const auto reply = send(requestFor("permission", std::move(input), complete), socketPath,
                                                      kPermissionTimeoutSec);
        return permissionHookOutput(stringField(reply, "decision").value_or("none"));
    }
    if (event == "PostToolUse") {
        const nlohmann::json payload = {{"session_id", copiedOrEmpty(input, "session_id")},
                                        {"cwd", copiedOrEmpty(input, "cwd")},
                                        {"agent_id", copiedOrEmpty(input, "agent_id")}};
        const auto reply = send(requestFor("posttool", payload), socketPath,
                                                      kPostToolTimeoutSec);
        const auto answer = postToolHookObject(stringField(reply, "append"));
        if (!answer) return std::nullopt;
        return compactSorted(*answer);
    }
    if (event == "UserPromptSubmit") {
        const auto reply = send(requestFor("prompt-hook", input, complete), socketPath,
                                                      kPromptTimeoutSec);
        if (stringField(reply, "error") == "unknown op") {
            // An application without the prompt-hook operation still wants to see the prompt.
            (void)send(requestFor("prompt", input, complete), socketPath, kPromptTimeoutSec);
        }
        return promptHookOutput(reply);
    }
    if (event == "Stop") {
        // The session's terminal, where a card reply can be typed as the user's own prompt.
        input["velmora_terminal"] = terminalOf(env);
        const auto reply = send(requestFor("stop", std::move(input), complete), socketPath,
                                                      kStopTimeoutSec);
        return stopHookOutput(stringField(reply, "reply"));
    }
    (void)send(requestFor("hook", std::move(input), complete), socketPath, kOtherHookTimeoutSec);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> runHook(std::string_view inputText, const std::string& socketPath,
                                   const std::map<std::string, std::string>& env) {
    std::string text(inputText);
    return runEvent(parseEvent(text), inputText.size(), isBlank(inputText), socketPath, env);
}

int hookMain(int inFD, int outFD, const std::map<std::string, std::string>& env) {
    std::optional<HookInput> input = readAllInput(inFD);
    if (!input) return 0;
    const std::size_t inputBytes = input->rawBytes;
    const bool inputBlank = isBlank(input->text);
    // The input is parsed where it lies, and the value keeps only what the socket can carry.
    Event event = parseEvent(input->text);
    std::string().swap(input->text);
    std::optional<std::string> answer = runEvent(std::move(event), inputBytes, inputBlank, AgentSocketPath::resolve(env), env);
    if (!answer) return 0;
    answer->push_back('\n');
    (void)platform::FileSystem::writeAll(outFD, *answer);
    return 0;
}

int hookMain() {
    // The agent CLI may stop reading before we write; that must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    return hookMain(STDIN_FILENO, STDOUT_FILENO, AgentSocketPath::processEnvironment());
}

}  // namespace qor::AgentCLI
