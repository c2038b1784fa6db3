/*
 * Answers questions about one argument list by comparing whole elements. The mode, the
 * single-instance test and the model are worked out independently, so no option uses up another.
 */
#include "app/app_modes.h"

#include "settings/app_constants.h"
#include "settings/qor_logger.h"

#include <algorithm>

namespace qor {

namespace {

bool hasElement(const std::vector<std::string>& arguments, std::string_view option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

}  // namespace

AppMode selectMode(const std::vector<std::string>& arguments) {
    if (hasElement(arguments, "--agent-hook")) return AppMode::agentHook;
    if (hasElement(arguments, "--mcp")) return AppMode::mcp;
    if (hasElement(arguments, "--preview-settings")) return AppMode::previewSettings;
    if (hasElement(arguments, "--preview-overlay")) return AppMode::previewOverlay;
    return AppMode::application;
}

// Does not consult selectMode; main asks this only after the other modes have returned.
bool isSingleInstanceRun(const std::vector<std::string>& arguments) {
    return !QorLogger::isHarnessArguments(arguments) && !hasElement(arguments, "--agent-serve");
}

std::string parseModel(const std::vector<std::string>& arguments) {
    const auto at = std::find(arguments.begin(), arguments.end(), "--model");
    // The end test comes first because std::next must not step past end().
    if (at == arguments.end() || std::next(at) == arguments.end()) return std::string(kDefaultModel);
    return *std::next(at);
}

// True even when "--model" comes last; runApplication then passes kDefaultModel as an explicit
// override.
bool hasModelOverride(const std::vector<std::string>& arguments) { return hasElement(arguments, "--model"); }

}  // namespace qor
