#pragma once

#include "settings/preview_display_config.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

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
    /// The mask, 8-bit alpha (device pixels = canvas × scale, rounded up); nothing for an
    /// empty canvas. The glyph copies are composed on the alpha alone where they fall on the
    /// device-pixel grid, else drawn as `paintedMask` does: the two give the same pixels.
    /// `inked`, when given, gets the part of the mask outside which it is clear.
    static std::optional<QImage> textMask(PreviewTextLabel* label, QSizeF canvas, double scale, double width,
                                          double alpha, const std::optional<QRectF>& band, QRect* inked = nullptr);
    /// The mask drawn by Qt's painter: the band, then the glyph image at each offset with
    /// `alpha` opacity, reduced to its alpha.
    static std::optional<QImage> paintedMask(PreviewTextLabel* label, QSizeF canvas, double scale, double width,
                                             double alpha, const std::optional<QRectF>& band);
    /// The dilation offsets in points, snapped to the device-pixel grid (eight angles, then 0).
    static std::vector<QPointF> dilationOffsets(double width, double scale);

    bool fillHidden() const { return hidden; }
    const std::string& lastKey() const { return key; }
    /// The last mask (8-bit alpha).
    std::optional<QImage> mask() const;
    int maskBuilds() const { return builds; }
    std::optional<QColor> fillColor() const { return color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hidden = true;
    std::string key;
    bool hasMask = false;
    QImage maskImage;  // 8-bit alpha, tinted for the paint
    QRect maskInk;     // where maskImage is not clear
    double maskScale = 1;  // its pixels a point
    std::optional<QColor> color;
    int builds = 0;
    QImage tinted;  // the fill shown through the inked part of build tintedBuild's mask, in tintedColor
    int tintedBuild = -1;
    QColor tintedColor;
};

}  // namespace qor
