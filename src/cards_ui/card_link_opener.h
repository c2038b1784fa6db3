#pragma once

#include <string>
#include <string_view>

namespace qor {

namespace platform {
class URLOpener;
}

/// What a link the user clicked in a card may do: web and mail addresses open in the user's
/// browser or mail program, an internal path link shows its file in the file manager (its
/// folder opens; the file itself is never launched), anything else does nothing.
/// Queue: main.
namespace CardLinkOpener {

enum class Action { openAddress, revealPath, refuse };

/// The action for `href` as written in the page.
Action classify(std::string_view href);
/// The folder to show for an internal path link ("" when the link holds no path).
std::string revealFolder(std::string_view href);
/// Carries out the action through `opener`; false when nothing was opened.
bool perform(std::string_view href, platform::URLOpener& opener);

}  // namespace CardLinkOpener

}  // namespace qor
