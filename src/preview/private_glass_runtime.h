#pragma once

#include "preview/preview_screens.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace qor {

/// A value set on a glass object by key: flag, number, text, rectangle, colour or matrix
/// (both as lists of numbers).
using GlassValue = std::variant<bool, double, std::string, PreviewRect, std::vector<double>>;

/// One optional effect class of the window system's compositor, looked up by name: what it
/// derives from ("CALayer" or "NSObject"), the properties it can set, and for a filter class
/// the input keys of each filter type it makes.
/// Queue: a plain value.
struct GlassClass {
    std::string name;
    std::string kindOf;                 // "CALayer" or "NSObject"
    std::set<std::string> properties;   // keys whose setter it responds to
    bool makesFilters = false;          // responds to the class selector "filterWithType:"
    std::map<std::string, std::vector<std::string>> filterInputKeys;  // filter type → input keys
};

/// The effect classes and protocols present in this process. On this host the compositor has
/// none of them, so the shared registry starts empty and every glass capsule falls back.
/// Queue: any (guarded by lock).
class GlassClassRegistry final {
public:
    void add(GlassClass glassClass);
    void addProtocol(std::string name);
    std::optional<GlassClass> find(const std::string& name) const;
    bool hasProtocol(const std::string& name) const;

    /// The process's registry (empty here).
    static GlassClassRegistry& shared();
    /// A registry that holds every piece of the glass capsule, for tests of its layer tree.
    static std::unique_ptr<GlassClassRegistry> complete();

private:
    mutable std::mutex lock;
    std::map<std::string, GlassClass> classes;
    std::set<std::string> protocols;
};

/// One object made from an effect class (a filter, an effect), recording what was set on it.
/// Queue: main.
struct GlassObject {
    GlassClass glassClass;
    std::string filterType;             // filters only
    std::set<std::string> inputKeys;    // filters only
    std::map<std::string, GlassValue> values;

    /// Whether the class responds to the setter of `key` ("set" + Key + ":").
    bool respondsToSetter(const std::string& key) const;
};

/// One layer of the capsule's tree, with the geometry and every property set on it.
/// Queue: main.
struct GlassLayer : GlassObject {
    std::string name;
    PreviewPoint anchorPoint{0.5, 0.5};
    PreviewRect bounds;
    PreviewPoint position;
    double cornerRadius = 0;
    bool allowsGroupOpacity = true;
    std::string delegateClass;  // a class object set as delegate ("" none)
    bool hasTrackerDelegate = false;
    std::shared_ptr<GlassObject> effect;
    std::vector<std::shared_ptr<GlassObject>> filters;
    std::vector<std::shared_ptr<GlassLayer>> sublayers;
};

/// The tunable glass values; read when a capsule is created.
/// Queue: main.
struct PreviewBackdropTokens {
    struct BlurStep {
        double distance = 0;
        double opacity = 0;
    };
    static double innerRefractionAmount;   // -70
    static double innerRefractionHeight;   // 7
    static double outerRefractionHeight;   // 7
    static double blurRadius;              // 1.5
    static std::vector<BlurStep> blurRamp; // (-25, 0), (-1, 0), (0, 0.3), (0, 1), (10, 1)
    static double faceFillAlpha;           // 0.02
    static double highlightAmount;         // 0.5
    static std::vector<double> highlightAngles;  // π/4, -3π/4
    static std::optional<double> plateAlphaOverride;
    static double gradientOvalization;     // 0
    static bool highlightUsesVibrantMatrix;  // false
    /// Puts every token back to its default (tests, harness runs).
    static void reset();
};

