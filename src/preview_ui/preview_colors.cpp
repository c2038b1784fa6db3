/*
 * Resolves whether a widget counts as dark and supplies the matching colours, computed afresh on
 * each call.
 */
#include "preview_ui/preview_colors.h"

#include "preview/preview_glass_style.h"

#include <QVariant>
#include <QWidget>

namespace qor {

// The nearest valid property wins, and a value other than "darkAqua" means light without
// consulting the palette. Otherwise the widget's own window colour decides: lightness 127 is dark,
// 128 is light. A null widget is light.
bool PreviewColors::isDark(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant forced = at->property("qorAppearance");
        if (forced.isValid()) return forced.toString() == "darkAqua";
    }
    return widget && widget->palette().color(QPalette::Window).lightness() < 128;
}

QColor PreviewColors::textColor(bool dark) {
    return dark ? QColor::fromRgbF(1, 1, 1, 0.85f) : QColor::fromRgbF(0, 0, 0, 0.85f);
}

QColor PreviewColors::tintColor(bool dark) {
    QColor accent = dark ? QColor(0x9B, 0x82, 0xFF) : QColor(0x7C, 0x5C, 0xFF);
    accent.setAlphaF(static_cast<float>(PreviewStyleTuning::tintAlpha()));
    return accent;
}

QColor PreviewColors::thinPlateColor(bool dark) {
    return dark ? QColor::fromRgbF(0, 0, 0, 0.22f) : QColor::fromRgbF(1, 1, 1, 0.10f);
}

QColor PreviewColors::thinHighlightColor(bool dark) {
    return QColor::fromRgbF(1, 1, 1, dark ? 0.28f : 0.45f);
}

QColor PreviewColors::nearBlack() { return QColor::fromRgbF(0.06f, 0.06f, 0.06f, 1); }

}  // namespace qor
