#pragma once

#include "settings/preview_display_config.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

namespace qor {

class PreviewTextLabel;

/// The fill under the preview text that keeps it readable over the glass: cut to the glyphs
/// grown by 1.6 points (outline), to a rounded band at half opacity (band), or hidden (plain).
/// The mask is an 8-bit alpha bitmap at the display scale, rebuilt only when its key changes.
/// Queue: main.
class PreviewContrastField final : public QWidget {
public:
    explicit PreviewContrastField(const QRect& frame, QWidget* parent = nullptr);

    void setColor(const QColor& color, bool animated);
    void update(PreviewTextContrastMode mode, PreviewTextLabel& label, QSizeF textSize);

    static QRectF bandRect(const QRectF& labelFrame, QSizeF textSize, QSizeF canvas);
    /// The mask (device pixels = canvas × scale, rounded up); nothing for an empty canvas.
    static std::optional<QImage> textMask(PreviewTextLabel* label, QSizeF canvas, double scale, double width,
                                          double alpha, const std::optional<QRectF>& band);
    /// The dilation offsets in points, snapped to the device-pixel grid (eight angles, then 0).
    static std::vector<QPointF> dilationOffsets(double width, double scale);

    bool fillHidden() const { return hidden; }
    const std::string& lastKey() const { return key; }
    /// The last mask, reduced to its alpha (made on each call: only tests look at it).
    std::optional<QImage> mask() const;
    int maskBuilds() const { return builds; }
    std::optional<QColor> fillColor() const { return color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The mask's drawing before it is reduced to alpha: black at the mask's alpha.
    static std::optional<QImage> coverageImage(PreviewTextLabel* label, QSizeF canvas, double scale, double width,
                                               double alpha, const std::optional<QRectF>& band);

    bool hidden = true;
    std::string key;
    bool hasMask = false;
    QImage maskCoverage;  // the mask in full colour (black at its alpha), tinted for the paint
    std::optional<QColor> color;
    int builds = 0;
    QImage tinted;  // the fill shown through the mask of build tintedBuild, in tintedColor
    int tintedBuild = -1;
    QColor tintedColor;
};

}  // namespace qor
