#pragma once

#include <map>
#include <string>

namespace qor {

/// Where the application's agent socket lives; the application, the hook handler and the tool
/// server each resolve it from their own environment.
namespace AgentSocketPath {

/// `VELMORA_AGENT_SOCK` when set and not empty, else "<home>/.config/velmora-qor/agent.sock".
std::string resolve(const std::map<std::string, std::string>& env);

/// The calling process's environment as a map (for `resolve` and the hook's entry-point field).
std::map<std::string, std::string> processEnvironment();

}  // namespace AgentSocketPath

}  // namespace qor
