#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Texts of which at least one stands in every text the pattern can match anywhere — a cheap
/// test that lets a caller skip the regular-expression engine for a text that holds none of
/// them. Read conservatively from the pattern (literal runs, groups and alternations; classes,
/// escapes like \s or \d, "." and anything optional end a run); nothing when no such text can
/// be read (a pattern of classes only, inline flags, a construct it does not know).
/// With `caseInsensitive` the texts are case-folded (compare them with a folded subject).
/// Queue: any (pure).
std::optional<std::vector<std::string>> requiredLiterals(std::string_view pattern, bool caseInsensitive);

/// Every set of texts of which one stands in every text the pattern can match, read as
/// `requiredLiterals` reads one: each literal run and group a pattern of one top-level sequence
/// must hold (`\b(?:sound|audio)\s+off\b`: {"audio", "sound"} and {"off"}), or the one set of
/// a top-level alternation. A text that lacks one of each set cannot match; none: no set could
/// be read.
std::vector<std::vector<std::string>> requiredLiteralSets(std::string_view pattern, bool caseInsensitive);

/// Whether `subject` holds one of `literals` (nothing: always true).
bool holdsAnyLiteral(std::string_view subject, const std::optional<std::vector<std::string>>& literals);

}  // namespace qor::platform
