#include "cards/markdown_guards.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qor::MarkdownGuards {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// A table of the bytes in `set`, for loops that test every byte of an answer.
struct ByteSet {
    explicit constexpr ByteSet(std::string_view set) {
        for (char c : set) member[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator()(char c) const { return member[static_cast<unsigned char>(c)]; }
    std::array<bool, 256> member{};
};

/// The lines of `markdown` as the parser splits them: at "\n", "\r" and "\r\n". Without a
/// "\r" in the text the line ends are found with `memchr`.
template <typename Visit>
void forEachLine(std::string_view markdown, const Visit& visit) {
    const bool hasCarriageReturn = markdown.find('\r') != kNone;
    const char* const data = markdown.data();
    const std::size_t size = markdown.size();
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = size;
        if (!hasCarriageReturn) {
            if (const void* found = std::memchr(data + start, '\n', size - start)) end = static_cast<const char*>(found) - data;
        } else {
            end = start;
            while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        }
        std::size_t next = end;
        if (next < size) next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
        visit(start, end, next);
        start = next;
    }
}

bool isBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), isBlankByte);
}

/// The container marker that starts at `p` of `line`: where a backslash makes it text, and where
/// it ends; none when no quote, bullet or numbered-item marker starts there.
struct Marker {
    std::size_t escapeAt = 0;
    std::size_t end = 0;
};
std::optional<Marker> markerAt(std::string_view line, std::size_t p) {
    const char c = line[p];
    if (c == '>') return Marker{p, p + 1};
    const auto followedByBlank = [&](std::size_t at) { return at < line.size() && isBlankByte(line[at]); };
    if ((c == '-' || c == '*' || c == '+') && followedByBlank(p + 1)) return Marker{p, p + 1};
    std::size_t digits = 0;
    while (p + digits < line.size() && isDigit(line[p + digits])) ++digits;
    // A numbered item's number has at most nine digits, then "." or ")" and a blank; the
    // backslash goes before the delimiter ("1\." is text).
    if (digits < 1 || digits > 9 || p + digits >= line.size()) return std::nullopt;
    const char delimiter = line[p + digits];
    if ((delimiter != '.' && delimiter != ')') || !followedByBlank(p + digits + 1)) return std::nullopt;
    return Marker{p + digits, p + digits + 1};
}

/// A backslash before each line's first container marker past `kMaxContainersPerLine`, so the
/// parser reads the rest of the line as text.
std::optional<std::string> withContainersBounded(std::string_view markdown) {
    std::optional<std::string> bounded;
    std::size_t copied = 0;
    forEachLine(markdown, [&](std::size_t start, std::size_t end, std::size_t) {
        const std::string_view line = markdown.substr(start, end - start);
        std::size_t p = 0;
        std::size_t containers = 0;
        while (p < line.size()) {
            while (p < line.size() && isBlankByte(line[p])) ++p;
            if (p == line.size()) break;
            const auto marker = markerAt(line, p);
            if (!marker) break;
            if (++containers > kMaxContainersPerLine) {
                if (!bounded) bounded.emplace().reserve(markdown.size() + markdown.size() / 64);
                const std::size_t at = start + marker->escapeAt;
                bounded->append(markdown.substr(copied, at - copied)).push_back('\\');
                copied = at;
                break;
            }
            p = marker->end;
        }
    });
    if (bounded) bounded->append(markdown.substr(copied));
    return bounded;
}

/// `line` without the quote markers, bullets, numbers and indentation of its containers.
std::string_view withoutContainerPrefix(std::string_view line) {
    std::size_t p = 0;
    while (p < line.size()) {
        if (isBlankByte(line[p])) {
            ++p;
            continue;
        }
        const auto marker = markerAt(line, p);
        if (!marker) break;
        p = marker->end;
    }
    return line.substr(p);
}

