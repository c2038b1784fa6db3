#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The link rules of answer cards that the Markdown renderer needs: bare web addresses, local
/// development servers, mail addresses and local paths in escaped text become anchors, kept out of the
/// renderer's inline rules as placeholders (U+0001, the token index in decimal, U+0001).
/// Queue: any (pure apart from the file-existence test).
namespace CardLinks {

/// Whether a path names an existing file or folder; receives the path as written ("~/" kept).
using PathExists = std::function<bool(const std::string& path)>;

/// The default existence test: `expand`, then the file system. A path longer than PATH_MAX
/// cannot exist and is not looked up.
bool pathExists(const std::string& path);

/// Which of the paths `path` cut to each of `lengths` (longest first; the cuts differ only
/// after the last "/") names an existing file or folder: the index of the first that does, none
/// when none does. Paths as written ("~/" kept). One call is one look-up.
using PathLookup = std::function<std::optional<std::size_t>(std::string_view path, std::span<const std::size_t> lengths)>;
/// The default look-up: the folder that holds every cut is read once (after `expand`), and only
/// a name found there is checked (a link must lead somewhere); a folder longer than PATH_MAX, or
/// one that cannot be read, holds none of them.
std::optional<std::size_t> lookUpPath(std::string_view path, std::span<const std::size_t> lengths);
/// A look-up that asks `exists` of each cut in turn.
PathLookup lookupFrom(PathExists exists);

/// The look-ups one answer may make for its local paths: past them, paths are linked as if
/// they did not exist (without their trailing non-ASCII characters).
inline constexpr std::size_t kMaxPathLookupsPerAnswer = 64;
/// The look-ups left to one answer, and how many it made.
struct PathBudget {
    std::size_t remaining = kMaxPathLookupsPerAnswer;
    std::size_t made = 0;
};

/// Whether `text` holds what every link `autolink` makes needs (a ":", "/", "@" or "www."):
/// text without any of them is never changed by it.
bool mayHoldLink(std::string_view text);

/// Links the plain text of an escaped HTML fragment. Existing `<a …>…</a>` elements are copied
/// unchanged; every link made elsewhere is replaced by its placeholder and its anchor markup is
/// appended to `tokens`. Never fails.
std::string autolink(std::string_view html, std::vector<std::string>& tokens, const PathLookup& lookup,
                     PathBudget& budget);
std::string autolink(std::string_view html, std::vector<std::string>& tokens);

/// "velmora-path:" + the path percent-encoded with the URL path characters minus "?", "#", "%"
/// and ";".
std::string pathHref(std::string_view path);
/// A path beginning with "~/" with the home folder in place of "~"; others unchanged.
std::string expand(std::string_view path);
/// The path as meant: itself when it exists; else the longest existing path left after dropping
/// trailing non-ASCII characters one at a time (a path run into Korean particles); else the path
/// without its trailing non-ASCII characters, trimmed with `trimTrailing`. One look-up, and none
/// when the answer does not depend on it (nothing to drop and nothing to trim) or `budget` is
/// spent.
std::string resolvePath(std::string_view path, const PathLookup& lookup, PathBudget& budget);
std::string resolvePath(std::string_view path, const PathExists& exists);
/// The decision for one clicked link target.
struct Action {
    enum class Kind { open, reveal, block };

    Kind kind = Kind::block;
    /// The address to open (`open`), or the percent-decoded local path, possibly beginning
    /// with "~/" (`reveal`); empty for `block`.
    std::string target;

    static Action open(std::string url) { return {Kind::open, std::move(url)}; }
    static Action reveal(std::string path) { return {Kind::reveal, std::move(path)}; }
    static Action block() { return {}; }
    friend bool operator==(const Action&, const Action&) = default;
};

/// The scheme rules: web and mail addresses ("http", "https", "mailto", in any case) open; a
/// "velmora-path:" target whose decoded path begins with "/" or "~/" is revealed; everything
/// else, and anything that is not a valid address, is blocked. A path that does not decode
/// (a broken escape, bytes that are not UTF-8, a NUL) is blocked.
Action action(std::string_view href);

/// Drops trailing punctuation that ends a sentence rather than a link (".", ",", ";", ":", "!",
/// "?", "'", double quote, "]", "}", "*"), and ")" while the text holds more ")" than "(".
std::string trimTrailing(std::string_view text);

}  // namespace CardLinks

}  // namespace qor
