#pragma once

#include <QColor>

class QWidget;

namespace qor {

/// The overlay's light and dark colour pairs, resolved for an appearance. A widget is dark
/// when it or an ancestor carries the forced appearance "darkAqua" (property "qorAppearance"),
/// or, without a forced one, when its palette's window colour is dark.
/// Queue: main.
namespace PreviewColors {
bool isDark(const QWidget* widget);
/// White in dark, black in light, both at alpha 0.85.
QColor textColor(bool dark);
/// The settings accent (0x7C5CFF light, 0x9B82FF dark) at the tint alpha.
QColor tintColor(bool dark);
/// White 0.10 in light, black 0.22 in dark.
QColor thinPlateColor(bool dark);
/// White 0.45 in light, 0.28 in dark.
QColor thinHighlightColor(bool dark);
/// White 0.06 (near black) at full alpha.
QColor nearBlack();
}  // namespace PreviewColors

}  // namespace qor
