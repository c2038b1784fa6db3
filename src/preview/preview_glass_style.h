#pragma once

#include <optional>
#include <string_view>

namespace qor {

/// The six looks of the capsule. Raw values equal the names.
enum class PreviewGlassStyle { thin, thinLens, clear, regular, ring, backdrop };
/// How the ring capsule cuts its centre out. Raw values equal the names.
enum class PreviewRingMaskMode { glass, container, strips };

namespace PreviewGlassStyles {
std::optional<PreviewGlassStyle> fromRaw(std::string_view raw);
std::string_view rawValue(PreviewGlassStyle style);
/// Points between the panel edge and the capsule: 20, 20, 0, 0, 20, 24.
double panelInset(PreviewGlassStyle style);
/// Only the system-glass styles cast a window shadow.
bool hasWindowShadow(PreviewGlassStyle style);
/// `VELMORA_GLASS_STYLE` when it names a style, else `backdrop`.
PreviewGlassStyle fromEnvironment();
}  // namespace PreviewGlassStyles

namespace PreviewRingMaskModes {
std::optional<PreviewRingMaskMode> fromRaw(std::string_view raw);
std::string_view rawValue(PreviewRingMaskMode mode);
}  // namespace PreviewRingMaskModes

/// The capsule styles' tuning statics, settable by the overlay harness.
/// Queue: main.
struct PreviewStyleTuning {
    static double ringWidth;                    // 10
    static PreviewRingMaskMode ringMaskMode;    // container
    static bool ringUsesRegularGlass;           // false
    /// `VELMORA_GLASS_TINT` clamped to 0 … 1; 0.1 when absent or not a number (read once).
    static double tintAlpha();
    /// The same rule on a given value (tests).
    static double tintAlphaFrom(const std::optional<std::string>& raw);
};

}  // namespace qor
