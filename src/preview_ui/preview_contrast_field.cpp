#include "preview_ui/preview_contrast_field.h"

#include "platform/clock/clock.h"
#include "preview_ui/alpha_rows.h"
#include "preview_ui/preview_text_label.h"
#include "settings/qor_logger.h"

#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace qor {

namespace {

constexpr double kOutlineWidth = 1.6;
constexpr double kOutlineGlyphAlpha = 0.85;

/// The fill colour wherever the mask is, at its alpha: the picture of the mask's `inked`
/// part (the rest is clear). Per pixel: Qt composes anything but plain source-over through
/// its slow generic path, on every mask.
QImage tintedMask(const QImage& mask, const QRect& inked, const QColor& color) {
    const QRect area = inked.intersected(mask.rect());
    if (area.isEmpty()) return QImage();
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(mask.devicePixelRatio());
    const QRgb fill = qPremultiply(color.rgba());
    for (int y = 0; y < area.height(); ++y) {
        AlphaRows::tint(mask.constScanLine(area.top() + y) + area.left(), reinterpret_cast<QRgb*>(out.scanLine(y)),
                        area.width(), fill);
    }
    return out;
}

/// The glyph image's alpha at the copies' opacity, with the columns of each row that hold
/// ink: between the lines and beside the shorter ones there is nothing to compose.
struct GlyphAlphas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    std::vector<std::pair<int, int>> ink;  // per row: [first, end) of its inked columns

