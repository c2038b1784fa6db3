#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qor {

/// The user's replacement dictionary: corrections from a wrong text (what the recogniser writes)
/// to the text the user wants. The list itself is the settings field `userDictionary`; these are
/// the stateless operations on it.
/// Queue: any (every function is pure and takes no lock).
struct UserDictionary {
    /// Keys are compared by Unicode code points (UTF-8 byte order is code-point order).
    using Map = std::map<std::string, std::string>;

    enum class VoiceEntryCheck { ok, tooShort, tooLong, emptyTo };

    UserDictionary() = delete;

    /// Reads the editor text: one "wrong -> right" (or "wrong = right") entry per line; blank
    /// lines, "#" comments and malformed lines are skipped; a later line wins over an earlier one
    /// with the same key.
    static Map parse(std::string_view editorText);
    /// One "key -> value" line per entry in key order, joined by "\n", no final line feed.
    static std::string editorText(const Map& map);
    /// Rewrites `text`: every match of a key becomes its value, longer keys first, no overlaps,
    /// no chaining (values are never searched again). Keys of all-ASCII text match whole words
    /// case-insensitively, a blank matching any run of whitespace; other keys match
    /// case-sensitively up to canonical equivalence. Keys shorter than 2 characters, empty
    /// values and entries whose key equals its value are ignored. Where two keys match the same
    /// span with the same length (keys differing only in case), the key first in code-point
    /// order wins.
    static std::string apply(std::string_view text, const Map& map);
    /// `apply` for a text that may already hold values the dictionary wrote (live hypotheses
    /// joined to typed text, a window heard after it): a key inside or across one of the values
    /// as written is left alone, so "Rocket.Chat" of "rocket -> Rocket.Chat" stays as it is and
    /// "이메일로" of "메일로 -> 이메일로" does not grow again. Values of all-ASCII text count only
    /// as whole words.
    static std::string applyAgain(std::string_view text, const Map& map);
    /// Judges an entry dictated with the spoken command that adds one; both texts are trimmed
    /// of whitespace and line breaks first.
    static VoiceEntryCheck validateVoiceEntry(std::string_view from, std::string_view to);

    static constexpr std::size_t kMinKeyLength = 2;
    static constexpr std::size_t kMaxVoiceKeyLength = 30;
};

}  // namespace qor
