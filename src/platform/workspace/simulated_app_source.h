#pragma once

#include "platform/workspace/installed_app_source.h"

#include <map>
#include <mutex>
#include <set>

namespace qor::platform {

/// What a simulated application bundle carries.
/// Queue: a plain value.
struct SimulatedAppInfo {
    std::optional<std::string> displayName;  // "CFBundleDisplayName"
    std::optional<std::string> bundleName;   // "CFBundleName"
    std::optional<std::string> bundleID;     // "CFBundleIdentifier"
    std::optional<std::string> finderName;   // display name; the file name when absent

    static SimulatedAppInfo make(std::optional<std::string> displayName, std::optional<std::string> bundleName,
                                 std::optional<std::string> bundleID,
                                 std::optional<std::string> finderName = std::nullopt) {
        return SimulatedAppInfo{std::move(displayName), std::move(bundleName), std::move(bundleID),
                                std::move(finderName)};
    }
};

/// An in-memory tree of folders and application bundles for tests. Folders are created
/// implicitly by the entries placed in them; listings come back in insertion order.
/// Queue: any (guarded by lock).
class SimulatedAppSource final : public InstalledAppSource {
public:
    /// Places an application bundle (a directory entry) at `bundlePath`.
    void addApplication(const std::filesystem::path& bundlePath, SimulatedAppInfo info = {});
    /// Places a plain folder or file that is not an application.
    void addFolder(const std::filesystem::path& folder);
    void addFile(const std::filesystem::path& file);
    /// Makes `folder` fail to list (as a folder without read permission would).
    void setUnlistable(const std::filesystem::path& folder);
    /// Replaces the searched folders (the standard three by default).
    void setApplicationFolders(std::vector<std::filesystem::path> folders);

    std::vector<std::filesystem::path> applicationFolders() const override;
    std::optional<std::vector<AppFolderEntry>> listFolder(
        const std::filesystem::path& folder) const override;
    std::optional<std::string> infoString(const std::filesystem::path& bundle,
                                          std::string_view key) const override;
    std::string displayName(const std::filesystem::path& path) const override;

private:
    void addEntry(const std::filesystem::path& path, bool isDirectory);

    mutable std::mutex lock;
    std::vector<AppFolderEntry> entries;  // every entry, in insertion order
    std::set<std::filesystem::path> known;
    std::set<std::filesystem::path> unlistable;
    std::map<std::filesystem::path, SimulatedAppInfo> apps;
    std::optional<std::vector<std::filesystem::path>> folders;
};

}  // namespace qor::platform
