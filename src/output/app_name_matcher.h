#pragma once

#include "output/keyword_automaton.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

struct AppCandidate;

/// The installed-application index's match keys, prepared once per build of the index so that
/// finding the application named in a transcript costs one pass over it: two automata (the
/// keys looked for in the lower-cased text, and those looked for in the compact text) mark the
/// few candidates whose key occurs at all, and only those get the full boundary test, still in
/// candidate order, so the first candidate that matches is the one a test of every candidate
/// would find.
/// Queue: any; immutable once built.
class AppNameMatcher final {
public:
    /// `candidates` in match order (longest spoken form first).
    explicit AppNameMatcher(std::vector<AppCandidate> candidates);
    ~AppNameMatcher();
    AppNameMatcher(const AppNameMatcher&) = delete;
    AppNameMatcher& operator=(const AppNameMatcher&) = delete;

    const std::vector<AppCandidate>& candidates() const { return all; }
    /// The launch name of the first candidate found in the text; `lowered` is the text
    /// lower-cased, `compact` the same without whitespace, punctuation or symbols.
    std::optional<std::string> match(std::string_view lowered, std::string_view compact) const;

private:
    std::vector<AppCandidate> all;
    KeywordAutomaton inLowered;                // ASCII keys' first words, single-word non-ASCII keys
    std::vector<std::uint32_t> loweredOwner;  // keyword → candidate
    KeywordAutomaton inCompact;                // non-ASCII keys of several words
    std::vector<std::uint32_t> compactOwner;
};

}  // namespace qor
