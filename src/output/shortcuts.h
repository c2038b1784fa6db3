#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

/// The index of the user's Shortcuts-app shortcuts, fetched once per process through
/// "/usr/bin/shortcuts list", and the runner of one shortcut by name. Only a name that is in
/// the fetched index is ever run, and never one that the tool could read as an option.
/// Queue: any (guarded by lock). The first match request and `run` block their caller on the
/// external tool (the commands queue or the dictation core's classification).
class Shortcuts final {
public:
    static constexpr const char* kToolPath = "/usr/bin/shortcuts";
    static constexpr double kListTimeoutSec = 30.0;
    // A shortcut may legitimately take a while (downloads, dialogs); two minutes is far beyond
    // that and still frees the commands queue from one that hangs.
    static constexpr double kRunTimeoutSec = 120.0;

    static Shortcuts& shared();
    Shortcuts() = default;
    Shortcuts(const Shortcuts&) = delete;
    Shortcuts& operator=(const Shortcuts&) = delete;

    /// The listed name of the shortcut named inside `text` (longer names first), or nullopt.
    std::optional<std::string> matchName(std::string_view text);
    /// The listed name of the shortcut whose name is the whole `text`, or nullopt.
    std::optional<std::string> matchExact(std::string_view text);
    /// Removes the words said around a shortcut's name ("run", "shortcut" …, in every supported
    /// language), quotes and apostrophes; pieces joined by single blanks.
    static std::string stripTriggers(std::string_view text);
    /// Runs the listed shortcut `name` through the process runner and waits for it (at most
    /// `kRunTimeoutSec`). Refuses, with a log line, a name that is not in the index or that
    /// begins with "-". True when the shortcut ran and exited with status 0.
    bool run(std::string_view name);

    /// Fetches the index unless a fetch has finished (successfully or not).
    void ensureLoaded();
    /// Fetches the list now and replaces the index (logged).
    void refresh();
    /// The indexed names, longest first.
    std::vector<std::string> names();

    /// The trigger words, in their stored order.
    static std::vector<std::string_view> triggerWords();

private:
    struct Entry {
        std::string norm;
        std::string name;
    };
    std::vector<std::string> runList();

    std::mutex lock;
    std::shared_ptr<const std::vector<Entry>> normIndex;  // replaced whole; matching shares it
    bool loaded = false;
};

}  // namespace qor
