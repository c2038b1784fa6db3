/*
 * Turns a clicked href into one action. CardLinks::action sorts it into open, reveal or block, and
 * perform() sends it to the URL opener, the file browser or the log. The platform services are
 * passed in, and the short overload supplies the current ones.
 */
#include "cards_ui/card_link_opener.h"

#include "cards/card_links.h"
#include "platform/desktop/file_browser.h"
#include "platform/desktop/url_opener.h"
#include "platform/sound/sound_system.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

namespace qor::CardLinkOpener {

namespace {

// The folder kinds of the system the link rules were written for that its file manager shows
// as single items.
constexpr std::array<std::string_view, 5> kPackageExtensions = {".app", ".bundle", ".framework", ".plugin",
                                                                ".kext"};

bool reveal(const std::string& linked, platform::FileBrowser& browser, platform::SoundSystem& sound) {
    const std::string path = CardLinks::expand(CardLinks::resolvePath(linked, CardLinks::pathExists));
    // With an error code the filesystem calls do not throw; a path that cannot be examined gives
    // false and is treated as missing.
    std::error_code error;
    const std::filesystem::path target(path);
    if (!std::filesystem::exists(target, error)) {
        logLine("카드 경로 링크: 없음 → 무시(" + path + ")");
        sound.beep();
        return false;
    }
    // A plain folder is opened to show its contents, while a file or package is selected inside
    // its parent.
    if (std::filesystem::is_directory(target, error) && !isPackage(target)) return browser.openFolder(path);
    return browser.showSelected(path);
}

}  // namespace

// Both conditions must hold: a folder named Notes.app is a package, but a regular file of that
// name is not.
bool isPackage(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return false;
    const std::string extension = path.extension().string();
    return std::find(kPackageExtensions.begin(), kPackageExtensions.end(), extension) != kPackageExtensions.end();
}

bool perform(std::string_view href, platform::URLOpener& opener, platform::FileBrowser& browser,
             platform::SoundSystem& sound) {
    const CardLinks::Action decided = CardLinks::action(href);
    switch (decided.kind) {
    case CardLinks::Action::Kind::open:
        return opener.open(decided.target);
    case CardLinks::Action::Kind::reveal:
        return reveal(decided.target, browser, sound);
    case CardLinks::Action::Kind::block:
        // Cutting at 40 graphemes keeps a long link from filling the log and does not split a
        // character.
        logLine("카드 링크 차단(허용 안 한 스킴): " + platform::Text::graphemePrefix(href, 40));
        return false;
    }
    return false;
}

bool perform(std::string_view href) {
    return perform(href, platform::URLOpener::current(), platform::FileBrowser::current(),
                   platform::SoundSystem::current());
}

}  // namespace qor::CardLinkOpener
