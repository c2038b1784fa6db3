#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cmath>

namespace qor {

/// A view's picture drawn once per look and copied on every paint: while the words stream in,
/// the capsule and its chip stay the same, and drawing them again each time is the cost.
/// Queue: main (the view's own).
class CachedPicture final {
public:
    /// Paints `view` from the picture, drawing it anew with `draw` first when `key` (everything
    /// the drawing depends on) differs from the last one.
    template <typename Draw>
    void paint(QWidget& view, const QString& key, Draw&& draw) {
        if (key != drawnKey) {
            const double ratio = view.devicePixelRatioF();
            drawn = QImage(QSize(static_cast<int>(std::ceil(view.width() * ratio)),
                                 static_cast<int>(std::ceil(view.height() * ratio))),
                           QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            draw(painter);
            drawnKey = key;
        }
        QPainter painter(&view);
        painter.drawImage(QPointF(0, 0), drawn);
    }

private:
    QImage drawn;
    QString drawnKey;
};

}  // namespace qor
