#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The executable's two short-lived agent modes: the coding agent's hook handler
/// ("--agent-hook") and its tool server on standard input and output ("--mcp"). Both forward
/// to the running application over the agent socket and always exit with status 0. They keep
/// no log of their own: input they must drop gets one line on standard error, which the agent
/// CLI keeps as their log.
namespace AgentCLI {

/// Hook mode: reads the hook event from standard input to its end, forwards it, prints the
/// hook answer (one compact JSON line) when there is one. Returns the exit status (always 0).
/// Runs before anything else of the application is loaded.
int hookMain();
/// The same over given descriptors and environment.
int hookMain(int inFD, int outFD, const std::map<std::string, std::string>& env);

/// One hook input to the answer text to print (without its line feed), or nullopt for none.
/// Blocks for as long as the event's socket time-out allows.
std::optional<std::string> runHook(std::string_view input, const std::string& socketPath,
                                   const std::map<std::string, std::string>& env);

/// Whether the agent CLI's `tool_name` is one of this application's own two tools.
bool isOwnTool(std::string_view toolName);
/// The PermissionRequest answer for "allow" or "deny"; nullopt for any other decision.
std::optional<std::string> permissionHookOutput(std::string_view decision);
/// The PostToolUse answer object carrying the trimmed additions; nullopt when missing or blank.
std::optional<nlohmann::json> postToolHookObject(const std::optional<std::string>& append);
/// The Stop answer that makes the agent go on with the trimmed reply; nullopt when blank.
std::optional<std::string> stopHookOutput(const std::optional<std::string>& reply);
/// The UserPromptSubmit answer: only the documented fields (the event name and a non-empty
/// "additionalContext" string) taken from the reply's "hookSpecificOutput" object, never the
/// peer's whole object; nullopt when there is none.
std::optional<std::string> promptHookOutput(const std::optional<nlohmann::json>& reply);

/// Tool-server mode over standard input and output until input ends; every request still
/// running then finishes and writes its response. Tool calls run on a small pool of threads;
/// while it is full the input is not read. For a moment after a call found no application,
/// calls answer that it is not running without trying again. Returns the exit status (always 0).
int mcpMain();
/// Seconds on a monotonic clock; the tool server's memory of an absent application runs on it.
using UptimeSource = std::function<double()>;
/// The same over given descriptors and socket path (`uptime` null: the steady clock).
int mcpMain(int inFD, int outFD, const std::string& socketPath, UptimeSource uptime = nullptr);

/// The response to one JSON-RPC message, or nullopt when none is due: a notification (no "id"),
/// a response the client sent, or an object without an "id" that is neither (logged). An "id"
/// without a valid request around it (no "jsonrpc": "2.0", no method name) gets -32600, with
/// the id null when it is not a string, number or null; "initialize" answers the client's
/// protocol version when this server speaks it, else the newest one it does.
std::optional<nlohmann::json> handleMCP(const nlohmann::json& message, const std::string& socketPath);
/// The same as one compact response line with its line feed; the form the server writes.
/// `rawID` is the request's "id" exactly as it was written (numbers past 2^53 and escapes
/// come back unchanged); without it the parsed id is written again.
std::optional<std::string> handleMCPLine(const nlohmann::json& message, const std::string& socketPath,
                                         const std::optional<std::string>& rawID = std::nullopt);

struct ToolResult {
    std::string text;
    bool isError = false;
};
/// Runs one tool through the socket; every failure to reach the application is a result with
/// `isError`, never an exception or a JSON-RPC error.
ToolResult callTool(std::string_view name, const nlohmann::json& arguments, const std::string& socketPath);

/// The tool list ("speak", "ask_user_by_voice"), built once.
const nlohmann::json& tools();

}  // namespace AgentCLI

}  // namespace qor
