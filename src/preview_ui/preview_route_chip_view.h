#pragma once

#include "preview/preview_route_chip.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QWidget>

#include <optional>
#include <string>

namespace qor {

/// Sizing and text of the route chip.
/// Queue: main.
namespace PreviewRouteChipLayout {
/// Semibold; 13 → 11, 15 → 13, 18 → 15, 22 → 18, else round(size × 0.85).
QFont nameFont(double bodyPoints);
/// Rounded up.
double textWidth(const std::string& text, const QFont& font);
/// The name cut character by character (trimmed, then "…") until it fits `maxWidth`.
std::string truncatedName(const std::string& name, const QFont& font, double maxWidth);
/// The terminal symbol drawn at `bodyPoints` × 0.8 in `color`.
std::optional<QImage> symbolImage(double bodyPoints, const QColor& color);
struct ChipSize {
    QSizeF size;
    std::string shownName;
};
ChipSize chipSize(const std::string& name, const QFont& bodyFont);
}  // namespace PreviewRouteChipLayout

/// The pill with the terminal symbol and the target's name.
/// Queue: main.
class PreviewRouteChipView final : public QWidget {
public:
    explicit PreviewRouteChipView(QWidget* parent = nullptr);

    void setChip(const PreviewRouteChip& chip);
    void setShownName(const std::string& name);
    void setColor(const QColor& color);
    void setBodyPoints(double points);
    void setOutlineColor(const std::optional<QColor>& color);
    void setDarkText(bool dark);

    const PreviewRouteChip& chip() const { return value; }
    double chipAlpha() const { return alpha; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct SymbolCache {
        std::optional<QImage> image;
        double points = 0;
        QColor color;
    };
    const QImage* cachedSymbol(SymbolCache& cache, const QColor& symbolColor) const;

    PreviewRouteChip value{"", PreviewRouteState::cancelled, 0};
    std::string shownName;
    QColor color = Qt::white;
    double bodyPoints = 15;
    std::optional<QColor> outlineColor;
    bool darkText = false;
    double alpha = 1;
    mutable SymbolCache symbolCache;
    mutable SymbolCache outlineSymbolCache;
};

}  // namespace qor
