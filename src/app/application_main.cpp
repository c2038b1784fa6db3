#include "app/application_main.h"

#include "agent/agent_bridge.h"
#include "app/agent_bridge_link.h"
#include "app/app_delegate.h"
#include "app/app_modes.h"
#include "app/coordinator_core.h"
#include "dictation/coordinator.h"
#include "settings/log_line.h"
#include "ui/ui_application.h"

#include <optional>

namespace qor {

int runApplication(int& argc, char** argv, const std::vector<std::string>& arguments) {
    ui::UIApplication application(argc, argv);
    ui::UIApplication::bindMainQueue();
    application.quitOnTerminationSignals();

    std::optional<std::string> modelOverride;
    if (hasModelOverride(arguments)) modelOverride = parseModel(arguments);
    CoordinatorCore core(Coordinator::create(modelOverride));
    AgentBridgeAdapter bridge(AgentBridge::shared());

    AppDelegate::Options options;
    options.links.agentBridge = &bridge;
    AppDelegate delegate(core, std::move(options));
    delegate.applicationDidFinishLaunching();
    const int status = application.run();
    delegate.applicationWillTerminate();
    return status;
}

}  // namespace qor
