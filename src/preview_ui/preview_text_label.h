#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

namespace qor {

/// The capsule's two-line, centred, non-selectable text, laid out like the measurements
/// (`PreviewTextLayout`), with the chip's invisible room after the last word when set.
/// Queue: main.
class PreviewTextLabel final : public QWidget {
public:
    explicit PreviewTextLabel(QWidget* parent = nullptr);

    void setText(const std::string& text, double trailing);
    const std::string& text() const { return shown; }
    double trailing() const { return room; }
    void setLabelFont(const QFont& font);
    const QFont& labelFont() const { return labelFontValue; }
    void setTextColor(const QColor& color);
    const QColor& textColor() const { return colorValue; }
    /// A soft shadow around the glyphs (none when absent), drawn from an image made once per
    /// text, font, size and shadow.
    void setShadow(const std::optional<QColor>& color, double blurRadius);
    std::optional<QColor> shadowColor() const { return shadow; }
    /// Lines wrap at this width, centred in the label (0: the label's own width), so the label
    /// breaks its lines where the capsule's measurements did.
    void setWrapWidth(double width);
    double wrapWidth() const { return wrap; }
    /// The height the text needs in `width` (or the wrap width when set), rounded up.
    double cellHeight(double width) const;
    /// The text drawn in its colour over a transparent label-sized image at `scale` pixels per
    /// point, without the shadow; kept until the text, font, colour, size or scale change.
    const QImage& textImage(double scale) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shadowKey(double lineWidth) const;
    void buildShadow(double lineWidth);

    std::string shown;
    double room = 0;
    QFont labelFontValue;
    QColor colorValue = Qt::black;
    std::optional<QColor> shadow;
    double shadowBlur = 0;
    double wrap = 0;
    QImage shadowImage;  // the halo of the text shown, at shadowOffset
    QPoint shadowOffset;
    QString shadowImageKey;
    mutable QImage textImageValue;
    mutable QString textImageKey;
};

}  // namespace qor
