#include "agent/agent_cli.h"
#include "app/app_identity.h"
#include "app/app_instance.h"
#include "app/app_modes.h"
#include "app/application_main.h"
#include "app/web_engine_root.h"
#include "entry/entry_modes.h"
#include "platform/desktop/atspi_caret.h"
#include "platform/notifications/desktop_notification_center.h"
#include "preview_ui/preview_overlay_preview.h"
#include "settings/keychain_store.h"
#include "settings/log_line.h"
#include "settings/qor_logger.h"
#include "settings/settings.h"
#include "settings_window/settings_preview.h"
#include "app/settings_window_link.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The running instance answers from its socket thread at once; a loaded machine still gets time.
constexpr double kAskRunningInstanceTimeoutSec = 10.0;

}  // namespace

int main(int argc, char** argv) {
    // The accessibility reader this application starts is this program too; it loads nothing
    // of the application.
    if (qor::platform::AtspiCaret::isReaderRun(argc, argv)) return qor::platform::AtspiCaret::runReader();
    const std::vector<std::string> arguments(argv, argv + argc);
    // Run directly, the application answers help and wrong arguments as the command does.
    const qor::Entry::Choice choice = qor::Entry::choose(arguments);
    if (choice.action == qor::Entry::Action::help || choice.action == qor::Entry::Action::usageError) {
        return qor::Entry::run(argc, argv);
    }
    // The modes are chosen before anything else. The coding agent's hook handler and tool
    // server each run to completion before anything of the application loads (no log file, no
    // keychain, no settings).
    const qor::AppMode mode = qor::selectMode(arguments);
    if (mode == qor::AppMode::agentHook) return qor::AgentCLI::hookMain();
    if (mode == qor::AppMode::mcp) return qor::AgentCLI::mcpMain();
    // The log file and the journal folder are chosen from the arguments, so this comes first.
    qor::QorLogger::setProcessArguments(arguments);
    qor::applyApplicationIdentity();
    // The log file exists before anything logs, so no start-up line misses it.
    qor::QorLogger::shared();
    // Before any Qt object: the answer cards' web engine reads it once, at its start.
    (void)qor::allowWebEngineAsRoot(::geteuid());

    if (mode == qor::AppMode::previewSettings) return qor::runSettingsHarness(argc, argv, arguments);
    if (mode == qor::AppMode::previewOverlay) return qor::PreviewOverlayPreview::run(argc, argv, arguments);

    // One running application per configuration folder: a later start asks the running one to
    // show itself and ends, before it opens a microphone, a status button or a settings file.
    const std::unique_ptr<qor::AppInstance> instance =
        qor::isSingleInstanceRun(arguments) ? qor::AppInstance::claim(qor::velmoraConfigDir()) : nullptr;
    if (instance && instance->role() == qor::AppInstance::Role::second) {
        qor::logLine("이미 실행 중인 인스턴스가 있음 → 창 표시를 요청하고 종료");
        (void)instance->askRunningInstanceToShow(kAskRunningInstanceTimeoutSec);
        return 0;
    }

    // No keychain dialog may ever block a headless run. Reaching the keychain's service is a
    // bus round trip: it goes on beside the start, and the first key read waits for it.
    qor::KeychainStore::disableInteractivePromptsBeside();

    // Lives as long as the process: command feedback posts through it from any queue.
    static qor::platform::DesktopNotificationCenter notifications("com.velmora.qor");
    qor::platform::NotificationCenter::install(&notifications);

    std::vector<char*> qtArguments = qor::withCardEngineSwitches(argc, argv);
    int qtCount = static_cast<int>(qtArguments.size()) - 1;
    return qor::runApplication(qtCount, qtArguments.data(), arguments, qor::makeSettingsWindowLink, instance.get());
}
