#include "platform/workspace/app_bundle.h"
#include "build_paths.h"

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

std::vector<std::filesystem::path> resourceSearchFolders(std::string_view kind) {
    std::vector<std::filesystem::path> folders;
    const auto installed = resourceFolder();
    if (!installed.empty()) folders.push_back(installed / kind);
#ifdef QOR_SOURCE_RESOURCES
    folders.push_back(std::filesystem::path(QOR_SOURCE_RESOURCES) / kind);
#endif
    return folders;
}

}  // namespace qor::platform::AppBundle
