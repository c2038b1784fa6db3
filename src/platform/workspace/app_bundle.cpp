/*
 * Finds the program's data folders by starting from the running executable's own path and testing
 * for folders near it, so the results do not depend on the working directory. An unknown
 * executable path travels through as an empty path, and the search list then holds only the source
 * tree's folder.
 */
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
    return resourceFolderFor(exe);
}

std::filesystem::path resourceFolderFor(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path beside = folder / "resources";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // Going up one more folder turns /usr/bin/qor into /usr, which gives /usr/share/velmora-qor.
    const std::filesystem::path installed = folder.parent_path() / "share" / "velmora-qor";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return beside;
}

std::vector<std::filesystem::path> resourceSearchFolders(std::string_view kind) {
    std::vector<std::filesystem::path> folders;
    const auto installed = resourceFolder();
    if (!installed.empty()) folders.push_back(installed / kind);
    folders.push_back(sourceResourceFolder() / kind);
    return folders;
}

}  // namespace qor::platform::AppBundle
