/*
 * Recognises a call to Codex at the start of dictated text and cuts it off, leaving the task. Text
 * is compared as UTF-32 in lower case, so one index stands for one code point. `mightStart` is the
 * loose test for a sentence still being spoken; `strip` is the strict one, trying the phrases that
 * tolerate blanks, then the literal ones, then the bare word.
 */
#include "agent/codex_prefix.h"

#include "platform/text/text.h"

namespace qor::CodexPrefix {

namespace {

using platform::Text::fromUtf32;
using platform::Text::toUtf32;

bool isTrimmed(char32_t c) {
    return platform::Text::isWhitespace(c) || platform::Text::isPunctuation(c);
}

// The second loop stops at `begin`, so text made up only of blanks and punctuation gives an empty
// string.
std::u32string trimSet(std::u32string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return std::u32string(text.substr(begin, end - begin));
}

constexpr std::u32string_view kPrefixWords[] = {U"코덱스", U"codex"};
// Entries must be lower case and hold no blank: `strip` skips blanks in the text but not in the
// phrase.
constexpr std::u32string_view kBlankFreePhrases[] = {U"코덱스한테", U"코덱스에게", U"코덱스야", U"코덱스,",
                                                     U"codex한테",  U"codex에게",  U"codex야"};
constexpr std::u32string_view kLiteralPhrases[] = {U"codex,", U"codex:", U"codex "};

}  // namespace

bool mightStart(std::string_view partial) {
    std::u32string squashed;
    for (const char32_t c : toUtf32(platform::Text::lower(partial))) {
        if (!isTrimmed(c)) squashed += c;
    }
    if (squashed.empty()) return false;
    for (const std::u32string_view word : kPrefixWords) {
        // The whole word is there, whatever follows it; below, a shorter start needs two
        // characters, so "co" counts and "c" does not.
        if (std::u32string_view(squashed).substr(0, word.size()) == word) return true;
        if (squashed.size() >= 2 && word.substr(0, squashed.size()) == squashed) return true;
    }
    return false;
}

std::optional<std::string> strip(std::string_view text, std::string_view /*language*/) {
    const std::u32string t = trimSet(toUtf32(text));
    // Lower-casing per character keeps `low` aligned with `t`, so counts taken in one drop
    // the same characters from the other (a whole-string lower-casing can change lengths: "İ").
    std::u32string low;
    low.reserve(t.size());
    for (const char32_t c : t) {
        const std::u32string lowered = toUtf32(platform::Text::lower(fromUtf32(std::u32string(1, c))));
        low += lowered.size() == 1 ? lowered[0] : c;
    }
    // `count` is taken in `low` but cuts `t`, so the task keeps its capitals: "Codex, Fix it" with
    // count 6 gives "Fix it".
    const auto rest = [&](std::size_t count) { return fromUtf32(trimSet(std::u32string_view(t).substr(count))); };

    // These go before the literal phrases: in "codex 한테 test" the literal "codex " would match
    // first and leave "한테" in the task.
    for (const std::u32string_view phrase : kBlankFreePhrases) {
        // `walked` also counts the blanks passed over: "코덱스 한테" matches 5 characters but walks 6,
        // and 6 are cut.
        std::size_t walked = 0, matched = 0;
        while (matched < phrase.size() && walked < low.size()) {
            if (platform::Text::isWhitespace(low[walked])) {
                ++walked;
                continue;
            }
            if (low[walked] != phrase[matched]) break;
            ++walked;
            ++matched;
        }
        if (matched == phrase.size()) return rest(walked);
    }
    for (const std::u32string_view phrase : kLiteralPhrases) {
        if (std::u32string_view(low).substr(0, phrase.size()) == phrase) return rest(phrase.size());
    }
    // Trimming took any trailing blank, so the bare word cannot match "codex " above; the empty
    // task differs from nullopt, which means no call.
    if (low == U"codex") return std::string();
    return std::nullopt;
}

}  // namespace qor::CodexPrefix
