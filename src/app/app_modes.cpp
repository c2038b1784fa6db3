#include "app/app_modes.h"

#include "settings/app_constants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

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

std::string parseModel(const std::vector<std::string>& arguments) {
    const auto at = std::find(arguments.begin(), arguments.end(), "--model");
    if (at == arguments.end() || std::next(at) == arguments.end()) return std::string(kDefaultModel);
    return *std::next(at);
}

bool hasModelOverride(const std::vector<std::string>& arguments) { return hasElement(arguments, "--model"); }

std::string formatEnterNum(double seconds) {
    if (std::isnan(seconds)) return "nan";
    if (std::isinf(seconds)) return seconds > 0 ? "inf" : "-inf";
    // Whole values within the 64-bit range print as integers; beyond it the shortest form does.
    constexpr double kLimit = 9.2e18;
    if (std::round(seconds) == seconds && std::fabs(seconds) < kLimit) {
        const auto whole = static_cast<long long>(seconds);
        return std::to_string(whole == 0 ? 0 : whole);  // -0.0 reads "0"
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

}  // namespace qor
