#include "preview_ui/qt_glass.h"

#include "preview/private_glass_runtime.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

namespace qor {

const GlassClassRegistry& QtGlass::registry() {
    // Never destroyed on purpose: overlays read it until the process exits.
    static const GlassClassRegistry* const pieces = GlassClassRegistry::complete().release();
    return *pieces;
}

std::optional<double> QtGlass::lumaAround(QScreen* screen, const QRect& area, int bandWidth) {
    if (!screen || area.isEmpty() || bandWidth <= 0) return std::nullopt;
    const QRect shown = screen->geometry();
    const QRect outer = area.adjusted(-bandWidth, -bandWidth, bandWidth, bandWidth).intersected(shown);
    if (outer.isEmpty()) return std::nullopt;
    // Grabbed in screen-local coordinates; the capsule's own area inside is skipped below.
    const QImage pixels =
        screen->grabWindow(0, outer.x() - shown.x(), outer.y() - shown.y(), outer.width(), outer.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) return std::nullopt;
    const QRect inner = area.translated(-outer.topLeft());
    const QRect scaledInner(inner.topLeft() * pixels.width() / outer.width(),
                            inner.size() * pixels.width() / outer.width());
    double sum = 0;
    long long count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (scaledInner.contains(x, y)) {
                x = scaledInner.right();  // jump over the capsule's own pixels on this row
                continue;
            }
            sum += 0.2126 * qRed(row[x]) + 0.7152 * qGreen(row[x]) + 0.0722 * qBlue(row[x]);
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return sum / (255.0 * static_cast<double>(count));
}

}  // namespace qor
