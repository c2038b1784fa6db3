#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

struct ConnectiveRules;

/// Whether a dictated text stops in the middle of a sentence (it ends in a connective or a
/// comma character), so that the automatic Return waits longer and yields to new speech.
/// Queue: a plain immutable value, safe to copy between threads.
class ConnectiveVeto final {
public:
    /// The veto of `language` from its resource file; the empty veto (never vetoes) when the file
    /// is missing (silently) or broken (one log line).
    static ConnectiveVeto load(const std::string& language);
    /// The same from an explicit file (absent: missing).
    static ConnectiveVeto loadFile(const std::optional<std::string>& path, const std::string& language);
    static ConnectiveVeto fromRules(const ConnectiveRules& rules);

    bool shouldVeto(std::string_view text) const;

    bool isEmpty() const { return connectiveEndings.empty() && commaEndings.empty(); }

    std::string language;
    std::vector<std::string> connectiveEndings;  // longest first, equal lengths in file order
    std::set<std::string> commaEndings;
    std::set<std::string> terminalChars;         // first character of each terminal mark
};

namespace SentenceText {

/// `text` without trailing white space (line breaks included).
std::string dropTrailingWhitespace(std::string_view text);
/// The last user-perceived character, or "" for an empty text.
std::string lastCharacter(std::string_view text);
/// True when `text` ends with `ending` on a character boundary and has more characters.
bool endsWithShorter(std::string_view text, std::string_view ending);
/// `list` sorted by character count, longest first, stable.
std::vector<std::string> longestFirst(std::vector<std::string> list);
/// The first character of every non-empty entry.
std::set<std::string> firstCharacters(const std::vector<std::string>& entries);

}  // namespace SentenceText

}  // namespace qor
