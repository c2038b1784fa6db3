#include "preview_ui/preview_contrast_field.h"

#include "platform/clock/clock.h"
#include "preview_ui/preview_text_label.h"
#include "settings/qor_logger.h"

#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace qor {

namespace {

constexpr double kOutlineWidth = 1.6;
constexpr double kOutlineGlyphAlpha = 0.85;

/// x × a / 255 on each of the four channels at once (two channels per multiplication).
QRgb scaledBy(QRgb x, std::uint32_t a) {
    std::uint32_t redBlue = (x & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t alphaGreen = ((x >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

/// The fill colour wherever the coverage is, at its alpha. A per-pixel scale: Qt composes
/// anything but plain source-over through its slow generic path, on every mask.
QImage tintedCoverage(const QImage& coverage, const QColor& color) {
    const QRgb fill = qPremultiply(color.rgba());
    // The coverage is black at the mask's alpha: black fill, the overlay's usual one behind
    // light text, is the coverage itself.
    if (fill == 0xff000000u) return coverage;
    QImage out(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(coverage.devicePixelRatio());
    const int width = coverage.width();
    const int height = coverage.height();
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (fill == 0xffffffffu) {
            for (int x = 0; x < width; ++x) to[x] = (from[x] >> 24) * 0x01010101u;
            continue;
        }
        for (int x = 0; x < width; ++x) to[x] = scaledBy(fill, from[x] >> 24);
    }
    return out;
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
                                                     double width, double alpha, const std::optional<QRectF>& band) {
    std::optional<QImage> coverage = coverageImage(label, canvas, scale, width, alpha, band);
    if (coverage) *coverage = coverage->convertToFormat(QImage::Format_Alpha8);
    return coverage;
}

std::optional<QImage> PreviewContrastField::coverageImage(PreviewTextLabel* label, QSizeF canvas, double scale,
                                                          double width, double alpha,
                                                          const std::optional<QRectF>& band) {
    const double began = platform::uptime();
    const int pw = static_cast<int>(std::ceil(canvas.width() * scale));
    const int ph = static_cast<int>(std::ceil(canvas.height() * scale));
    if (pw <= 0 || ph <= 0) return std::nullopt;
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
    double cacheMs = 0;
    if (width > 0 && alpha > 0 && label && label->width() > 0 && label->height() > 0) {
        // The label's own drawing of its text (its shadow is never on while a mask is in use).
        // Its alpha is the glyphs' coverage: the text colour is opaque.
        const QImage& coverage = label->textImage(scale);
        cacheMs = (platform::uptime() - began) * 1000.0;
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
    if (std::getenv("VELMORA_HUD_TRACE")) {
        const double totalMs = (platform::uptime() - began) * 1000.0;
        QorLogger::shared().log(fmt::format("CONTRAST cache={:.2f}ms dilate={:.2f}ms", cacheMs, totalMs - cacheMs));
    }
    return mask;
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
    std::optional<QImage> coverage = coverageImage(&label, canvas, scale, dilation, glyphAlpha, band);
    hasMask = coverage.has_value();
    maskCoverage = coverage ? std::move(*coverage) : QImage();
    ++builds;
    QWidget::update();
}

std::optional<QImage> PreviewContrastField::mask() const {
    if (!hasMask) return std::nullopt;
    return maskCoverage.convertToFormat(QImage::Format_Alpha8);
}

void PreviewContrastField::paintEvent(QPaintEvent*) {
    if (hidden || !color || !hasMask) return;
    // Tinted once per mask and colour; every other paint copies it.
    if (tintedBuild != builds || tintedColor != *color) {
        tinted = tintedCoverage(maskCoverage, *color);
        tintedBuild = builds;
        tintedColor = *color;
    }
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), tinted);
}

}  // namespace qor
