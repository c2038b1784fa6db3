#pragma once

#include <optional>

class QRect;
class QScreen;

namespace qor {

class GlassClassRegistry;

/// The glass capsule's pieces as this host provides them: the compositor here has no glass
/// classes, so Qt draws the capsule's face, plate and rim itself (`PreviewBackdropCapsule`),
/// and the luminance behind it is read from the screen's pixels.
/// Queue: main.
namespace QtGlass {
/// Every piece of the glass capsule, as drawn by Qt; the application's overlay is built on it.
const GlassClassRegistry& registry();
/// The mean luminance (0 … 1, Rec. 709 weights) of what the screen shows in a band
/// `bandWidth` pixels wide around `area` (Qt's global coordinates), where the capsule's own
/// pixels are not; absent when nothing of the band lies on the screen or it cannot be read.
std::optional<double> lumaAround(QScreen* screen, const QRect& area, int bandWidth = 6);
}  // namespace QtGlass

}  // namespace qor
