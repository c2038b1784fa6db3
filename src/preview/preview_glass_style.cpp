/*
 * Maps the capsule's styles and ring modes to and from their names, gives each style its margin
 * and shadow, and reads style and tint from the environment. Unusable settings fall back to a
 * default and are not reported.
 */
#include "preview/preview_glass_style.h"

#include "preview/preview_overlay_layout.h"
#include "preview/raw_value_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace qor {

namespace {

// Read in both directions, by name and by value. A new style needs a row here and a case in
// `panelInset`. The array size must grow with the rows; if it were larger than their number, the
// spare entries would be an empty name paired with `thin`.
constexpr std::array<std::pair<std::string_view, PreviewGlassStyle>, 6> kStyles = {{
    {"thin", PreviewGlassStyle::thin},
    {"thinLens", PreviewGlassStyle::thinLens},
    {"clear", PreviewGlassStyle::clear},
    {"regular", PreviewGlassStyle::regular},
    {"ring", PreviewGlassStyle::ring},
    {"backdrop", PreviewGlassStyle::backdrop},
}};

constexpr std::array<std::pair<std::string_view, PreviewRingMaskMode>, 3> kModes = {{
    {"glass", PreviewRingMaskMode::glass},
    {"container", PreviewRingMaskMode::container},
    {"strips", PreviewRingMaskMode::strips},
}};

}  // namespace

// Plain mutable statics without a lock, so reads and writes belong on the main queue.
double PreviewStyleTuning::ringWidth = 10;
PreviewRingMaskMode PreviewStyleTuning::ringMaskMode = PreviewRingMaskMode::container;
bool PreviewStyleTuning::ringUsesRegularGlass = false;

std::optional<PreviewGlassStyle> PreviewGlassStyles::fromRaw(std::string_view raw) {
    return RawValueTable::find(kStyles, raw);
}

std::string_view PreviewGlassStyles::rawValue(PreviewGlassStyle style) { return RawValueTable::name(kStyles, style); }

double PreviewGlassStyles::panelInset(PreviewGlassStyle style) {
    switch (style) {
        case PreviewGlassStyle::thin:
        case PreviewGlassStyle::thinLens:
        case PreviewGlassStyle::ring: return 20;
        case PreviewGlassStyle::clear:
        case PreviewGlassStyle::regular: return 0;
        case PreviewGlassStyle::backdrop: return 24;
    }
    // Reached only by a value outside the enumeration.
    return 24;
}

bool PreviewGlassStyles::hasWindowShadow(PreviewGlassStyle style) {
    return style == PreviewGlassStyle::clear || style == PreviewGlassStyle::regular;
}

// Reads the environment on each call, unlike `tintAlpha`, which keeps its first answer.
PreviewGlassStyle PreviewGlassStyles::fromEnvironment() {
    const std::optional<std::string> raw = PreviewEnvironment::value("VELMORA_GLASS_STYLE");
    if (!raw) return PreviewGlassStyle::backdrop;
    return fromRaw(*raw).value_or(PreviewGlassStyle::backdrop);
}

std::optional<PreviewRingMaskMode> PreviewRingMaskModes::fromRaw(std::string_view raw) {
    return RawValueTable::find(kModes, raw);
}

std::string_view PreviewRingMaskModes::rawValue(PreviewRingMaskMode mode) { return RawValueTable::name(kModes, mode); }

double PreviewStyleTuning::tintAlphaFrom(const std::optional<std::string>& raw) {
    if (!raw) return 0.1;
    const std::optional<double> value = PreviewOverlayLayout::parseNumber(*raw);
    // `parseNumber` accepts "inf" and "nan", and clamping would let NaN through, so both give the
    // default here. "0.35" stays 0.35, while "3" becomes 1 and "-1" becomes 0.
    if (!value || !std::isfinite(*value)) return 0.1;
    return std::clamp(*value, 0.0, 1.0);
}

double PreviewStyleTuning::tintAlpha() {
    static const double alpha = tintAlphaFrom(PreviewEnvironment::value("VELMORA_GLASS_TINT"));
    return alpha;
}

}  // namespace qor
