#include "agent/agent_project_mute.h"

#include "agent/untrusted_json.h"
#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/settings_file_merge.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

AgentProjectMute& AgentProjectMute::shared() {
    static AgentProjectMute* const instance = new AgentProjectMute(Settings::settingsURL().parent_path() / kFileName);
    return *instance;
}

AgentProjectMute::AgentProjectMute(std::filesystem::path file) : url(std::move(file)) {
    if (!ConfigFolder::holds(url)) return;
    // Toggles killed mid-write leave their temporaries, each a whole copy of the list.
    (void)platform::FileSystem::removeStaleTemporaries(url);
    // A file that is there but cannot be read as ours is logged by the read.
    const auto bytes = platform::FileSystem::readOwnFile(url);
    if (!bytes) return;
    const auto json = UntrustedJSON::parse(*bytes);
    if (json.is_discarded() || !json.is_object()) return;
    const auto list = json.find("names");
    if (list == json.end() || !list->is_array()) return;
    std::size_t skipped = 0;
    for (const auto& name : *list) {
        // A hand-edited entry that is no name is left out; the names around it still count.
        if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
            ++skipped;
            continue;
        }
        names.names.push_back(name.get<std::string>());
    }
    if (skipped > 0) logLine(fmt::format("폴더 알림 목록: 이름이 아닌 항목 {}개 건너뜀 ({})", skipped, url.string()));
    std::sort(names.names.begin(), names.names.end());
    names.names.erase(std::unique(names.names.begin(), names.names.end()), names.names.end());
}

bool AgentProjectMute::isMuted(const std::string& project) const {
    if (project.empty()) return false;
    std::lock_guard guard(lock);
    return std::binary_search(names.names.begin(), names.names.end(), project);
}

bool AgentProjectMute::toggle(const std::string& project) {
    if (project.empty()) return false;
    bool muted = false;
    std::string bytes;
    std::vector<Observer> toTell;
    {
        std::lock_guard guard(lock);
        auto& list = names.names;
        const auto at = std::lower_bound(list.begin(), list.end(), project);
        if (at != list.end() && *at == project) {
            list.erase(at);
        } else {
            list.insert(at, project);
            muted = true;
        }
        bytes = nlohmann::json{{"names", list}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        for (const auto& [token, observer] : observers) toTell.push_back(observer);
    }
    // The list says which folders a user works in: private to the user. A failed write leaves
    // the change for this run; the next toggle writes the whole list again.
    // A list this run could not read stays beside the new one instead of being written over.
    // In a folder that is not ours the list stays in memory for this run.
    if (ConfigFolder::holds(url) && SettingsFileMerge::moveAsideIfUnreadable(url)) {
        (void)platform::FileSystem::atomicWrite(url, bytes, 0600);
    }
    logLine((muted ? "폴더 알림 끔: " : "폴더 알림 켬: ") + project);
    for (const auto& observer : toTell) observer(project);
    return muted;
}

ProjectMuteSet AgentProjectMute::set() const {
    std::lock_guard guard(lock);
    return names;
}

int AgentProjectMute::addObserver(Observer observer) {
    std::lock_guard guard(lock);
    const int token = nextToken++;
    observers.emplace(token, std::move(observer));
    return token;
}

void AgentProjectMute::removeObserver(int token) {
    std::lock_guard guard(lock);
    observers.erase(token);
}

}  // namespace qor
