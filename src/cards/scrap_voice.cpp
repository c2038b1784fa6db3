/*
 * Recognises an utterance that asks to send a scrap and builds the reply that carries one. `match`
 * normalises the utterance, strips its edges and tries the phrases from longest to shortest; what
 * follows the phrase becomes the extra words. `message` quotes the scrap and puts extra words
 * below it. The only state is the phrase order, sorted once on first use.
 */
#include "cards/scrap_voice.h"

#include "cards/card_composer.h"
#include "cards/markup_text.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor::ScrapVoice {

namespace {

bool isBoundary(char32_t c) { return platform::Text::isWhitespace(c) || platform::Text::isPunctuation(c); }

/// `text` without white space, line breaks and punctuation at either end.
std::string_view trimBoundaries(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const MarkupText::CodePoint cp = MarkupText::decodeAt(text, begin);
        if (!isBoundary(cp.value)) break;
        begin += cp.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const MarkupText::CodePoint cp = MarkupText::decodeBefore(text, end);
        if (!isBoundary(cp.value)) break;
        end -= cp.length;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

const std::array<std::string_view, 13>& phrasesLongestFirst() {
    // One phrase can begin another: were "스크랩 붙여" tried before "스크랩 붙여 보내", the utterance "스크랩 붙여
    // 보내" would match it and leave "보내" as extra words.
    static const auto sorted = [] {
        std::array<std::string_view, 13> phrases = kPhrases;
        std::stable_sort(phrases.begin(), phrases.end(), [](std::string_view a, std::string_view b) {
            return platform::Text::graphemeCount(a) > platform::Text::graphemeCount(b);
        });
        return phrases;
    }();
    return sorted;
}

Match match(std::string_view text) {
    // Canonical equivalence: precomposed and decomposed Hangul compare equal once both are NFC.
    const std::string lowered = platform::Text::nfc(platform::Text::lower(MarkupText::sanitizeUtf8(text)));
    const std::string_view normalised = trimBoundaries(lowered);
    for (std::string_view phrase : phrasesLongestFirst()) {
        if (normalised.substr(0, phrase.size()) != phrase) continue;
        const std::string_view rest = normalised.substr(phrase.size());
        // A phrase must end where a word ends: "send the scrapbook" starts with "send the scrap",
        // but the next character is "b", so the phrase is passed over.
        if (!rest.empty() && !isBoundary(MarkupText::decodeAt(rest, 0).value)) continue;
        return Match{true, std::string(trimBoundaries(rest))};
    }
    return Match{};
}

std::string message(const CardScrap& scrap, std::string_view extra) {
    std::string_view quoted;
    // `quoted` is a view into this string, so the string must live until `reply` has copied it.
    const std::string quote = CardComposer::quote(scrap.text);
    quoted = quote;
    while (!quoted.empty() && MarkupText::isNewline(MarkupText::decodeAt(quoted, 0).value)) {
        quoted.remove_prefix(MarkupText::decodeAt(quoted, 0).length);
    }
    while (!quoted.empty() && MarkupText::isNewline(MarkupText::decodeBefore(quoted, quoted.size()).value)) {
        quoted.remove_suffix(MarkupText::decodeBefore(quoted, quoted.size()).length);
    }
    std::string reply(quoted);
    if (!extra.empty()) reply.append("\n\n").append(extra);
    return reply;
}

}  // namespace qor::ScrapVoice
