/*
 * Gives every service call a neutral, immediate result, so callers work before real components are
 * wired. Requests with a reply are answered within the call and the hang-up handle is ignored,
 * since nothing is held.
 */
#include "agent/agent_bridge_services.h"

#include <nlohmann/json.hpp>

namespace qor {

// The callback runs inside this call, so the caller must not hold a lock that `done` also takes.
void UnwiredAgentBridgeServices::say(const std::string&, std::function<void()> done) {
    if (done) done();
}

void UnwiredAgentBridgeServices::handleHook(const nlohmann::json&, bool) {}

void UnwiredAgentBridgeServices::handleStop(const nlohmann::json&, std::shared_ptr<AgentSocketHangup>,
                                            AgentSocketReply reply) {
    reply({{"ok", true}});
}

void UnwiredAgentBridgeServices::handlePermission(const nlohmann::json&, std::shared_ptr<AgentSocketHangup>,
                                                  AgentSocketReply reply) {
    reply({{"ok", true}, {"decision", "none"}});
}

std::optional<std::string> UnwiredAgentBridgeServices::takeAppends(const std::string&) { return std::nullopt; }

nlohmann::json UnwiredAgentBridgeServices::promptHookObject(const VoiceSummarySettings&) {
    // An empty object rather than a default-constructed value, which would be JSON null.
    return nlohmann::json::object();
}

std::optional<std::string> UnwiredAgentBridgeServices::acceptsTerminalPrompt(const nlohmann::json&) {
    return std::nullopt;
}

void UnwiredAgentBridgeServices::terminalPrompt(const std::string&, const std::optional<std::string>&,
                                                const std::string&, const std::optional<std::string>&, bool) {}

}  // namespace qor
