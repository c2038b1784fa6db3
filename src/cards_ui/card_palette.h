#pragma once

#include "cards/card_fx.h"

#include <QColor>

namespace qor {

/// The Qt colours of the reply field, its chips and the drop hint, for the light or the dark
/// appearance of their card.
/// Queue: any (pure functions).
namespace CardPalette {

inline CardFX::Appearance appearance(bool dark) { return dark ? CardFX::Appearance::dark : CardFX::Appearance::light; }
inline QColor qcolor(const CardFX::Colour& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }
inline QColor accent(bool dark) { return qcolor(CardFX::accent(appearance(dark))); }
inline QColor neutralChip(bool dark) { return qcolor(CardFX::neutralChip(appearance(dark))); }
/// The settings window's line colour: borders and dividers.
inline QColor line(bool dark) { return dark ? QColor(0x3D, 0x3D, 0x44) : QColor(0xD9, 0xD9, 0xDE); }
/// The settings window's card colour.
inline QColor cardBackground(bool dark) { return dark ? QColor(0x2E, 0x2E, 0x33) : QColor(0xFF, 0xFF, 0xFF); }
inline QColor label(bool dark) { return dark ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1D, 0x1D, 0x1F); }
inline QColor secondaryLabel(bool dark) { return dark ? QColor(0x9A, 0x9A, 0xA2) : QColor(0x6E, 0x6E, 0x73); }

}  // namespace CardPalette

}  // namespace qor
