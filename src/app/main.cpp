#include "app/app_modes.h"
#include "app/application_main.h"
#include "platform/notifications/desktop_notification_center.h"
#include "settings/keychain_store.h"
#include "settings/log_line.h"
#include "settings/qor_logger.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    // The log file and the journal folder are chosen from the arguments, so this comes first.
    qor::QorLogger::setProcessArguments(arguments);

    switch (qor::selectMode(arguments)) {
        case qor::AppMode::agentHook:
            qor::logLine("--agent-hook: 이 빌드에는 에이전트 브리지가 없습니다");
            return 2;
        case qor::AppMode::mcp:
            qor::logLine("--mcp: 이 빌드에는 에이전트 도구 서버가 없습니다");
            return 2;
        case qor::AppMode::previewSettings:
            qor::logLine("--preview-settings: 이 빌드에는 설정 창 하네스가 없습니다");
            return 2;
        case qor::AppMode::previewOverlay:
            qor::logLine("--preview-overlay: 이 빌드에는 미리보기 오버레이 하네스가 없습니다");
            return 2;
        case qor::AppMode::application: break;
    }

    // No keychain dialog may ever block a headless run.
    qor::KeychainStore::disableInteractivePrompts();

    // Lives as long as the process: command feedback posts through it from any queue.
    static qor::platform::DesktopNotificationCenter notifications("com.velmora.qor");
    qor::platform::NotificationCenter::install(&notifications);

    return qor::runApplication(argc, argv, arguments);
}
