#include "platform/notifications/desktop_notification_center.h"
#include "settings/keychain_store.h"
#include "settings/log_line.h"
#include "settings/qor_logger.h"
#include "settings/settings.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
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
