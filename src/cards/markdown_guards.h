#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The card's rewrites of an answer before the cmark-gfm parser reads it. The parser takes time
/// or memory growing faster than its input on a few shapes (deep containers on one line, lists
/// nested by ever deeper indentation above blank lines, HTML openers that never close, image
/// openers that never close, short rows under a wide table header); each guard changes only what such a shape needs, so ordinary answers reach the
/// parser unchanged.
/// Queue: any (pure functions).
namespace MarkdownGuards {

/// The most "|" one line may hold for the answer's tables to be read as tables: the parser's
/// time per table row grows with the square of the row's cells, and no card shows a table that
/// wide. An answer with a longer line is read without tables (its rows show as text).
inline constexpr std::size_t kMaxPipesPerLine = 128;
/// Quote, bullet and numbered-item markers one line may open; markers past them are read as
/// text. The parser takes time growing with the square of the containers one line opens.
inline constexpr std::size_t kMaxContainersPerLine = 32;
/// The column past which a list marker is read as text. Every blank line walks all the list
/// items open above it, and items can only nest as deep as their markers are indented, so this
/// bounds that walk.
inline constexpr std::size_t kMaxListMarkerColumn = 128;
/// A table may add at most this many empty cells (to fill short rows up to the header's
/// columns) per byte of its own text; the rows past that show as text after the table.
inline constexpr std::size_t kAddedCellsPerTableByte = 2;
/// HTML openers that can still close ("<?", "<![CDATA[", "<!" and a letter), per stretch of
/// text up to their next closer: each is scanned by the parser up to the end of its paragraph.
inline constexpr std::size_t kOpenersPerCloser = 8;
/// Image openers ("![") that do not close right away, per stretch of text between blank lines:
/// every link the parser makes walks past each open one.
inline constexpr std::size_t kOpenImagesPerStretch = 32;

/// The byte a guard puts between the characters of an opener or list marker the parser must not
/// read as one.
/// The answer's own U+0001 become U+FFFD first (as they are shown anyway), so the writer drops
/// every one it meets.
inline constexpr char kBreakMark = '\x01';

struct Guarded {
    std::string text;
    bool hasBreakMarks = false;  // the writer must drop `kBreakMark`
};

/// The answer as the parser should read it; none when no guard changes it.
std::optional<Guarded> guard(std::string_view markdown);

/// Whether a line of `markdown` holds more "|" than any table the cards read may have.
bool hasLineWiderThanAnyTable(std::string_view markdown);

}  // namespace MarkdownGuards

}  // namespace qor
