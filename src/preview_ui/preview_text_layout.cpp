#include "preview_ui/preview_text_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QUrl>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>

#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <memory>

namespace qor {

namespace {

double scriptLineHeight(const QFont& font);
std::size_t extendedLayouts = 0;  // main thread only

/// One laid-out text. The placeholder is an inline image object `trailing` × 1 points; the
/// document has no margins, so its lines are the text area's lines.
class LaidOutText {
public:
    LaidOutText(const std::string& text, const QFont& font, double width, double trailing) {
        document.setUndoRedoEnabled(false);
        fill(text, font, width, trailing);
    }

    /// Lays out another text in the same document (cheaper than a new document). The width is
    /// set while the document is empty and the text and placeholder go in as one edit, so the
    /// text is laid out once.
    void fill(const std::string& text, const QFont& font, double width, double trailing) {
        document.clear();
        // Qt frees a block's glyphs once its lines are laid out; the capsule then measures the
        // chip's place and draws the same lines, which would shape every word again.
        document.firstBlock().layout()->setCacheEnabled(true);
        content = text;
        room = trailing;
        // Settings of the empty document: each lays out nothing but an empty block.
        document.setDocumentMargin(0);
        document.setDefaultFont(font);
        QTextOption option;
        option.setAlignment(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setTextWidth(width);
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        QTextCharFormat format;
        format.setFont(font);
        cursor.insertText(QString::fromStdString(text), format);
        if (trailing > 0) {
            // An empty image, so drawing the placeholder shows nothing.
            QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
            empty.fill(Qt::transparent);
            document.addResource(QTextDocument::ImageResource, QUrl("qor-route-chip-room"), empty);
            QTextImageFormat placeholder;
            placeholder.setName("qor-route-chip-room");
            placeholder.setWidth(trailing);
            // As high as the font's ascent: a placeholder that wraps onto a line of its own then
            // counts as a whole line, as the chip it stands for would.
            placeholder.setHeight(std::floor(scriptLineHeight(font) - QFontMetricsF(font).descent()));
            placeholder.setVerticalAlignment(QTextCharFormat::AlignBaseline);
            cursor.insertImage(placeholder);
        }
        cursor.endEditBlock();
        document.documentLayout();  // lays the text out
    }

    /// Whether `text` continues this one (same font, width and room), so `extend` may add the
    /// rest. A byte prefix of valid UTF-8 ends on a character boundary.
    bool isExtendedBy(const std::string& text, const QFont& font, double width, double trailing) const {
        return text.size() > content.size() && text.compare(0, content.size(), content) == 0 && width == textWidth() &&
               trailing == room && font == document.defaultFont();
    }

    /// Adds what `text` has beyond this one's text, before the placeholder: only the new words
    /// go into the document, which lays its one block out again once.
    void extend(const std::string& text) {
        ++extendedLayouts;
        const QString added = QString::fromStdString(text.substr(content.size()));
        content = text;
        QTextCursor cursor(&document);
        // One edit: outside an edit block each cursor move and insertion asks the layout for
        // the cursor's x, laying the line out (and shaping it) only to throw the answer away.
        cursor.beginEditBlock();
        cursor.setPosition(room > 0 ? length() - 1 : length());  // before the placeholder
        QTextCharFormat format;
        format.setFont(document.defaultFont());
        cursor.insertText(added, format);
        cursor.endEditBlock();
        document.documentLayout();
    }

    const std::string& text() const { return content; }
    double textWidth() const { return document.textWidth(); }
    QTextLayout* layout() const { return document.firstBlock().layout(); }
    double height() const { return document.size().height(); }
    double widestLine() const {
        double widest = 0;
        const QTextLayout* lines = layout();
        if (!lines) return 0;
        for (int i = 0; i < lines->lineCount(); ++i) widest = std::max(widest, lines->lineAt(i).naturalTextWidth());
        return widest;
    }
    /// The widest line less the placeholder on it. The placeholder breaks like a word of its
    /// own, so the text's lines are the ones it would have without it.
    double widestTextLine() const {
        double widest = 0;
        const QTextLayout* lines = layout();
        if (!lines) return 0;
        const int placeholderAt = room > 0 ? length() - 1 : -1;
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            double width = line.naturalTextWidth();
            if (placeholderAt >= line.textStart() && placeholderAt < line.textStart() + line.textLength()) {
                width = std::max(0.0, width - room);
            }
            widest = std::max(widest, width);
        }
        return widest;
    }
    int length() const { return document.firstBlock().length() - 1; }  // without the block end
    mutable QTextDocument document;  // drawing asks Qt for a non-const layout
    std::string content;             // the text laid out, without the placeholder
    double room = 0;                 // the placeholder's width (0: none)
};

double scriptLineHeight(const QFont& font) { return PreviewTextLayout::lineHeight(font); }

/// The texts laid out last. One capsule update asks for the same text's height, width, chip
/// anchor and drawing several times (and the fitting search for a few candidate tails), so
/// each is laid out once and reused; a handful covers one update and the paint after it. A
/// hypothesis mostly grows by a word: a text that continues one laid out before takes that
/// entry's document and adds only its new words.
/// Main thread only, like every caller.
class LayoutCache {
public:
    const LaidOutText& get(const std::string& text, const QFont& font, double width, double trailing) {
        for (auto at = entries.begin(); at != entries.end(); ++at) {
            if (at->laidOut->text() == text && at->width == width && at->trailing == trailing && at->font == font) {
                entries.splice(entries.begin(), entries, at);  // most recent first
                return *entries.front().laidOut;
            }
        }
        // The longest text laid out before that this one continues.
        auto longest = entries.end();
        for (auto at = entries.begin(); at != entries.end(); ++at) {
            if (!at->laidOut->isExtendedBy(text, font, width, trailing)) continue;
            if (longest == entries.end() || at->laidOut->text().size() > longest->laidOut->text().size()) longest = at;
        }
        if (longest != entries.end()) {
            entries.splice(entries.begin(), entries, longest);
            entries.front().laidOut->extend(text);
            return *entries.front().laidOut;
        }
        if (entries.size() < kEntries) {
            entries.push_front({font, width, trailing, std::make_unique<LaidOutText>(text, font, width, trailing)});
            return *entries.front().laidOut;
        }
        // The oldest entry's document is laid out anew for this text.
        entries.splice(entries.begin(), entries, std::prev(entries.end()));
        Entry& reused = entries.front();
        reused.laidOut->fill(text, font, width, trailing);
        reused.font = font;
        reused.width = width;
        reused.trailing = trailing;
        return *reused.laidOut;
    }

private:
    static constexpr std::size_t kEntries = 12;
    struct Entry {
        QFont font;
        double width;
        double trailing;
        std::unique_ptr<LaidOutText> laidOut;
    };
    std::list<Entry> entries;
};

const LaidOutText& laidOutText(const std::string& text, const QFont& font, double width, double trailing) {
    // Never destroyed on purpose: Qt's text objects must not outlive the application's fonts at exit.
    static LayoutCache* const cache = new LayoutCache();
    return cache->get(text, font, width, trailing);
}

}  // namespace

double PreviewTextLayout::lineHeight(const QFont& font) {
    // Main thread only: the last font's answer is kept, as every capsule update asks it often.
    static QFont lastFont;
    static double lastHeight = -1;
    if (lastHeight >= 0 && font == lastFont) return lastHeight;
    const QFontMetricsF metrics(font);
    const double own = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    // Hangul, kana and Arabic come from fallback fonts with taller lines than the interface
    // font; a line is as high as the tallest of them, or two lines of Korean would not fit.
    const LaidOutText sample("Ag가あاب", font, 10000, 0);
    lastFont = font;
    lastHeight = std::max(own, std::ceil(sample.height()));
    return lastHeight;
}

PreviewTextLayout::Measure PreviewTextLayout::measure(const std::string& text, const QFont& font, double width,
                                                      double trailing) {
    const LaidOutText& laidOut = laidOutText(text, font, width, trailing);
    return {laidOut.widestLine(), laidOut.height(), laidOut.widestTextLine()};
}

double PreviewTextLayout::height(const std::string& text, const QFont& font, double width, double trailing) {
    if (text.empty()) return lineHeight(font);
    return measure(text, font, width, trailing).height;
}

double PreviewTextLayout::measuredWidth(const std::string& text, const QFont& font, double width, double trailing) {
    if (text.empty()) return 240;
    return measure(text, font, width, trailing).width;
}

PreviewTextLayout::ChipAnchor PreviewTextLayout::anchor(const std::string& text, const QFont& font, double width,
                                                        double trailing) {
    if (text.empty()) return {};
    const LaidOutText& laidOut = laidOutText(text, font, width, trailing);
    const QTextLayout* lines = laidOut.layout();
    if (!lines || lines->lineCount() == 0) return {};
    const int last = std::max(laidOut.length() - 1, 0);
    ChipAnchor result;
    result.lineCount = std::max(lines->lineCount(), 1);
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        if (last >= line.textStart() && last < line.textStart() + line.textLength()) {
            result.lastLine = i;
            // The glyph's left edge: its leading edge in left-to-right text, its trailing
            // edge in right-to-left text.
            result.lastGlyphX = std::min(line.cursorToX(last), line.cursorToX(last + 1));
            result.lineTop = line.y();
            result.lineHeight = line.height();
        }
    }
    return result;
}

namespace {

std::vector<PreviewTextLayout::Line> linesOf(const LaidOutText& laidOut) {
    std::vector<PreviewTextLayout::Line> result;
    const QTextLayout* layout = laidOut.layout();
    if (!layout) return result;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        result.push_back({line.textStart(), line.textLength(), line.x(), line.y(), line.naturalTextWidth(), line.height()});
    }
    return result;
}

}  // namespace

std::vector<PreviewTextLayout::Line> PreviewTextLayout::lines(const std::string& text, const QFont& font, double width,
                                                              double trailing) {
    return linesOf(laidOutText(text, font, width, trailing));
}

std::vector<PreviewTextLayout::Line> PreviewTextLayout::linesLaidOutAfresh(const std::string& text, const QFont& font,
                                                                           double width, double trailing) {
    return linesOf(LaidOutText(text, font, width, trailing));
}

std::size_t PreviewTextLayout::extendedLayoutCount() { return extendedLayouts; }

void PreviewTextLayout::draw(QPainter& painter, const std::string& text, const QFont& font, double width,
                             double trailing, const QColor& color, QPointF origin) {
    const LaidOutText& laidOut = laidOutText(text, font, width, trailing);
    painter.save();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color);
    laidOut.document.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace qor
