#pragma once

#include <filesystem>
#include <string_view>

namespace qor {

namespace platform {
class FileBrowser;
class SoundSystem;
class URLOpener;
}  // namespace platform

/// What a link the user clicked in a card does, following `CardLinks::action`: web and mail
/// addresses open with the user's default application; a local path link opens its folder, or
/// shows a file or package selected in the file manager (the file itself is never launched); a
/// missing path logs and beeps; anything else logs that it was blocked.
/// Queue: main (it is called from a click).
namespace CardLinkOpener {

/// Whether `path` is a folder the file manager shows as one item (an application or another
/// bundle), which is shown selected rather than opened.
bool isPackage(const std::filesystem::path& path);

/// Acts on `href`; true when something was opened or shown.
bool perform(std::string_view href, platform::URLOpener& opener, platform::FileBrowser& browser,
             platform::SoundSystem& sound);
/// The same through the desktop's current services.
bool perform(std::string_view href);

}  // namespace CardLinkOpener

}  // namespace qor