/// The cells of a delimiter row (dashes and colons between "|"), 0 for any other line.
std::size_t delimiterRowCells(std::string_view content) {
    while (!content.empty() && isBlankByte(content.back())) content.remove_suffix(1);
    if (content.empty() || content.find_first_not_of("|-: \t") != kNone || content.find('-') == kNone) return 0;
    const auto pipes = static_cast<std::size_t>(std::count(content.begin(), content.end(), '|'));
    if (pipes == 0) return 0;
    return pipes + 1 - (content.front() == '|' ? 1 : 0) - (content.size() > 1 && content.back() == '|' ? 1 : 0);
}

/// The fewest cells the parser can read in a row: its pipes without a backslash before them
/// split it, a pipe at either end opens or closes it.
std::size_t fewestRowCells(std::string_view content) {
    while (!content.empty() && isBlankByte(content.back())) content.remove_suffix(1);
    std::size_t pipes = 0;
    bool lastIsPipe = false;
    for (std::size_t k = 0; k < content.size(); ++k) {
        lastIsPipe = content[k] == '|' && (k == 0 || content[k - 1] != '\\');
        if (lastIsPipe) ++pipes;
    }
    std::size_t cells = pipes + 1;
    if (!content.empty() && content.front() == '|') --cells;
    if (lastIsPipe && content.size() > 1) --cells;
    return std::max<std::size_t>(cells, 1);
}

/// A blank line before the first row that would make its table add more empty cells than
/// `kAddedCellsPerTableByte` per byte of the table: the table ends there and its later rows
/// are text. Tables are looked for generously (any delimiter-shaped line, inside any
/// containers, running on to the next blank line), so every table the parser reads is counted.
std::optional<std::string> withTableCellsBounded(std::string_view markdown) {
    std::optional<std::string> bounded;
    std::size_t copied = 0;
    bool inTable = false;
    std::size_t columns = 0, added = 0, tableBytes = 0, previousLineBytes = 0;
    forEachLine(markdown, [&](std::size_t start, std::size_t end, std::size_t next) {
        const std::string_view line = markdown.substr(start, end - start);
        const std::size_t lineBytes = next - start;
        const std::size_t before = previousLineBytes;
        previousLineBytes = lineBytes;
        if (isBlankLine(line)) {
            inTable = false;
            return;
        }
        const std::string_view content = withoutContainerPrefix(line);
        const std::size_t delimiterCells = delimiterRowCells(content);
        if (!inTable) {
            if (delimiterCells < 2) return;
            inTable = true;
            columns = delimiterCells;
            added = 0;
            tableBytes = before + lineBytes;
            return;
        }
        const std::size_t cells = fewestRowCells(content);
        const std::size_t padding = columns > cells ? columns - cells : 0;
        tableBytes += lineBytes;
        if (added + padding > kAddedCellsPerTableByte * tableBytes) {
            if (!bounded) bounded.emplace().reserve(markdown.size() + 64);
            bounded->append(markdown.substr(copied, start - copied)).push_back('\n');
            copied = start;
            inTable = false;
            return;
        }
        added += padding;
        columns = std::max(columns, delimiterCells);
    });
    if (bounded) bounded->append(markdown.substr(copied));
    return bounded;
}

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

/// Whether the "![" at `at` opens an image that closes at once: a label without brackets, then
/// "(", a destination without blanks, brackets or escapes, and ")". The parser makes such an
/// image as soon as it reads the ")", so the opener never stays open. Linear over a text:
/// each look ends at the next bracket or parenthesis.
bool opensImageThatClosesAtOnce(std::string_view text, std::size_t at) {
    static constexpr ByteSet kEndsLabel("[]`<\\\r\n");
    static constexpr ByteSet kEndsDestination("()<>`\\ \t\r\n");
    std::size_t q = at + 2;
    while (q < text.size() && !kEndsLabel(text[q])) ++q;
    if (!startsWith(text, q, "](")) return false;
    q += 2;
    while (q < text.size() && !kEndsDestination(text[q])) ++q;
    return q < text.size() && text[q] == ')';
}

/// The HTML openers the parser scans to their closer, each time from the opener to the end of
/// its paragraph when the closer is not there.
struct HtmlOpener {
    std::string_view opener;  // "<!" and a letter for declarations
    std::string_view closer;
};
constexpr std::array<HtmlOpener, 3> kHtmlOpeners = {{{"<?", "?>"}, {"<![CDATA[", "]]>"}, {"<!A", ">"}}};

