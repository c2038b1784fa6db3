#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Cleans recogniser punctuation and spacing per language: stray leading marks, doubled marks,
/// a blank before a comma, runs of blanks, and marks that repeat the one the already typed text
/// ended with. Works on user-perceived characters (extended grapheme clusters); a character is
/// whitespace or punctuation by its first code point.
/// Queue: any (every function is pure and takes no lock).
struct TypographyGuard {
    /// The per-language switches.
    struct Profile {
        bool dropsSpaceBeforePunct = true;  // remove a blank between a word and a following mark
        bool collapsesSpaces = true;        // shorten runs of whitespace to one blank
        bool operator==(const Profile&) const = default;
    };

    TypographyGuard() = delete;

    /// Cleans one whole utterance (after `ChineseScript::forOutput`): leading stray marks and
    /// whitespace go, trailing whitespace goes, trailing marks stay. Opening brackets and
    /// quotation marks (and "¿", "¡") at the start are kept, and so is the blank before them.
    static std::string sanitize(std::string_view text, std::string_view language);
    /// Cleans a piece about to be appended to `prefix`, the text typed so far; the caller
    /// appends the result unchanged. The prefix is not converted; marks are not doubled across
    /// the seam; trailing whitespace of the piece stays. May be empty.
    static std::string sanitizeIncrement(std::string_view prefix, std::string_view increment,
                                         std::string_view language);
    /// "fr" keeps blanks before marks; "th" keeps blanks before marks and runs of blanks.
    static Profile profile(std::string_view language);
    /// The last character before any trailing whitespace when it is a punctuation mark;
    /// none otherwise (also for an empty or all-whitespace text).
    static std::optional<std::string> trailingPunct(std::string_view text);
};

}  // namespace qor
