#pragma once

#include "preview/preview_screens.h"

#include <QFont>

#include <cstddef>
#include <string>
#include <vector>

class QPainter;
class QColor;

namespace qor {

/// The capsule's text laid out through Qt's text layout: word wrapping (anywhere when a word
/// is longer than a line), centred lines, and an optional invisible placeholder `trailing`
/// points wide after the last word that reserves the route chip's room.
/// Queue: main.
namespace PreviewTextLayout {

struct Measure {
    double width = 0;      // widest line
    double height = 0;     // all lines
    double textWidth = 0;  // widest line without the placeholder: the text's own width
};
struct ChipAnchor {
    int lineCount = 1;
    int lastLine = 0;
    double lastGlyphX = 0;
    double lineTop = 0;     // that line's top from the text's top
    double lineHeight = 0;  // and its height (0 for empty text)
};

/// ceil(ascender + descender + leading) of the font.
double lineHeight(const QFont& font);
/// Laid out in `width` (unbounded height).
Measure measure(const std::string& text, const QFont& font, double width, double trailing);
/// Laid-out height; one line's height for empty text.
double height(const std::string& text, const QFont& font, double width, double trailing);
/// Widest line; 240 for empty text.
double measuredWidth(const std::string& text, const QFont& font, double width, double trailing);
/// Where the placeholder (or the last glyph) lies: lines laid out, the line holding the last
/// glyph, and that glyph's x from the text area's left edge; (1, 0, 0) for empty text.
ChipAnchor anchor(const std::string& text, const QFont& font, double width, double trailing);
/// One laid-out line: its first character and length (UTF-16 units, the placeholder counted
/// as one) and its geometry in the text area.
struct Line {
    int start = 0;
    int length = 0;
    double x = 0;
    double y = 0;
    double width = 0;  // natural text width
    double height = 0;
    bool operator==(const Line&) const = default;
};
/// The lines as the capsule lays the text out: a text that continues one laid out before adds
/// only its new words to that layout.
std::vector<Line> lines(const std::string& text, const QFont& font, double width, double trailing);
/// The same text laid out in a new document, from nothing.
std::vector<Line> linesLaidOutAfresh(const std::string& text, const QFont& font, double width, double trailing);
/// How many layouts so far added words to an earlier one instead of starting afresh.
std::size_t extendedLayoutCount();
/// Draws the laid-out text centred in the `width`-wide area starting at `origin`.
void draw(QPainter& painter, const std::string& text, const QFont& font, double width, double trailing,
          const QColor& color, QPointF origin);

}  // namespace PreviewTextLayout

}  // namespace qor
