#include "platform/workspace/app_bundle.h"

#include <system_error>

namespace qor::platform::AppBundle {

std::filesystem::path executablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return path;
}

std::filesystem::path resourceFolder() {
    const auto exe = executablePath();
    if (exe.empty()) return {};
    return exe.parent_path() / "resources";
}

}  // namespace qor::platform::AppBundle
