/*
 * Turns a system-settings address into a command for a settings program present on this machine.
 * The scheme is checked and cut off, the rest picks a candidate table by exact match, and that
 * table is walked in order until a program is found. Nothing is started here: the caller gets a
 * request to run, or nothing.
 */
#include "platform/desktop/settings_panels.h"

#include <initializer_list>
#include <string>

namespace qor::platform {

namespace {

constexpr std::string_view kScheme = "x-apple.systempreferences:";

struct Candidate {
    const char* executable;
    // The list only refers to its elements, whose storage lasts as long as the namespace-scope
    // tables below.
    std::initializer_list<const char*> arguments;
};

// Each pane in the order a user would want it: the desktop's own settings first, then the
// PulseAudio mixer that works on any desktop. "--tab=4" is pavucontrol's input-devices tab.
constexpr Candidate kMicrophone[] = {
    {"gnome-control-center", {"microphone"}},
    {"pavucontrol", {"--tab=4"}},
    {"gnome-control-center", {"sound"}},
    {"systemsettings", {"kcm_pulseaudio"}},
};
constexpr Candidate kSoundInput[] = {
    {"gnome-control-center", {"sound"}},
    {"pavucontrol", {"--tab=4"}},
    {"systemsettings", {"kcm_pulseaudio"}},
};
constexpr Candidate kAccessibility[] = {
    {"gnome-control-center", {"universal-access"}},
    {"systemsettings", {"kcm_access"}},
};

template <std::size_t N>
std::optional<ProcessRequest> firstInstalled(const Candidate (&candidates)[N]) {
    for (const Candidate& candidate : candidates) {
        // With only pavucontrol installed, `kSoundInput` skips its first entry and yields
        // `pavucontrol` with `--tab=4`.
        if (findExecutable(candidate.executable).empty()) continue;
        ProcessRequest request;
        request.executable = candidate.executable;
        for (const char* argument : candidate.arguments) request.arguments.emplace_back(argument);
        return request;
    }
    return std::nullopt;
}

}  // namespace

// `substr` shortens its length to what is there, so an address shorter than the scheme compares
// unequal instead of throwing.
bool isSystemSettingsAddress(std::string_view url) { return url.substr(0, kScheme.size()) == kScheme; }

std::optional<ProcessRequest> desktopSettingsPanel(std::string_view url) {
    if (!isSystemSettingsAddress(url)) return std::nullopt;
    // The scheme check must come first: `substr` throws when its start lies past the end.
    const std::string_view pane = url.substr(kScheme.size());
    if (pane == "com.apple.preference.security?Privacy_Microphone") return firstInstalled(kMicrophone);
    if (pane == "com.apple.preference.security?Privacy_Accessibility") return firstInstalled(kAccessibility);
    if (pane == "com.apple.Sound-Settings.extension") return firstInstalled(kSoundInput);
    return std::nullopt;
}

}  // namespace qor::platform
