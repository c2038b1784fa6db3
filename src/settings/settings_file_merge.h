#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qor {

/// The merging writer of the configuration folder's JSON files: keys of the existing file that
/// the writing record does not own survive; owned keys come from the new record only.
namespace SettingsFileMerge {

/// The bytes to write: `encoded` with every key of `existing` that is not in `knownKeys`
/// added, pretty-printed with sorted keys and unescaped slashes. nullopt when `encoded` is not
/// JSON (reason in `error`). `encoded` that is not an object comes back unchanged; unusable
/// `existing` content is ignored.
std::optional<std::string> merge(const std::optional<std::string>& existing,
                                 std::string_view encoded, const std::set<std::string>& knownKeys,
                                 std::string* error = nullptr);

/// When something is at `url` (a file, or a link) that cannot be read as a file of ours (its
/// mode, a link to another user's file), moves it aside to "<url>.unreadable" (or
/// ".unreadable.2", …) with one log line, so the write that replaces it loses nothing. false with
/// the cause in `error` when it is there and cannot be moved: the caller must not write over it.
[[nodiscard]] bool moveAsideIfUnreadable(const std::filesystem::path& url, std::string* error = nullptr);

/// Changes the merged text before it is written, given the current file's text (a record that
/// keeps more of the file than its own keys).
using Finish = std::function<void(std::string& merged, const std::optional<std::string>& existing)>;

/// Creates the parent folder (0700 when it creates it), moves an unreadable file aside, merges
/// with the current file, lets `finish` change the result and writes atomically with `mode`.
/// false with the reason in `error` on failure, also when the folder is not one of ours
/// (`ConfigFolder::holds`).
[[nodiscard]] bool write(std::string_view encoded, const std::filesystem::path& url,
                         const std::set<std::string>& knownKeys, std::string* error = nullptr,
                         unsigned mode = 0600, const Finish& finish = {});

/// JSON text the way every configuration file is written: pretty, sorted, "/" unescaped.
std::string prettyJSON(std::string_view json);

}  // namespace SettingsFileMerge

}  // namespace qor
