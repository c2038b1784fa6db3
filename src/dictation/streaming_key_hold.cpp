// The part of StreamingDictation that keeps a live commit from typing the first words of a
// replacement-dictionary entry of several words before the entry is complete: the dictionary
// replaces a key only where all of it is still ahead of the typed text.
#include "dictation/streaming_dictation.h"

#include <algorithm>

namespace qor {

namespace {

// The blanks the typed words are set apart by (the dictionary's keys split at " ").
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string_view> blankSeparatedWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// An ASCII key matches whatever the letters' case (the dictionary's regular expression does);
// any other key as written.
bool sameKeyWord(std::string_view typed, std::string_view key, bool asciiKey) {
    if (!asciiKey) return typed == key;
    return typed.size() == key.size() && std::equal(typed.begin(), typed.end(), key.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(a) == lower(b);
           });
}

}  // namespace

void StreamingDictation::setHeldKeys(const std::map<std::string, std::string>& dictionary) {
    heldKeys.clear();
    phraseValues.clear();
    for (const auto& [key, value] : dictionary) {
        std::vector<std::string> words;
        for (const std::string_view w : blankSeparatedWords(key)) words.emplace_back(w);
        if (words.size() >= 2) heldKeys.push_back(std::move(words));
        const std::vector<std::string_view> valueWords = blankSeparatedWords(value);
        if (valueWords.size() >= 2) {
            std::string phrase(valueWords.front());
            for (std::size_t k = 1; k < valueWords.size(); ++k) phrase += " " + std::string(valueWords[k]);
            phraseValues.push_back(std::move(phrase));
        }
    }
}

std::string StreamingDictation::beforeUnfinishedKey(const std::string& tail) const {
    if (heldKeys.empty() || tail.empty()) return tail;
    // Word starts of the tail: a key begins only at one (the tail's first character begins a
    // word only when the typed text ends with a blank or is empty).
    std::vector<std::size_t> starts;
    bool afterBlank = committed.empty() || shape.endsWithWhitespace;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const bool blank = isBlank(tail[i]);
        if (!blank && afterBlank) starts.push_back(i);
        afterBlank = blank;
    }
    for (const std::size_t start : starts) {
        const std::vector<std::string_view> ending = blankSeparatedWords(std::string_view(tail).substr(start));
        for (const std::vector<std::string>& key : heldKeys) {
            if (ending.empty() || ending.size() >= key.size()) continue;
            const bool asciiKey = std::all_of(key.begin(), key.end(), [](const std::string& w) { return isAscii(w); });
            bool begins = true;
            for (std::size_t k = 0; k < ending.size() && begins; ++k) begins = sameKeyWord(ending[k], key[k], asciiKey);
            if (begins) return tail.substr(0, start);
        }
    }
    return tail;
}

}  // namespace qor
