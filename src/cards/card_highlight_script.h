#pragma once

#include <string_view>

namespace qor {

/// The highlighter that runs in the card page, in the application's script world: it defines
/// `window.__shl` (apply, remove, clear, scrollTo, at, count) and posts every released text
/// selection to the handler "hl" as {msg, start, end, text, sel}. A block is a direct child of
/// `main` of class "tu" or "ta", else `main` itself; `msg` is the FNV-1a hash of the block's
/// text in UTF-16 units, in lower-case hexadecimal; offsets count UTF-16 units of that text.
/// Queue: any (a constant).
namespace CardHighlightScript {

/// The script source, injected at document end in the main frame only. Needs `qorPost`
/// (`AnswerCardPage::bridgeScript`) to have been installed before it.
std::string_view source();

}  // namespace CardHighlightScript

}  // namespace qor
