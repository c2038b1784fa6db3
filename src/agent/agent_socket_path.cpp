#include "agent/agent_socket_path.h"

#include "platform/files/file_system.h"

#include <cstring>

extern char** environ;

namespace qor::AgentSocketPath {

std::string resolve(const std::map<std::string, std::string>& env) {
    if (const auto it = env.find("VELMORA_AGENT_SOCK"); it != env.end() && !it->second.empty()) {
        return it->second;
    }
    return (platform::FileSystem::homeDirectory() / ".config/velmora-qor/agent.sock").string();
}

std::map<std::string, std::string> processEnvironment() {
    std::map<std::string, std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* text = *entry;
        const char* equals = std::strchr(text, '=');
        if (!equals) continue;
        env.emplace(std::string(text, equals), std::string(equals + 1));
    }
    return env;
}

}  // namespace qor::AgentSocketPath
