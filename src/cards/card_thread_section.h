#pragma once

#include "cards/card_surface.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The conversation-thread scripts of a card page and the meaning of the page's scroll messages.
/// Queue: any (pure functions).
namespace CardThreadSection {

/// How many older turns one scroll to the top loads.
inline constexpr int kOlderTurns = 20;

/// Scrolls to the end; the view then no longer holds its opening position.
inline constexpr std::string_view kScrollToBottomScript =
    "window.__qorNewest=null;window.scrollTo(0, document.documentElement.scrollHeight); 0";
/// Holds a card's page at its opening position, the top of the newest answer: the top of the
/// thread's last assistant turn, or of the page when it shows the answer alone. Applied at once
/// and again whenever the view is resized (the stack gives the card its share) or the live
/// section changes, until the user scrolls, clicks or types in the page, or a reply of the
/// user's own is scrolled to: a card opens at the heading of the answer it was opened for,
/// whatever its focus, layout or live section do meanwhile. `window.__qorNewest` is set while
/// it holds.
inline constexpr std::string_view kOpeningPositionScript =
    "(function(){var f=function(){var a=document.querySelectorAll('main > .ta');"
    "var y=a.length?a[a.length-1].getBoundingClientRect().top+window.scrollY:0;"
    "window.scrollTo(0,Math.max(0,Math.floor(y)));};"
    "if(!window.__qorHold){window.__qorHold=1;window.addEventListener('resize',function(){if(window.__qorNewest)window.__qorNewest();});"
    "['wheel','keydown','mousedown','touchstart'].forEach(function(e){window.addEventListener(e,function(){"
    "window.__qorNewest=null;},true);});}"
    "window.__qorNewest=f;f();return 0})()";

/// What a message to the handler "thread" asks for.
enum class Message { loadOlder, hideNewPill, ignore };
/// `body` is none when the message body was not a string.
Message read(std::optional<std::string_view> body);

/// Inserts thread markup at the top of `main` and scrolls by the height it added, so what was
/// on screen stays in place.
std::string prependScript(std::string_view html);

}  // namespace CardThreadSection

/// Loads older turns of a card's transcript when the page reports a scroll to the top, and
/// inserts them above the content. At most one load runs per thread (the thread's own claim);
/// a result for an entry that has since been replaced is dropped. Owned by the card.
/// Queue: main; the transcript is read on a global queue of user-initiated quality of service.
class CardThreadPager final {
public:
    explicit CardThreadPager(CardSurface& card);
    ~CardThreadPager();
    CardThreadPager(const CardThreadPager&) = delete;
    CardThreadPager& operator=(const CardThreadPager&) = delete;

    /// A message of the handler "thread"; `hideNewPill` runs for "bottom".
    void handleMessage(std::optional<std::string_view> body, const std::function<void()>& hideNewPill);
    void loadOlder();
    /// Inserts `html` at the top; `done` runs once the page has done so, whatever the result.
    void prepend(const std::string& html, std::function<void()> done);
    void scrollToBottom();

private:
    CardSurface& card;
    std::shared_ptr<char> alive;  // reset first in the destructor; completions hold it weakly
};

}  // namespace qor
