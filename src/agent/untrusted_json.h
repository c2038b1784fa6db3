#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// JSON text that comes from another process (the coding agent's hook events and tool-server
/// requests, socket peers, transcripts). nlohmann's copy, comparison and serialisation recurse
/// once per level, so a value nested deeper than a small limit never becomes a value at all;
/// every scan here walks the text without recursion.
/// Queue: any (stateless).
namespace UntrustedJSON {

/// Deepest nesting any peer of ours needs by far; a deeper text counts as unparseable.
constexpr std::size_t kMaxDepth = 256;

/// The deepest array/object nesting of `text` (strings skipped); stops counting at `stopAt`.
std::size_t nestingDepth(std::string_view text, std::size_t stopAt = kMaxDepth + 1);

/// `text` mended, in one pass, so that one bad byte does not cost the whole message: inside
/// strings each invalid UTF-8 sequence becomes U+FFFD, a raw control character (a NUL) its
/// "\u00XX" escape, and a lone UTF-16 surrogate escape ("\ud83d" not followed by its low half,
/// or a low half alone; the agent CLI's writer emits one for text cut inside an emoji)
/// "\ufffd"; a number beyond the range of a double ("1e400") becomes a string of its text.
/// nullopt when nothing needed mending (use `text` as it is).
std::optional<std::string> mend(std::string_view text);

/// The value of `text`: discarded when it is not JSON (after `mend`; a NUL byte outside a
/// string included, wherever it stands) or nests deeper than `kMaxDepth`.
nlohmann::json parse(std::string_view text);

/// The exact text of the last top-level member named `key` (written plainly, without escapes)
/// of the object `text`; nullopt when there is none or `text` is no object.
std::optional<std::string_view> rawMember(std::string_view text, std::string_view key);

/// At most `maxBytes` bytes of `text`, never cutting a UTF-8 sequence in two.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);

/// Shortens the longest strings of `value` (each at a character boundary, ending with "…")
/// until its compact form is at most `maxBytes` long, in time linear in its size. False, with
/// `value` untouched, when even empty strings would not fit.
bool shortenToFit(nlohmann::json& value, std::size_t maxBytes);

}  // namespace UntrustedJSON

}  // namespace qor
