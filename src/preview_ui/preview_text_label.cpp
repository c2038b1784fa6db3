/*
 * Draws a text label from two cached images, a soft halo and the glyphs over it. The setters only
 * store a changed value and ask for a repaint. Painting then builds a key from the current state
 * and redraws an image when its key differs, so whatever affects the drawing must also be part of
 * the matching key. Measuring and drawing both go through PreviewTextLayout with the same wrap
 * width and trailing room, which keeps their line breaks equal.
 */
#include "preview_ui/preview_text_label.h"

#include "preview_ui/preview_text_layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qor {

PreviewTextLabel::PreviewTextLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewTextLabel::setText(const std::string& text, double trailing) {
    if (text == shown && trailing == room) return;
    shown = text;
    room = trailing;
    update();
}

void PreviewTextLabel::setLabelFont(const QFont& font) {
    if (font == labelFontValue) return;
    labelFontValue = font;
    update();
}

// The colour is part of the text image's key but not of the shadow's, so a recolour keeps the
// halo.
void PreviewTextLabel::setTextColor(const QColor& color) {
    if (color == colorValue) return;
    colorValue = color;
    update();
}

void PreviewTextLabel::setShadow(const std::optional<QColor>& color, double blurRadius) {
    if (color == shadow && blurRadius == shadowBlur) return;
    shadow = color;
    shadowBlur = blurRadius;
    update();
}

void PreviewTextLabel::setWrapWidth(double width) {
    if (width == wrap) return;
    wrap = width;
    update();
}

// A set wrap width wins over the argument: with wrap 300, a call with 320 measures at 300.
double PreviewTextLabel::cellHeight(double width) const {
    return std::ceil(PreviewTextLayout::height(shown, labelFontValue, wrap > 0 ? wrap : width, room));
}

QString PreviewTextLabel::shadowKey(double lineWidth) const {
    return QString::fromStdString(shown) + '|' + labelFontValue.key() + '|' + QString::number(lineWidth) + '|' +
           QString::number(room) + '|' + QString::number(shadow ? shadow->rgba() : 0u) + '|' +
           QString::number(shadowBlur) + '|' + QString::number(width()) + 'x' + QString::number(height());
}

// With blur 4, a 200 × 40 label gets a margin of 8 and a 216 × 56 canvas, shrunk to 54 × 14 and
// grown back, then painted at (-8, -8).
void PreviewTextLabel::buildShadow(double lineWidth) {
    // The glyphs in the shadow colour, shrunk and grown back with smooth filtering: a soft
    // halo made once per text, not a blur on every paint.
    const int margin = static_cast<int>(std::ceil(shadowBlur * 2));
    const QSize canvas(width() + 2 * margin, height() + 2 * margin);
    // Cleared before the early return, so a halo of the previous text can't be painted under the
    // new key.
    shadowImage = QImage();
    if (canvas.isEmpty() || !shadow) return;
    QImage glyphs(canvas, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PreviewTextLayout::draw(painter, shown, labelFontValue, lineWidth, room, *shadow,
                                QPointF(margin + (width() - lineWidth) / 2, margin));
    }
    // At least 1, so a blur below one point never enlarges the canvas or divides by zero.
    const double factor = std::max(shadowBlur, 1.0);
    const QSize small(std::max(1, static_cast<int>(std::lround(canvas.width() / factor))),
                      std::max(1, static_cast<int>(std::lround(canvas.height() / factor))));
    shadowImage = glyphs.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shadowOffset = QPoint(-margin, -margin);
}

// The reference is to the cached member: a later call with another key replaces its content.
const QImage& PreviewTextLabel::textImage(double scale) const {
    // One drawing of the text per change serves the label's paints and the contrast mask.
    const double lineWidth = wrap > 0 ? wrap : width();
    const QString key = QString::fromStdString(shown) + '|' + labelFontValue.key() + '|' + QString::number(lineWidth) +
                        '|' + QString::number(room) + '|' + QString::number(colorValue.rgba()) + '|' +
                        QString::number(width()) + 'x' + QString::number(height()) + '@' + QString::number(scale);
    if (key == textImageKey) return textImageValue;
    // Stored before the early return, so an empty result is cached too.
    textImageKey = key;
    textImageValue = QImage();
    // Rounded up to cover the whole label: 201 points at scale 1.5 give 302 pixels.
    const QSize pixels(static_cast<int>(std::ceil(width() * scale)), static_cast<int>(std::ceil(height() * scale)));
    if (pixels.isEmpty() || shown.empty()) return textImageValue;
    textImageValue = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the drawing below stays in points.
    textImageValue.setDevicePixelRatio(scale);
    textImageValue.fill(Qt::transparent);
    QPainter painter(&textImageValue);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PreviewTextLayout::draw(painter, shown, labelFontValue, lineWidth, room, colorValue,
                            QPointF((width() - lineWidth) / 2, 0));
    return textImageValue;
}

void PreviewTextLabel::paintEvent(QPaintEvent*) {
    if (shown.empty()) return;
    QPainter painter(this);
    const double lineWidth = wrap > 0 ? wrap : width();
    if (shadow && shadowBlur > 0) {
        const QString key = shadowKey(lineWidth);
        if (key != shadowImageKey) {
            buildShadow(lineWidth);
            shadowImageKey = key;
        }
        // Null when the label has no size to draw on; the halo goes first, to lie beneath the
        // glyphs.
        if (!shadowImage.isNull()) painter.drawImage(shadowOffset, shadowImage);
    }
    painter.drawImage(QPointF(0, 0), textImage(devicePixelRatioF()));
}

}  // namespace qor
