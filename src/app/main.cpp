#include "agent/agent_cli.h"
#include "platform/notifications/desktop_notification_center.h"
#include "settings/keychain_store.h"
#include "settings/log_line.h"
#include "settings/qor_logger.h"
#include "settings/settings.h"

#include <algorithm>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    // The coding agent's hook handler and tool server: each runs to completion before anything
    // of the application loads (no log file, no keychain, no settings).
    const auto hasArgument = [&](const char* name) {
        return !arguments.empty() && std::find(arguments.begin() + 1, arguments.end(), name) != arguments.end();
    };
    if (hasArgument("--agent-hook")) return qor::AgentCLI::hookMain();
    if (hasArgument("--mcp")) return qor::AgentCLI::mcpMain();
    // The log file and the journal folder are chosen from the arguments, so this comes first.
    qor::QorLogger::setProcessArguments(arguments);
    // The log file exists before anything logs, so no start-up line misses it.
    qor::QorLogger::shared();
    // No keychain dialog may ever block a headless run.
    qor::KeychainStore::disableInteractivePrompts();

    // Lives as long as the process: command feedback posts through it from any queue.
    static qor::platform::DesktopNotificationCenter notifications("com.velmora.qor");
    qor::platform::NotificationCenter::install(&notifications);

    const qor::Settings settings = qor::Settings::load();
    qor::logLine("시작: 엔진 " + settings.engineType + ", 언어 " + settings.language);
    return 0;
}
