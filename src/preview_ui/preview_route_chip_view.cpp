/*
 * Measures and paints a small pill holding a prompt symbol and a name, scaled from the body font
 * it sits beside. The layout functions shorten the name and work out the size; the view paints the
 * shown name as given and does no shortening of its own. Setters store one part of the look and
 * request a repaint, and painting goes through a picture keyed by the complete look. The
 * horizontal spacing in measureChip and drawChip has to agree, or the text would no longer fit the
 * measured width.
 */
#include "preview_ui/preview_route_chip_view.h"

#include "platform/text/text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qor {

// Other sizes get 85% of the body size, rounded: 16 gives 13.6 and so 14. Of the four fixed sizes,
// 22 is the one that departs from the rule, with 18 where rounding would give 19.
QFont PreviewRouteChipLayout::nameFont(double bodyPoints) {
    double size = std::round(bodyPoints * 0.85);
    if (bodyPoints == 13) size = 11;
    if (bodyPoints == 15) size = 13;
    if (bodyPoints == 18) size = 15;
    if (bodyPoints == 22) size = 18;
    QFont font;
    font.setPointSizeF(size);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Rounded up, so a fraction of a point cannot make the last glyph stick out of the measured width.
double PreviewRouteChipLayout::textWidth(const std::string& text, const QFont& font) {
    return std::ceil(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text)));
}

// Drops one grapheme from the end at a time and measures again with the ellipsis included. Working
// on graphemes keeps combined characters and emoji whole. If nothing fits, the bare ellipsis is
// returned, even when it is wider than the limit.
std::string PreviewRouteChipLayout::truncatedName(const std::string& name, const QFont& font, double maxWidth) {
    if (textWidth(name, font) <= maxWidth) return name;
    std::vector<std::string> characters = platform::Text::graphemes(name);
    while (!characters.empty()) {
        characters.pop_back();
        std::string kept;
        for (const auto& c : characters) kept += c;
        // Trimming avoids a gap before the ellipsis: "build server" cut after "build " becomes
        // "build…".
        const std::string candidate = platform::Text::trimChars(kept, " \t") + "…";
        if (textWidth(candidate, font) <= maxWidth) return candidate;
    }
    return "…";
}

std::optional<QImage> PreviewRouteChipLayout::symbolImage(double bodyPoints, const QColor& color) {
    const double side = bodyPoints * 0.8;
    const int w = static_cast<int>(std::ceil(side * 1.15));
    const int h = static_cast<int>(std::ceil(side));
    // A body size of zero or less leaves nothing to draw; cachedSymbol passes this on as a null
    // pointer.
    if (w <= 0 || h <= 0) return std::nullopt;
    // Drawn at double resolution. For a body size of 15 the side is 12, so the symbol is 14 × 12
    // points and the image 28 × 24 pixels.
    QImage image(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = std::max(1.2, side / 9);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Inset by half the stroke, because the pen paints on both sides of the path and the image
    // edge would cut off the outer half.
    const QRectF box(stroke / 2, stroke / 2, w - stroke, h - stroke);
    painter.drawRoundedRect(box, side / 5, side / 5);
    // An angle bracket; the line after it is the cursor, level with the bracket's lower end.
    QPainterPath prompt;
    prompt.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.32);
    prompt.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.52);
    prompt.lineTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.72);
    painter.drawPath(prompt);
    painter.drawLine(QPointF(box.left() + box.width() * 0.5, box.top() + box.height() * 0.72),
                     QPointF(box.left() + box.width() * 0.78, box.top() + box.height() * 0.72));
    return image;
}

PreviewRouteChipLayout::ChipSize PreviewRouteChipLayout::chipSize(const std::string& name, const QFont& bodyFont) {
    // Every capsule update asks again for the same chip: the last answer is kept (main thread only).
    static std::string lastName;
    static QFont lastFont;
    static std::optional<ChipSize> lastSize;
    // A single entry is kept, so alternating between two names measures again at each change.
    if (lastSize && name == lastName && bodyFont == lastFont) return *lastSize;
    lastSize = measureChip(name, bodyFont);
    lastName = name;
    lastFont = bodyFont;
    return *lastSize;
}

PreviewRouteChipLayout::ChipSize PreviewRouteChipLayout::measureChip(const std::string& name, const QFont& bodyFont) {
    const double b = bodyFont.pointSizeF();
    const QFont font = nameFont(b);
    // The limit grows with the font: 140 at size 15, 168 at size 18.
    const std::string shown = truncatedName(name, font, b * 140 / 15);
    // The symbol's drawn width (symbolImage's), without drawing it.
    const double side = b * 0.8;
    const double symbolWidth = side > 0 ? std::ceil(side * 1.15) : side;
    // Left padding, symbol, gap, name, right padding. At size 15 with a name 60 wide: 6 + 14 + 3 +
    // 60 + 6 = 89.
    const double width = 6 + symbolWidth + 3 + textWidth(shown, font) + 6;
    const QFontMetricsF nameMetrics(font);
    const QFontMetricsF bodyMetrics(bodyFont);
    const double nameLine = std::ceil(nameMetrics.ascent() + nameMetrics.descent() + nameMetrics.leading()) + 2;
    const double bodyLine = std::ceil(bodyMetrics.ascent() + bodyMetrics.descent() + bodyMetrics.leading());
    // The smaller height is taken, so the chip does not make the body text's line taller.
    return {QSizeF(width, std::min(nameLine, bodyLine)), shown};
}

