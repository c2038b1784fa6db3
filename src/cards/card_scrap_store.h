#pragma once

#include "cards/card_scrap.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The highlights and recent reply attachments, kept across restarts in "scraps.json" next to
/// the settings file (written atomically, mode 0600, merging keys of other versions). Nothing
/// reaches the disk while `remember` says no, except `clearAll`. A file that cannot be decoded
/// is kept beside it as "scraps.json.unreadable" before the first save replaces it.
/// Queue: main; `hasLast` from any thread (guarded by lock).
class CardScrapStore final {
public:
    /// Loads `url` only when `remember()` holds now.
    CardScrapStore(std::filesystem::path url, std::function<bool()> remember);
    CardScrapStore(const CardScrapStore&) = delete;
    CardScrapStore& operator=(const CardScrapStore&) = delete;

    /// "scraps.json" in the settings file's folder.
    static std::filesystem::path defaultURL();

    bool hasLast() const;
    /// The newest scrap.
    std::optional<CardScrap> last() const;
    const CardScrapFile& file() const { return content; }

    void add(CardScrap scrap);
    /// Removes every scrap with this id; saves and notifies even when none had it.
    void remove(const std::string& id);
    /// Remembers the paths of a sent reply with the current time; no `onChange`.
    void rememberAttachments(const std::vector<std::string>& paths);
    /// Empties both lists and writes the file whatever `remember` says.
    void clearAll();

    /// Called after `add`, `remove` and `clearAll`, on the calling thread.
    std::function<void()> onChange;

private:
    void refreshHasLast();
    void save();
    void writeMerged();

    CardScrapFile content;
    std::filesystem::path url;
    std::function<bool()> remember;
    mutable std::mutex lock;
    bool hasLastFlag = false;  // guarded by lock: content.scraps is not empty
};

}  // namespace qor
