/*
 * Builds the rows of a microphone picker and maps between a row and a saved device UID. Titles and
 * UIDs are parallel lists whose row 0 is the system default, held as an empty optional, so both
 * must keep the same order and length.
 */
#include "audio/audio_device_picker.h"

#include <set>

namespace qor::AudioDevicePicker {

AudioPickerOptions options(const std::vector<std::pair<std::string, std::string>>& devices,
                           const std::string& defaultTitle) {
    AudioPickerOptions out;
    out.titles.push_back(defaultTitle);
    out.uids.emplace_back(std::nullopt);
    for (const auto& [uid, name] : devices) {
        out.titles.push_back(name);
        out.uids.emplace_back(uid);
    }
    return out;
}

std::size_t selectedIndex(const std::vector<std::optional<std::string>>& uids, const std::optional<std::string>& saved) {
    // A saved UID that is no longer listed ends at row 0 as well, just like no choice.
    if (!saved || saved->empty()) return 0;
    for (std::size_t i = 0; i < uids.size(); ++i)
        if (uids[i] && *uids[i] == *saved) return i;
    return 0;
}

std::optional<std::string> uid(long index, const std::vector<std::optional<std::string>>& uids) {
    // The sign is tested before the cast, since -1 would turn into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= uids.size()) return std::nullopt;
    return uids[static_cast<std::size_t>(index)];
}

std::vector<std::string> uniqueTitles(const std::vector<std::string>& titles) {
    std::set<std::string> given;
    std::vector<std::string> out;
    out.reserve(titles.size());
    for (const std::string& title : titles) {
        std::string candidate = title;
        // Tries suffixes until one is free: "Mic", "Mic", "Mic (2)" become "Mic", "Mic (2)", "Mic
        // (2) (2)".
        for (int n = 2; given.count(candidate); ++n) candidate = title + " (" + std::to_string(n) + ")";
        given.insert(candidate);
        out.push_back(std::move(candidate));
    }
    return out;
}

bool clearsFallback(const std::optional<std::string>& newPrimary, const std::optional<std::string>& fallback) {
    if (!fallback || fallback->empty()) return false;
    // A fallback has no role behind the system default or behind itself.
    return !newPrimary || newPrimary->empty() || *newPrimary == *fallback;
}

}  // namespace qor::AudioDevicePicker