PreviewRouteChipView::PreviewRouteChipView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewRouteChipView::setChip(const PreviewRouteChip& chip) {
    value = chip;
    // Dims the whole chip for a hint, fill, symbol and text together, since drawChip applies it as
    // the painter's opacity.
    alpha = chip.state == PreviewRouteState::hint ? 0.45 : 1.0;
    update();
}

void PreviewRouteChipView::setShownName(const std::string& name) {
    if (name == shownName) return;
    shownName = name;
    update();
}

void PreviewRouteChipView::setColor(const QColor& newColor) {
    if (newColor == color) return;
    color = newColor;
    update();
}

void PreviewRouteChipView::setBodyPoints(double points) {
    if (points == bodyPoints) return;
    bodyPoints = points;
    update();
}

// Passing nullopt turns the outline off.
void PreviewRouteChipView::setOutlineColor(const std::optional<QColor>& newColor) {
    if (newColor == outlineColor) return;
    outlineColor = newColor;
    update();
}

void PreviewRouteChipView::setDarkText(bool dark) {
    if (dark == darkText) return;
    darkText = dark;
    update();
}

// The caller passes the cache to use: symbol and outline have one each, as their two colours would
// otherwise push each other out during a single paint. The pointer refers into that cache and
// holds until the entry is replaced.
const QImage* PreviewRouteChipView::cachedSymbol(SymbolCache& cache, const QColor& symbolColor) const {
    // The symbol only changes with the size and the colour; each paint reuses the last one.
    if (!cache.image || cache.points != bodyPoints || cache.color != symbolColor) {
        cache.image = PreviewRouteChipLayout::symbolImage(bodyPoints, symbolColor);
        cache.points = bodyPoints;
        cache.color = symbolColor;
    }
    return cache.image ? &*cache.image : nullptr;
}

void PreviewRouteChipView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    // The chip stays the same while the words stream in: drawn once per look, copied per paint.
    const double ratio = devicePixelRatioF();
    // Has to contain everything drawChip reads; a new field that changes the look must be added
    // here, or a stale picture is shown. The 'o' or '-' tells a fully transparent outline, whose
    // value is also 0, from no outline.
    const QString key = QString::number(width()) + 'x' + QString::number(height()) + '@' + QString::number(ratio) +
                        '|' + QString::fromStdString(shownName) + '|' + QString::number(color.rgba()) + '|' +
                        QString::number(outlineColor ? outlineColor->rgba() : 0u) + (outlineColor ? 'o' : '-') + '|' +
                        QString::number(bodyPoints) + '|' + QString::number(alpha) + '|' +
                        QString::number(static_cast<int>(value.state)) + '|' + QString::number(value.progress) +
                        (darkText ? 'd' : 'l');
    picture.paint(*this, key, [this](QPainter& painter) { drawChip(painter); });
}

void PreviewRouteChipView::drawChip(QPainter& painter) const {
    const double W = width();
    const double H = height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(alpha);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(0, 0, W, H), H / 2, H / 2);
    QColor base = color;
    // Replaces the alpha the colour came with, so the ground has the same strength for any text
    // colour.
    base.setAlphaF(0.12f);
    painter.fillPath(pill, base);
    QColor fillColor = color;
    fillColor.setAlphaF(darkText ? 0.3f : 0.45f);
    painter.save();
    // Keeps the rectangular fills inside the rounded ends. The restore below lifts the clip again,
    // so the outline copies are not cut at the pill's edge.
    painter.setClipPath(pill);
    if (value.state == PreviewRouteState::named) painter.fillRect(QRectF(0, 0, W, H), fillColor);
    if (value.state == PreviewRouteState::confirm) {
        // The fill shrinks towards the left as progress rises: at 0.25 a chip 80 wide is filled
        // over its left 60. Values of 0 or less fill it completely, 1 or more leave no fill.
        const double f = value.progress <= 0 ? 1 : (value.progress >= 1 ? 0 : 1 - value.progress);
        if (f > 0) painter.fillRect(QRectF(0, 0, f * W, H), fillColor);
    }
    painter.restore();

    std::vector<QPointF> offsets;
    if (outlineColor) {
        // Eight copies shifted by 1.2 around the centre form the outline; the real symbol and text
        // are painted over them afterwards.
        for (const auto& [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}) {
            offsets.emplace_back(dx * 1.2, dy * 1.2);
        }
    }
    double textX = 6;
    if (const QImage* symbol = cachedSymbol(symbolCache, color)) {
        const QSizeF s = symbol->deviceIndependentSize();
        const QPointF at(6, std::floor((H - s.height()) / 2));
        if (outlineColor) {
            if (const QImage* outline = cachedSymbol(outlineSymbolCache, *outlineColor)) {
                for (const QPointF& offset : offsets) painter.drawImage(at + offset, *outline);
            }
        }
        painter.drawImage(at, *symbol);
        // The same padding and gap as in measureChip: a symbol 14 wide puts the text at 23.
        // Without a symbol the text starts at 6.
        textX = std::ceil(s.width()) + 3 + 6;
    }
    const QFont font = PreviewRouteChipLayout::nameFont(bodyPoints);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double textHeight = metrics.height();
    // Centres the font's line box and steps down to the baseline: height 20, text height 16 and
    // ascent 12 give 2 + 12 = 14.
    const double baseline = (H - textHeight) / 2 + metrics.ascent();
    const QString text = QString::fromStdString(shownName);
    if (outlineColor) {
        painter.setPen(*outlineColor);
        for (const QPointF& offset : offsets) painter.drawText(QPointF(textX, baseline) + offset, text);
    }
    painter.setPen(color);
    painter.drawText(QPointF(textX, baseline), text);
}

}  // namespace qor
