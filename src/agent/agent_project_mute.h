#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qor {

/// The sorted, duplicate-free names of muted projects, as stored in "muted-projects.json".
struct ProjectMuteSet {
    std::vector<std::string> names;
};

/// The projects whose spoken agent notices are silenced, kept in "muted-projects.json" beside
/// the settings file. A project is the last component of the agent's working folder.
/// Queue: any (guarded by lock; the file is written and observers told after unlocking, on the
/// caller's thread).
class AgentProjectMute final {
public:
    static constexpr const char* kFileName = "muted-projects.json";

    /// Over the file beside the settings file.
    static AgentProjectMute& shared();
    /// Reads `file`; anything unreadable reads as nothing muted. Writes nothing.
    explicit AgentProjectMute(std::filesystem::path file);
    AgentProjectMute(const AgentProjectMute&) = delete;
    AgentProjectMute& operator=(const AgentProjectMute&) = delete;

    /// Never for an empty name; names compare exactly.
    [[nodiscard]] bool isMuted(const std::string& project) const;
    /// Flips the project and answers whether it is now muted (an empty name: false, nothing
    /// changes). Saves the whole list and tells the observers.
    bool toggle(const std::string& project);
    ProjectMuteSet set() const;

    /// Called after every toggle with the project's name; the token removes it.
    using Observer = std::function<void(const std::string& project)>;
    int addObserver(Observer observer);
    void removeObserver(int token);

private:
    const std::filesystem::path url;
    mutable std::mutex lock;  // guards `names`, `observers` and `nextToken`
    ProjectMuteSet names;
    std::map<int, Observer> observers;
    int nextToken = 1;
};

}  // namespace qor
