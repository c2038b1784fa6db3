#include "settings_window/preview_screens.h"

#include "audio/audio_device_picker.h"

namespace qor::PreviewScreens {

std::vector<std::string> displayTitles(const std::vector<PreviewScreenInfo>& screens) {
    std::vector<std::string> names;
    names.reserve(screens.size());
    for (const PreviewScreenInfo& screen : screens) names.push_back(screen.name);
    // Screens follow the same rule as two microphones of one model.
    return AudioDevicePicker::uniqueTitles(names);
}

}  // namespace qor::PreviewScreens