std::optional<std::size_t> htmlOpenerAt(std::string_view text, std::size_t at) {
    if (text[at] != '<' || at + 1 >= text.size()) return std::nullopt;
    if (text[at + 1] == '?') return 0;
    if (startsWith(text, at, kHtmlOpeners[1].opener)) return 1;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text[at + 1] == '!' && at + 2 < text.size() && isLetter(text[at + 2])) return 2;
    return std::nullopt;
}

/// Where a break mark goes: before the byte at each position. Openers that cannot close (no
/// closer before the next blank line) are broken; of those that can, the first
/// `kOpenersPerCloser` before each closer stay, as do the first ones that begin a line (an HTML
/// block). Image openers that do not close at once stay up to `kOpenImagesPerStretch` between
/// blank lines. Breaking an opener that would have closed is the only change a reader could
/// see, and it needs more openers than any answer writes.
std::vector<std::size_t> breakMarkPositions(std::string_view text) {
    std::vector<std::size_t> marks;
    // Most answers hold neither an HTML opener nor an image opener.
    if (text.find('<') == kNone && text.find("![") == kNone) return marks;

    std::vector<std::size_t> blankLineStarts;
    forEachLine(text, [&](std::size_t start, std::size_t end, std::size_t) {
        if (isBlankLine(text.substr(start, end - start))) blankLineStarts.push_back(start);
    });
    blankLineStarts.push_back(text.size());

    struct Kind {
        std::size_t closer = 0;  // the next closer found, valid while >= the search start
        bool searched = false;
        std::size_t groupCloser = kNone, groupStretch = kNone;
        std::size_t kept = 0, keptAtLineStart = 0;
    };
    std::array<Kind, kHtmlOpeners.size()> kinds{};
    const auto nextCloser = [&](std::size_t k, std::size_t from) {
        Kind& kind = kinds[k];
        if (!kind.searched || (kind.closer != kNone && kind.closer < from)) {
            kind.closer = text.find(kHtmlOpeners[k].closer, from);
            kind.searched = true;
        }
        return kind.closer;
    };

    static constexpr ByteSet kLinePrefix(" \t>-*+.)0123456789");
    std::size_t stretch = 0;  // blank lines before the line
    std::size_t openImages = 0;
    forEachLine(text, [&](std::size_t start, std::size_t end, std::size_t) {
        if (blankLineStarts[stretch] == start) {
            ++stretch;
            openImages = 0;
            return;
        }
        // Only blanks and container markers before this byte: an opener here may begin a block.
        std::size_t prefixEnd = start;
        while (prefixEnd < end && kLinePrefix(text[prefixEnd])) ++prefixEnd;
        const std::size_t stretchEnd = blankLineStarts[stretch];
        const char* const data = text.data();
        const auto nextOf = [&](char c, std::size_t from) {
            const void* found = from < end ? std::memchr(data + from, c, end - from) : nullptr;
            return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end;
        };
        std::size_t nextAngle = nextOf('<', start), nextBang = nextOf('!', start);
        while (nextAngle < end || nextBang < end) {
            const std::size_t at = std::min(nextAngle, nextBang);
            if (at == nextAngle) nextAngle = nextOf('<', at + 1);
            if (at == nextBang) nextBang = nextOf('!', at + 1);
            if (text[at] == '!') {
                if (at + 1 < end && text[at + 1] == '[' && !opensImageThatClosesAtOnce(text, at) &&
                    ++openImages > kOpenImagesPerStretch) {
                    marks.push_back(at + 1);
                }
                continue;
            }
            const auto k = htmlOpenerAt(text, at);
            if (!k) continue;
            const std::size_t closer = nextCloser(*k, at + kHtmlOpeners[*k].opener.size());
            Kind& kind = kinds[*k];
            if (kind.groupCloser != closer || kind.groupStretch != stretch) {
                kind.groupCloser = closer, kind.groupStretch = stretch;
                kind.kept = kind.keptAtLineStart = 0;
            }
            const bool canClose = closer != kNone && closer < stretchEnd;
            const bool keep = at == prefixEnd ? ++kind.keptAtLineStart <= kOpenersPerCloser
                                              : canClose && ++kind.kept <= kOpenersPerCloser;
            if (!keep) marks.push_back(at + 1);
        }
    });
    return marks;
}

