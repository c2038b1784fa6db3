/*
 * Turns the user's editor text into a list of distinct words, and such a list into one
 * length-limited hint string. The two steps share no state, and the second trims and skips blanks
 * itself, so it also takes lists that did not come from the first.
 */
#include "output/vocabulary.h"

#include "output/blank_trim.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor::Vocabulary {

std::vector<std::string> parse(std::string_view editorText) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < editorText.size()) {
        std::size_t lineEnd = editorText.find('\n', start);
        if (lineEnd == std::string_view::npos) lineEnd = editorText.size();
        std::string line = BlankTrim::trim(editorText.substr(start, lineEnd - start));
        start = lineEnd + 1;
        if (line.empty() || line.front() == '#') continue;
        // Compared after trimming and case-sensitively, so "Foo" and "foo" both stay; the first
        // occurrence keeps its place.
        if (std::find(words.begin(), words.end(), line) != words.end()) continue;
        words.push_back(std::move(line));
    }
    return words;
}

std::optional<std::string> promptText(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& raw : words) {
        const std::string word = platform::Text::trim(raw);
        if (word.empty()) continue;
        std::string candidate = text.empty() ? word : text + ", " + word;
        // Counted on the whole candidate: a word starting with a combining mark would join the
        // blank before it into one character.
        if (platform::Text::graphemeCount(candidate) > kMaxPromptCharacters) break;
        // Replaced only once the candidate fits, so stopping early leaves whole words and no
        // dangling comma.
        text = std::move(candidate);
    }
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace qor::Vocabulary
