#pragma once

#include "cards/answer_card_style.h"

#include <string>
#include <string_view>

namespace qor {

/// The self-contained HTML page of an answer card and the scripts the card evaluates in it. The
/// page holds no script and loads nothing (its Content-Security-Policy allows inline styles
/// only); behaviour comes from scripts the application evaluates, which post to the application
/// through `qorPost(handler, body)` (see `bridgeScript`).
/// Queue: any (pure functions).
namespace AnswerCardPage {

/// The measure of the body's height in CSS pixels, rounded up.
inline constexpr std::string_view kContentHeightScript =
    "Math.ceil(document.querySelector('main').getBoundingClientRect().height)";

/// The fixed base style sheet for everything the renderer, the thread markup and the live
/// section emit.
std::string_view baseStyleSheet();

/// The page: policy, the style's variables in `<style id="cv">`, the base sheet, and the body
/// fragment inside `main` (of class "thread" when `thread`).
std::string document(std::string_view bodyHTML, const AnswerCardStyle& style, bool thread);

/// Restyles a loaded page in place; evaluates to the new content height.
std::string replaceVariablesScript(const AnswerCardStyle& style);

/// A string as a script argument: a JSON array holding it, for the caller to follow with
/// "[0]". Any character is safe inside the script this way; malformed UTF-8 becomes U+FFFD,
/// and `[""]` stands in when serialising fails.
std::string jsonStringArray(std::string_view text);

/// Installed before the card's other user scripts: defines `window.qorPost(name, body)`, which
/// calls the method `name` of `window.qorBridge` (the QWebChannel object the card window
/// publishes, with one method per handler: "thread", "hl") and falls back to a WebKit-style
/// `window.webkit.messageHandlers[name].postMessage(body)`.
std::string_view bridgeScript();

/// The scroll watcher, injected at document end: posts "top" to the handler "thread" in thread
/// mode when the view is within 120 CSS pixels of the top (at most every 400 ms) and "bottom"
/// when it is within 48 pixels of the end (at most every 200 ms).
std::string_view scrollWatcherScript();

}  // namespace AnswerCardPage

}  // namespace qor
