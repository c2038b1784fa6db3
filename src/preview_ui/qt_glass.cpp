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
    const QRect outer = area.adjusted(-bandWidth, -bandWidth, bandWidth, bandWidth);
    // Four strips around the area, each grabbed on its own: the pixels inside are the
    // capsule's own, and a window server sends only what is asked for.
    const QRect strips[] = {
        QRect(outer.left(), outer.top(), outer.width(), bandWidth),
        QRect(outer.left(), area.bottom() + 1, outer.width(), bandWidth),
        QRect(outer.left(), area.top(), bandWidth, area.height()),
        QRect(area.right() + 1, area.top(), bandWidth, area.height()),
    };
    double sum = 0;
    long long count = 0;
    for (const QRect& strip : strips) {
        const QRect onScreen = strip.intersected(shown);
        if (onScreen.isEmpty()) continue;
        const QImage pixels = screen
                                  ->grabWindow(0, onScreen.x() - shown.x(), onScreen.y() - shown.y(), onScreen.width(),
                                               onScreen.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                sum += 0.2126 * qRed(row[x]) + 0.7152 * qGreen(row[x]) + 0.0722 * qBlue(row[x]);
                ++count;
            }
        }
    }
    if (count == 0) return std::nullopt;
    return sum / (255.0 * static_cast<double>(count));
}

}  // namespace qor
