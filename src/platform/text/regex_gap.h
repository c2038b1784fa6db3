#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

/// A pattern of the shape "head, any run of characters, tail" (`a\b.*\bb`, `x.+?y`, `x(.+?)y`),
/// read as its two sides. Whether such a pattern occurs in a text can be told in two linear
/// passes (the tail's last start, then the head somewhere before it) where the backtracking
/// engine rescans the rest of the text from every place the head matches.
/// Queue: a plain value.
struct RegexGap {
    std::string head;
    std::string tail;
    bool needsCharacter = false;  // "+": at least one character between head and tail

    /// The two sides of `pattern`, when it has exactly one such run at its top level and both
    /// sides are plain enough that matching them apart answers exactly as the whole pattern
    /// does: no alternation at the top level, no anchor, inline flag, back reference, atomic group or possessive
    /// quantifier anywhere, and neither side empty. Nothing otherwise (and when in doubt).
    static std::optional<RegexGap> split(std::string_view pattern);
};

}  // namespace qor::platform
