/*
 * Assembles an answer card's page as one HTML string and supplies the scripts that run in it. The
 * styling is split in two: a small element with the id `cv` holds the variables, and the fixed
 * base sheet reads them through `var(...)`. That split lets `replaceVariablesScript` restyle a
 * loaded page by rewriting one element, leaving the body and its scroll listeners in place. Text
 * that has to enter a script goes through `jsonStringArray`, and the scroll watcher reports
 * through the `qorPost` function that the bridge script defines.
 */
#include "cards/answer_card_page.h"

#include "cards/markup_text.h"

#include <nlohmann/json.hpp>

namespace qor::AnswerCardPage {

namespace {

// Class names here must match those in the body markup. The first and last children of `main` lose
// their outer margins, which would otherwise add to the height `kContentHeightScript` measures.
// Wide code blocks and tables scroll inside their own boxes, so they do not widen the page. Later
// rules undo earlier ones in places: `pre code` drops the inline code's background and padding,
// and a highlight in a `.tb` bubble gets dark text because the bubble's own text is white.
constexpr std::string_view kBaseStyleSheet =
    "html, body { margin:0; padding:0; background:transparent; }\n"
    "body { font-size:var(--fs); line-height:var(--lh); font-family:var(--ff); color:var(--fg); -webkit-font-smoothing:antialiased; word-break:keep-all; overflow-wrap:anywhere; }\n"
    // Korean breaks between words only; Japanese and Chinese, written without blanks, between
    // any two characters (the writer tags their blocks).
    "[lang=\"ja\"], [lang=\"zh\"] { word-break:normal; }\n"
    "main { padding:10px 9px 7px; }\n"
    "main > :first-child { margin-top:0; }\n"
    "main > :last-child { margin-bottom:0; }\n"
    "p { margin:0 0 8px; }\n"
    "h1, h2, h3, h4, h5, h6 { margin:14px 0 6px; line-height:1.35; font-weight:650; }\n"
    "h1 { font-size:1.18em; }\n"
    "h2 { font-size:1.11em; }\n"
    "h3 { font-size:1.04em; }\n"
    "h4, h5, h6 { font-size:1em; }\n"
    "ul, ol { margin:0 0 8px; padding-left:20px; }\n"
    "li { margin:2px 0; }\n"
    "li > ul, li > ol { margin:2px 0 0; }\n"
    "strong { font-weight:650; }\n"
    "a { color:var(--link); text-decoration:none; }\n"
    "a:hover { text-decoration:underline; }\n"
    "code { font-size:.89em; line-height:1.5; font-family:ui-monospace, \"SF Mono\", Menlo, monospace; background:var(--code); border-radius:4px; padding:1px 4px; }\n"
    "pre { background:var(--pre); border-radius:8px; padding:9px 11px; margin:0 0 10px; overflow-x:auto; }\n"
    "pre code { background:none; padding:0; white-space:pre; }\n"
    "blockquote { margin:0 0 8px; padding:0 0 0 10px; border-left:3px solid var(--line); color:var(--muted); }\n"
    "hr { border:0; border-top:1px solid var(--line); margin:12px 0; }\n"
    ".tw { overflow-x:auto; margin:0 0 10px; }\n"
    "table { border-collapse:collapse; font-size:.93em; line-height:1.45; min-width:100%; }\n"
    "th, td { border:1px solid var(--line); padding:4px 8px; text-align:left; vertical-align:top; overflow-wrap:normal; }\n"
    "th { background:var(--th); font-weight:650; white-space:nowrap; }\n"
    "td code { white-space:nowrap; }\n"
    ".flow { color:var(--muted); font-size:.89em; }\n"
    ".tu { display:flex; justify-content:flex-end; margin:4px 0 10px; }\n"
    ".tb { max-width:82%; background:#2F6FEA; color:#fff; border-radius:12px 12px 3px 12px; padding:6px 10px; line-height:1.45; white-space:normal; }\n"
    ".ta { margin:0 0 10px; }\n"
    ".ta > :last-child { margin-bottom:0; }\n"
    "mark.hl { background:var(--hl); color:inherit; border-radius:2px; padding:0; cursor:pointer; }\n"
    ".tb mark.hl { color:#1d1d1f; }\n"
    "main.thread { padding-right:13px; }\n"
    ".lv { align-items:flex-end; gap:6px; }\n"
    ".lst { display:flex; flex-direction:column; align-items:flex-end; gap:1px; padding-bottom:2px; font-size:10.5px; line-height:1.3; color:var(--muted); white-space:nowrap; }\n"
    ".ld { font-weight:700; }\n"
    ".lp { white-space:normal; max-width:92px; text-align:right; }\n"
    ".rn { margin:2px 0 10px; font-size:11.5px; line-height:1.4; color:var(--muted); }\n"
    ".nw { animation:lvin .35s ease-out; }\n"
    "@keyframes lvin { from { opacity:0; transform:translateY(6px); } to { opacity:1; transform:none; } }\n"
    ".tt { display:inline-flex; gap:4px; align-items:center; padding:9px 12px; margin:0 0 10px; background:var(--code); border-radius:12px 12px 12px 3px; }\n"
    ".tt i { width:6px; height:6px; border-radius:50%; background:var(--muted); animation:br 1.3s ease-in-out infinite; }\n"
    ".tt i:nth-child(2) { animation-delay:.18s; }\n"
    ".tt i:nth-child(3) { animation-delay:.36s; }\n"
    "@keyframes br { 0%, 100% { opacity:.3; transform:scale(.8); } 50% { opacity:1; transform:scale(1); } }\n"
    "@media (prefers-reduced-motion: reduce) { .tt i, .nw { animation:none; } .tt i { opacity:.6; } }\n"
    "::-webkit-scrollbar { width:6px; height:6px; background:transparent; }\n"
    "::-webkit-scrollbar-track, ::-webkit-scrollbar-corner { background:transparent; }\n"
    "::-webkit-scrollbar-thumb { background:rgba(128,128,128,.38); border-radius:3px; }\n"
    "::-webkit-scrollbar-thumb:hover { background:rgba(128,128,128,.6); }"
    ;

// The first test makes a second evaluation harmless. The receiver is looked up at each call, so
// `qorBridge` may be published after this script has run; a message sent while neither receiver
// exists is dropped silently.
constexpr std::string_view kBridgeScript =
    "(function(){if(window.qorPost)return;window.qorPost=function(name,body){var b=window.qorBridge;"
    "if(b&&typeof b[name]==='function'){b[name](body);return;}"
    "var h=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers[name];"
    "if(h)h.postMessage(body);};})();";

// Needs `main` to exist already, and `qorPost` by the time of the first post. "top" is posted for
// threads only, "bottom" on any page, each with its own timer so that one does not hold back the
// other. With a view 500 high and a page of 1000, "bottom" starts at a scroll position of 452.
// Each evaluation adds another listener, so run it once per page.
constexpr std::string_view kScrollWatcherScript =
    "(function(){var m=document.querySelector('main');if(!m)return;var th=m.classList.contains('thread'),t=0,b=0;"
    "window.addEventListener('scroll',function(){var n=Date.now(),d=document.documentElement;"
    "if(th&&window.scrollY<120&&n-t>400){t=n;qorPost('thread','top');}"
    "if(window.scrollY+window.innerHeight>=d.scrollHeight-48&&n-b>200){b=n;qorPost('thread','bottom');}"
    "},{passive:true});})();";

}  // namespace

std::string_view baseStyleSheet() { return kBaseStyleSheet; }

std::string document(std::string_view bodyHTML, const AnswerCardStyle& style, bool thread) {
    std::string page;
    // The extra 1024 bytes are an estimate for the variables and the tags; a longer text only
    // costs another allocation.
    page.reserve(kBaseStyleSheet.size() + bodyHTML.size() + 1024);
    page.append("<!doctype html><html><head><meta charset=\"utf-8\">\n");
    // A policy in a `meta` element governs only what comes after it, so it stands ahead of the
    // styles and the body. Without 'unsafe-inline' for styles, the two `style` elements below
    // would be ignored.
    page.append("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n");
    page.append("<style id=\"cv\">").append(AnswerCardStyles::cssVariables(style)).append("</style>\n");
    page.append("<style>").append(kBaseStyleSheet).append("</style>");
    page.append("</head><body><main").append(thread ? " class=\"thread\"" : "").append(">");
    // The fragment is inserted as markup, unchanged: plain text in it must have been escaped by
    // whoever built it.
    page.append(bodyHTML);
    page.append("</main></body></html>");
    return page;
}

std::string replaceVariablesScript(const AnswerCardStyle& style) {
    // The height expression has to stay last, because its value becomes the result of the whole
    // script. Reading the box makes the page lay itself out again first, so the height already
    // reflects the new variables. The script expects a page built by `document`, where the element
    // `cv` exists.
    return "document.getElementById('cv').textContent = " + jsonStringArray(AnswerCardStyles::cssVariables(style)) + "[0]; " +
           std::string(kContentHeightScript);
}

std::string jsonStringArray(std::string_view text) {
    try {
        // The explicit `array` call ensures a one-element array for the caller's "[0]". Quotes,
        // backslashes and control characters come out escaped, so a"b becomes ["a\"b"]; other
        // characters stay as UTF-8, and the indent of -1 keeps it all on one line.
        return nlohmann::json::array({MarkupText::sanitizeUtf8(text)})
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        return "[\"\"]";
    }
}

std::string_view bridgeScript() { return kBridgeScript; }

std::string_view scrollWatcherScript() { return kScrollWatcherScript; }

}  // namespace qor::AnswerCardPage