    void read(const QImage& image, std::uint32_t opacity) {
        width = image.width();
        height = image.height();
        alpha.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        ink.assign(static_cast<std::size_t>(height), {0, 0});
        for (int y = 0; y < height; ++y) {
            std::uint8_t* to = row(y);
            AlphaRows::alphaOf(reinterpret_cast<const QRgb*>(image.constScanLine(y)), to, width, opacity);
            const int first = AlphaRows::firstInked(to, width);
            ink[static_cast<std::size_t>(y)] = {first, AlphaRows::inkedEnd(to, first, width)};
        }
    }
    std::uint8_t* row(int y) { return alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

/// `value` when it is a whole number (as the device-pixel grid's positions are), else nothing.
std::optional<int> wholePixels(double value) {
    const double rounded = std::round(value);
    if (std::abs(value - rounded) > 1e-6) return std::nullopt;
    return static_cast<int>(rounded);
}

/// Qt's widget rectangles are top-down; the field works in bottom-up points like the overlay.
QRectF flipped(const QRectF& rect, double canvasHeight) {
    return QRectF(rect.x(), canvasHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

}  // namespace

PreviewContrastField::PreviewContrastField(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewContrastField::setColor(const QColor& newColor, bool) {
    color = newColor;
    QWidget::update();
}

QRectF PreviewContrastField::bandRect(const QRectF& labelFrame, QSizeF textSize, QSizeF canvas) {
    const double tw = std::min(labelFrame.width(), textSize.width());
    const QRectF band(labelFrame.center().x() - tw / 2 - 8, labelFrame.top() - 2, tw + 16, labelFrame.height() + 4);
    return band.intersected(QRectF(0, 0, canvas.width(), canvas.height()));
}

std::vector<QPointF> PreviewContrastField::dilationOffsets(double width, double scale) {
    std::vector<QPointF> offsets;
    const auto snap = [scale](double v) { return std::round(v * scale) / scale; };
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        offsets.emplace_back(snap(width * std::cos(angle)), snap(width * std::sin(angle)));
    }
    offsets.emplace_back(0, 0);
    return offsets;
}

std::optional<QImage> PreviewContrastField::textMask(PreviewTextLabel* label, QSizeF canvas, double scale,
                                                     double width, double alpha, const std::optional<QRectF>& band,
                                                     QRect* inked) {
    const double began = platform::uptime();
    const bool glyphs = width > 0 && alpha > 0 && label && label->width() > 0 && label->height() > 0;
    const QImage* coverage = glyphs ? &label->textImage(scale) : nullptr;
    if (coverage && coverage->isNull()) coverage = nullptr;
    const double cacheMs = (platform::uptime() - began) * 1000.0;
    // Where each copy of the glyphs lands on the device-pixel grid. The dilation offsets are
    // snapped to it; a label that is not (a fractional scale) is drawn by Qt instead.
    std::vector<QPoint> origins;
    bool onGrid = coverage != nullptr;
    if (coverage) {
        const QRect frame = label->geometry();
        onGrid = wholePixels(frame.width() * scale) == coverage->width() &&
                 wholePixels(frame.height() * scale) == coverage->height();
        for (const QPointF& offset : dilationOffsets(width, scale)) {
            // Offsets are bottom-up, like the band: a positive y moves the copy up.
            const auto x = wholePixels((frame.x() + offset.x()) * scale);
            const auto y = wholePixels((frame.y() - offset.y()) * scale);
            if (!x || !y) onGrid = false;
            else origins.emplace_back(*x, *y);
        }
    }
    std::optional<QImage> mask;
    QRect ink;
    if (coverage && !onGrid) {
        mask = paintedMask(label, canvas, scale, width, alpha, band);
        if (mask) ink = mask->rect();
    } else {
        mask = paintedMask(nullptr, canvas, scale, 0, 0, band);
        if (mask && band) ink = mask->rect();
        if (mask && coverage) {
            // The glyph copies composed on the alpha alone: nine draws of the label's colour
            // image would blend four channels of which only one is kept.
            // The painter's own opacity steps: 256ths, truncated, then scaled to 255.
            const int intOpacity = std::clamp(static_cast<int>(alpha * 256), 0, 256);
            const auto opacity = static_cast<std::uint32_t>(intOpacity * 255) >> 8;
            // Kept between builds: a fresh buffer per word would fault its pages in each time.
            static thread_local GlyphAlphas alphas;
            alphas.read(*coverage, opacity);
            for (const QPoint& origin : origins) {
                for (int y = std::max(origin.y(), 0); y < std::min(origin.y() + alphas.height, mask->height()); ++y) {
                    const auto [first, end] = alphas.ink[static_cast<std::size_t>(y - origin.y())];
                    const int left = std::max(origin.x() + first, 0);
                    const int right = std::min(origin.x() + end, mask->width());
                    if (left >= right) continue;
                    AlphaRows::blendOver(mask->scanLine(y) + left, alphas.row(y - origin.y()) + (left - origin.x()),
                                         right - left);
                    ink |= QRect(left, y, right - left, 1);
                }
            }
        }
    }
    if (std::getenv("VELMORA_HUD_TRACE")) {
        const double totalMs = (platform::uptime() - began) * 1000.0;
        QorLogger::shared().log(fmt::format("CONTRAST cache={:.2f}ms dilate={:.2f}ms", cacheMs, totalMs - cacheMs));
    }
    if (inked) *inked = ink;
    return mask;
}

std::optional<QImage> PreviewContrastField::paintedMask(PreviewTextLabel* label, QSizeF canvas, double scale,
                                                        double width, double alpha, const std::optional<QRectF>& band) {
    const int pw = static_cast<int>(std::ceil(canvas.width() * scale));
    const int ph = static_cast<int>(std::ceil(canvas.height() * scale));
    if (pw <= 0 || ph <= 0) return std::nullopt;
    const bool glyphs = width > 0 && alpha > 0 && label && label->width() > 0 && label->height() > 0;
    if (!band && !glyphs) {
        QImage empty(pw, ph, QImage::Format_Alpha8);
        empty.fill(0);
        return empty;
    }
    // Drawn in full colour, where Qt's blending is fast, and reduced to its alpha at the end.
    QImage mask(pw, ph, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // Drawing below is in bottom-up points, as the band and the label frame are given.
    painter.translate(0, canvas.height());
    painter.scale(1, -1);
    if (band) {
        const double r = std::min(band->height() / 2, 9.0);
        QPainterPath path;
        path.addRoundedRect(*band, r, r);
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.5f));
    }
    if (glyphs) {
        // The label's own drawing of its text (its shadow is never on while a mask is in use).
        // Its alpha is the glyphs' coverage: the text colour is opaque.
        const QImage& coverage = label->textImage(scale);
        if (!coverage.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.setOpacity(alpha);
            const QRectF frame = flipped(label->geometry(), canvas.height());
            for (const QPointF& offset : dilationOffsets(width, scale)) {
                // The coverage image is top-down: draw it upright in the flipped space.
                painter.save();
                painter.translate(frame.x() + offset.x(), frame.y() + offset.y() + frame.height());
                painter.scale(1, -1);
                painter.drawImage(QRectF(0, 0, frame.width(), frame.height()), coverage);
                painter.restore();
            }
        }
    }
    painter.end();
    return mask.convertToFormat(QImage::Format_Alpha8);
}

void PreviewContrastField::update(PreviewTextContrastMode mode, PreviewTextLabel& label, QSizeF textSize) {
    if (mode == PreviewTextContrastMode::plain || width() <= 0 || height() <= 0) {
        hidden = true;
        key.clear();
        QWidget::update();
        return;
    }
    hidden = false;
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 2.0;
    const QRect frame = label.geometry();
    const std::string newKey = fmt::format("{}|{}|{}|{}x{}|{},{},{},{}|{}", PreviewTextContrastModes::rawValue(mode),
                                           label.text(), label.labelFont().pointSizeF(), width(), height(), frame.x(),
                                           frame.y(), frame.width(), frame.height(), scale);
    if (newKey == key) return;
    key = newKey;
    const QSizeF canvas(width(), height());
    std::optional<QRectF> band;
    double dilation = kOutlineWidth;
    double glyphAlpha = kOutlineGlyphAlpha;
    if (mode == PreviewTextContrastMode::band) {
        band = bandRect(flipped(frame, canvas.height()), textSize, canvas);
        dilation = 0;
        glyphAlpha = 0;
    }
    std::optional<QImage> built = textMask(&label, canvas, scale, dilation, glyphAlpha, band, &maskInk);
    hasMask = built.has_value();
    maskImage = built ? std::move(*built) : QImage();
    maskScale = scale;
    ++builds;
    QWidget::update();
}

std::optional<QImage> PreviewContrastField::mask() const {
    if (!hasMask) return std::nullopt;
    return maskImage;
}

void PreviewContrastField::paintEvent(QPaintEvent*) {
    if (hidden || !color || !hasMask) return;
    // Tinted once per mask and colour; every other paint copies it.
    if (tintedBuild != builds || tintedColor != *color) {
        tinted = tintedMask(maskImage, maskInk, *color);
        tintedBuild = builds;
        tintedColor = *color;
    }
    if (tinted.isNull()) return;
    // Only the inked part is drawn: the rest of the field is clear.
    const double scale = maskScale;
    const QRect area = maskInk.intersected(maskImage.rect());
    QPainter painter(this);
    painter.drawImage(QRectF(area.x() / scale, area.y() / scale, area.width() / scale, area.height() / scale), tinted);
}

}  // namespace qor
