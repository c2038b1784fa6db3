#pragma once

#include "preview/preview_route_chip.h"
#include "preview_ui/cached_picture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QPainter;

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
/// The chip's size and shown name for a target name next to a body font (the last answer kept).
ChipSize chipSize(const std::string& name, const QFont& bodyFont);
/// The same, measured anew.
ChipSize measureChip(const std::string& name, const QFont& bodyFont);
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
    void drawChip(QPainter& painter) const;

    PreviewRouteChip value{"", PreviewRouteState::cancelled, 0};
    std::string shownName;
    QColor color = Qt::white;
    double bodyPoints = 15;
    std::optional<QColor> outlineColor;
    bool darkText = false;
    double alpha = 1;
    mutable SymbolCache symbolCache;
    mutable SymbolCache outlineSymbolCache;
    CachedPicture picture;  // drawn once per look (its key), copied on every paint
};

}  // namespace qor
