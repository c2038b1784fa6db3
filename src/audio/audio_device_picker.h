#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor {

/// The model of a device pop-up: row 0 is the system default (no UID), then one row per device.
struct AudioPickerOptions {
    std::vector<std::string> titles;
    std::vector<std::optional<std::string>> uids;
};

/// Turns device lists into pop-up models and back.
/// Queue: any (stateless).
namespace AudioDevicePicker {

/// `devices` are (uid, name) pairs in display order.
AudioPickerOptions options(const std::vector<std::pair<std::string, std::string>>& devices,
                           const std::string& defaultTitle);
/// 0 for no saved UID, an empty one, or one that is not listed (an unplugged device shows as the
/// default row; the saved setting itself is not touched).
std::size_t selectedIndex(const std::vector<std::optional<std::string>>& uids, const std::optional<std::string>& saved);
/// nullopt for the default row and for an index outside the list.
std::optional<std::string> uid(long index, const std::vector<std::optional<std::string>>& uids);
/// Repeated titles get " (2)", " (3)" … (always formed from the title itself), skipping forms
/// already given out, so two devices of the same model can be told apart.
std::vector<std::string> uniqueTitles(const std::vector<std::string>& titles);
/// Whether choosing `newPrimary` as the first microphone clears the second choice `fallback`:
/// when the first choice becomes that very device, or the system default (nullopt or ""), for
/// which a second choice has nothing to stand in. False when there is no second choice.
bool clearsFallback(const std::optional<std::string>& newPrimary, const std::optional<std::string>& fallback);

}  // namespace AudioDevicePicker

}  // namespace qor
