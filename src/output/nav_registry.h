#pragma once

#include "settings/nav_target.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The process-wide list of navigation targets and the matching of a spoken name against it.
/// A target's identity is its normalised name (`InstalledApps::normalize`): no two targets share
/// one. Every change calls `onChange` with a copy of the new list, outside the lock, on the
/// thread that made the change.
/// Queue: any (guarded by lock).
class NavRegistry final {
public:
    using ChangeCallback = std::function<void(const std::vector<NavTarget>&)>;

    static NavRegistry& shared();
    NavRegistry() = default;
    NavRegistry(const NavRegistry&) = delete;
    NavRegistry& operator=(const NavRegistry&) = delete;

    /// Replaces the whole list without calling `onChange` (the saved list at start).
    void setTargets(std::vector<NavTarget> targets);
    std::vector<NavTarget> all();
    /// Replaces the target of the same normalised name, or adds one; either way it goes last.
    void upsert(NavTarget target);
    /// Removes every target whose normalised name equals `name`'s.
    void remove(std::string_view name);
    /// Renames the first target named `oldName` to the trimmed `newName`. A blank new name does
    /// nothing; a new name that another target already has (normalised) is refused with a log
    /// line, since the two could no longer be told apart. False when refused or blank.
    bool rename(std::string_view oldName, std::string_view newName);
    /// Whether a target other than the one named `exceptName` has `name`'s normalised name (the
    /// clash `rename` refuses); without `exceptName`, whether any target has it.
    bool isNameTaken(std::string_view name, std::optional<std::string_view> exceptName = std::nullopt);
    /// Sets (or, empty or absent after trimming, clears) the tmux window of the target `name`.
    void updateTmux(std::string_view name, std::optional<std::string> tmuxWindow);
    /// The target named in a spoken text: an exact pass (longest names first; ASCII names
    /// between word boundaries, other names followed by a boundary or a particle), then a
    /// fuzzy pass of one edit for non-ASCII names of at least 3 characters.
    std::optional<NavTarget> match(std::string_view text);

    void setOnChange(ChangeCallback callback);

    /// Whether `key` occurs in `text` followed by the end, whitespace, punctuation, a symbol or
    /// one of the Korean and Japanese particles.
    static bool nonAsciiRunMatch(std::string_view text, std::string_view key);
    /// Whether a window of a non-ASCII run of `text` is within one edit of `key`.
    static bool fuzzyRunMatch(std::string_view text, std::string_view key);
    /// The maximal runs of non-ASCII characters of `text`, each split into its characters.
    using CharacterRuns = std::vector<std::vector<std::string>>;
    static CharacterRuns nonAsciiRuns(std::string_view text);
    /// `fuzzyRunMatch` over runs already split, for a key split into its characters.
    static bool fuzzyRunsMatch(const CharacterRuns& runs, const std::vector<std::string>& key);
    /// Levenshtein distance of at most one between two character sequences.
    static bool editDistanceAtMostOne(const std::vector<std::string>& a, const std::vector<std::string>& b);

private:
    /// The targets in match order with their matching forms, built from one state of the list.
    struct MatchIndex;
    static std::shared_ptr<const MatchIndex> buildMatchIndex(std::vector<NavTarget> list);
    /// The index of the current list, built on first use after a change (outside the lock).
    std::shared_ptr<const MatchIndex> currentMatchIndex();
    /// Under `lock`, after every change to `targets`.
    void targetsChangedLocked();
    void publish(std::vector<NavTarget> snapshot);
    /// Under `lock`: whether a target of `list` has `key` while `key` is not `exceptKey`.
    static bool isKeyTakenLocked(const std::vector<NavTarget>& list, const std::string& key,
                                 const std::optional<std::string>& exceptKey);

    std::mutex lock;
    std::vector<NavTarget> targets;
    std::uint64_t targetsGeneration = 0;  // bumped by every change, so a stale index is never kept
    std::shared_ptr<const MatchIndex> matchIndex;  // of `targets`, or null until asked for
    ChangeCallback onChange;
};

}  // namespace qor