/// Lookup, capability test and construction of the compositor's private glass classes.
/// Every access is guarded: a missing class, selector or key is skipped or fails the piece.
/// Queue: main.
namespace PrivateGlassRuntime {
/// The missing pieces of the capsule, in test order.
std::vector<std::string> missingPieces(const GlassClassRegistry& registry = GlassClassRegistry::shared());
/// Computed once per process from the shared registry.
bool isSupported();
/// The missing pieces joined by "," (no blank); "-" when nothing is missing.
std::string unsupportedReason(const GlassClassRegistry& registry = GlassClassRegistry::shared());
std::shared_ptr<GlassObject> makeFilter(const std::string& type, const GlassClassRegistry& registry);
void setIfPresent(GlassObject& object, const std::string& key, const std::optional<GlassValue>& value);
std::shared_ptr<GlassLayer> makeBackdropLayer(const GlassClassRegistry& registry);
std::shared_ptr<GlassLayer> makeShapeHolder(const PreviewRect& bounds, const PreviewRect& shape, double cornerRadius,
                                            const GlassClassRegistry& registry);
std::shared_ptr<GlassLayer> makeRefractionSDF(const PreviewRect& bounds, std::shared_ptr<GlassLayer> holder,
                                              const GlassClassRegistry& registry);
std::shared_ptr<GlassLayer> makeHighlightSDF(const PreviewRect& bounds, const PreviewRect& shape, double cornerRadius,
                                             const std::string& name, double angle,
                                             const GlassClassRegistry& registry);
std::shared_ptr<GlassObject> vibrantMatrixFilter(const GlassClassRegistry& registry);
void moveShape(GlassLayer& holder, const PreviewRect& bounds, const PreviewRect& shape, double cornerRadius);
}  // namespace PrivateGlassRuntime

/// The text tone over the glass: dark or light text and the plate alpha behind it.
namespace PreviewGlassTone {
struct State {
    bool darkText = false;
    double plateAlpha = 0.25;
    bool operator==(const State&) const = default;
};
/// The tone for a luminance with hysteresis (dark text stays until 0.52, light until 0.62)
/// and a smoothstep plate on mid-tones, never above 0.75.
State state(std::optional<double> luma, std::optional<bool> previousDarkText, double userAlpha);
}  // namespace PreviewGlassTone

/// The luminance callback of the backdrop layer: clamps each report to 0 … 1 and delivers it
/// on the main queue (directly when already there).
/// Queue: main, except `backdropLayerDidChangeLuma` (any thread).
class PreviewLumaTracker final : public std::enable_shared_from_this<PreviewLumaTracker> {
public:
    std::function<void(double)> onLuma;
    std::optional<double> lastLuma;

    static bool isSupported(const GlassLayer& layer, const GlassClassRegistry& registry);
    void attach(GlassLayer& layer, const std::optional<PreviewRect>& subrect, double rate,
                const GlassClassRegistry& registry);
    void setSubrect(const PreviewRect& rect, GlassLayer& layer);
    void backdropLayerDidChangeLuma(double luma);

private:
    void deliver(double luma);
};

/// The glass capsule's layer tree without a view: built from the private classes (or not at
/// all), laid out for a size, with its plate. The view that draws it lives in the UI layer.
/// Queue: main.
class PreviewBackdropCapsuleModel final {
public:
    /// nullptr when the registry lacks a piece.
    static std::unique_ptr<PreviewBackdropCapsuleModel> create(PreviewSize size,
                                                               const GlassClassRegistry& registry);

    void relayout(PreviewSize size);
    void setCornerRadius(double radius);
    double cornerRadius() const { return radius; }
    /// Clamped to 0 … 1; the same value changes nothing.
    void setPlateAlpha(double alpha);
    void setTone(const PreviewGlassTone::State& state);

    double plateAlpha() const { return userPlateAlpha; }
    std::optional<double> tonePlateAlpha() const { return toneAlpha; }
    /// The alpha the plate is drawn with (hidden at 0 or less) and whether its colour is white.
    double effectivePlateAlpha() const;
    bool plateHidden() const { return effectivePlateAlpha() <= 0; }
    bool plateIsWhite() const { return plateWhite; }

    GlassLayer& backdrop() { return *backdropLayer; }
    GlassLayer& refraction() { return *refractionSDF; }
    GlassLayer& shapeHolder() { return *holder; }
    GlassObject& glassFilter() { return *filter; }
    const std::vector<std::shared_ptr<GlassLayer>>& highlightLayers() const { return highlights; }
    PreviewLumaTracker& lumaTracker() { return *tracker; }
    std::shared_ptr<PreviewLumaTracker> sharedLumaTracker() { return tracker; }

private:
    PreviewBackdropCapsuleModel() = default;
    void applyFilter();

    std::shared_ptr<GlassLayer> backdropLayer;
    std::shared_ptr<GlassLayer> refractionSDF;
    std::shared_ptr<GlassLayer> holder;
    std::vector<std::shared_ptr<GlassLayer>> highlights;
    std::shared_ptr<PreviewLumaTracker> tracker;
    std::shared_ptr<GlassObject> filter;
    PreviewSize size;
    double radius = 10;
    double userPlateAlpha = 0;
    std::optional<double> toneAlpha;
    bool plateWhite = false;
};

}  // namespace qor
