/*
 * Keeps a tree of folders and bundles in memory and answers the same queries as the real source
 * from it. The add methods record paths through addEntry, and addApplication also stores the
 * bundle's strings under its exact path. Each public method takes the lock for its own duration,
 * so a search made of several calls can see changes made between them.
 */
#include "platform/workspace/simulated_app_source.h"

namespace qor::platform {

// The caller must hold the lock, which is not recursive. A path that is already known is left
// alone, so its first isDirectory value stays and no duplicate entry appears.
void SimulatedAppSource::addEntry(const std::filesystem::path& path, bool isDirectory) {
    // Parents come into existence with their first entry, as folders.
    std::vector<std::filesystem::path> chain;
    // Collected from the leaf upwards, without the root: "/Applications/Tools/X.app" gives X.app,
    // Tools, Applications. The reversed walk below then records each parent before its child.
    for (auto p = path; !p.empty() && p != p.root_path(); p = p.parent_path()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!known.insert(*it).second) continue;
        entries.push_back({*it, *it == path ? isDirectory : true});
    }
}

void SimulatedAppSource::addApplication(const std::filesystem::path& bundlePath, SimulatedAppInfo info) {
    std::lock_guard guard(lock);
    addEntry(bundlePath, true);
    // Adding the same bundle again replaces its strings but keeps its place in the listing.
    apps[bundlePath] = std::move(info);
}

void SimulatedAppSource::addFolder(const std::filesystem::path& folder) {
    std::lock_guard guard(lock);
    addEntry(folder, true);
}

void SimulatedAppSource::addFile(const std::filesystem::path& file) {
    std::lock_guard guard(lock);
    addEntry(file, false);
}

void SimulatedAppSource::setUnlistable(const std::filesystem::path& folder) {
    std::lock_guard guard(lock);
    unlistable.insert(folder);
}

void SimulatedAppSource::setApplicationFolders(std::vector<std::filesystem::path> list) {
    std::lock_guard guard(lock);
    folders = std::move(list);
}

std::vector<std::filesystem::path> SimulatedAppSource::applicationFolders() const {
    {
        std::lock_guard guard(lock);
        // An empty list that was set explicitly is returned as such and means nothing is searched;
        // only an unset one falls back to the standard folders.
        if (folders) return *folders;
    }
    return InstalledAppSource::applicationFolders();
}

std::optional<std::vector<AppFolderEntry>> SimulatedAppSource::listFolder(
    const std::filesystem::path& folder) const {
    std::lock_guard guard(lock);
    if (unlistable.count(folder) || !known.count(folder)) return std::nullopt;
    std::vector<AppFolderEntry> out;
    for (const auto& entry : entries) {
        // Only direct children match; deeper entries have a different parent path.
        if (entry.path.parent_path() == folder) out.push_back(entry);
    }
    return out;
}

std::optional<std::string> SimulatedAppSource::infoString(const std::filesystem::path& bundle,
                                                          std::string_view key) const {
    std::lock_guard guard(lock);
    const auto it = apps.find(bundle);
    if (it == apps.end()) return std::nullopt;
    if (key == kBundleDisplayNameKey) return it->second.displayName;
    if (key == kBundleNameKey) return it->second.bundleName;
    if (key == kBundleIdentifierKey) return it->second.bundleID;
    return std::nullopt;
}

std::string SimulatedAppSource::displayName(const std::filesystem::path& path) const {
    std::lock_guard guard(lock);
    const auto it = apps.find(path);
    if (it != apps.end() && it->second.finderName) return *it->second.finderName;
    return path.filename().string();
}

}  // namespace qor::platform