/// Where a break mark goes to make a list marker past `kMaxListMarkerColumn` text: after a
/// bullet, or before a number's delimiter. Columns count tabs to the next multiple of four.
std::vector<std::size_t> deepListMarkPositions(std::string_view text) {
    std::vector<std::size_t> marks;
    forEachLine(text, [&](std::size_t start, std::size_t end, std::size_t) {
        const std::string_view line = text.substr(start, end - start);
        std::size_t column = 0;
        std::size_t p = 0;
        while (p < line.size()) {
            if (line[p] == ' ') {
                ++column, ++p;
                continue;
            }
            if (line[p] == '\t') {
                column += 4 - column % 4, ++p;
                continue;
            }
            const auto marker = markerAt(line, p);
            if (!marker) break;
            if (line[p] != '>' && column > kMaxListMarkerColumn) {
                marks.push_back(start + (marker->escapeAt == p ? p + 1 : marker->escapeAt));
                break;
            }
            column += marker->end - p;
            p = marker->end;
        }
    });
    return marks;
}

/// The break marks of both kinds, in one rewrite.
std::optional<Guarded> withBreakMarks(std::string_view markdown) {
    std::vector<std::size_t> marks = breakMarkPositions(markdown);
    const std::vector<std::size_t> deepLists = deepListMarkPositions(markdown);
    if (!deepLists.empty()) {
        const auto middle = static_cast<std::ptrdiff_t>(marks.size());
        marks.insert(marks.end(), deepLists.begin(), deepLists.end());
        std::inplace_merge(marks.begin(), marks.begin() + middle, marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    }
    if (marks.empty()) return std::nullopt;
    Guarded guarded;
    guarded.hasBreakMarks = true;
    guarded.text.reserve(markdown.size() + marks.size() + 16);
    std::size_t next = 0;
    for (std::size_t at = 0; at < markdown.size(); ++at) {
        if (next < marks.size() && marks[next] == at) {
            guarded.text.push_back(kBreakMark);
            ++next;
        }
        if (markdown[at] == kBreakMark) {
            guarded.text.append("\xEF\xBF\xBD");
        } else {
            guarded.text.push_back(markdown[at]);
        }
    }
    return guarded;
}

}  // namespace

bool hasLineWiderThanAnyTable(std::string_view markdown) {
    // Most answers hold fewer pipes in all than one line may.
    if (static_cast<std::size_t>(std::count(markdown.begin(), markdown.end(), '|')) <= kMaxPipesPerLine) return false;
    // Line by line, each counted in one pass; a line holding a carriage return is counted again
    // by its parts.
    for (std::size_t from = 0; from < markdown.size();) {
        const std::size_t end = std::min(markdown.find('\n', from), markdown.size());
        const std::string_view line = markdown.substr(from, end - from);
        from = end + 1;
        if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '|')) <= kMaxPipesPerLine) continue;
        std::size_t pipes = 0;
        for (char c : line) {
            if (c == '\r') pipes = 0;
            else if (c == '|' && ++pipes > kMaxPipesPerLine) return true;
        }
    }
    return false;
}

std::optional<Guarded> guard(std::string_view markdown) {
    std::optional<std::string> rewritten = withContainersBounded(markdown);
    if (auto tables = withTableCellsBounded(rewritten ? std::string_view(*rewritten) : markdown)) {
        rewritten = std::move(tables);
    }
    const std::string_view text = rewritten ? std::string_view(*rewritten) : markdown;
    if (auto marked = withBreakMarks(text)) return marked;
    if (!rewritten) return std::nullopt;
    return Guarded{std::move(*rewritten), false};
}

}  // namespace qor::MarkdownGuards
