/*
 * Builds the capsule's glass as a tree of layer, effect and filter objects, and derives the text
 * tone from the brightness behind it. Every class is looked up by name in a registry, and a
 * property or filter key that the class does not list is skipped, so a partly equipped registry
 * still gives a capsule as long as missingPieces finds nothing. The model's create assembles the
 * tree once; relayout then moves the same objects for a new size or corner radius. Brightness
 * takes a separate path: the tracker brings it to the main queue and hands it to onLuma,
 * PreviewGlassTone::state turns a brightness into text colour and plate alpha, and setTone stores
 * such a result in the model.
 */
#include "preview/private_glass_runtime.h"

#include "platform/dispatch/dispatch_queue.h"
#include "settings/qor_logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

// Room around the capsule on each side, inside the layers. A capsule of 200 × 40 gets layers of
// 248 × 88 with its shape at (24, 24).
constexpr double kMargin = 24;

// An absent class counts as a mismatch, so the result of a registry lookup can be passed in
// unchecked.
bool isKindOf(const std::optional<GlassClass>& glassClass, const char* base) {
    return glassClass && glassClass->kindOf == base;
}

double round3(double value) { return std::round(value * 1000.0) / 1000.0; }

std::shared_ptr<GlassLayer> makeLayer(const GlassClass& glassClass) {
    auto layer = std::make_shared<GlassLayer>();
    layer->glassClass = glassClass;
    return layer;
}

/// A plain layer of the compositor (always there).
GlassClass plainLayerClass() { return {"CALayer", "CALayer", {}, false, {}}; }

void place(GlassLayer& layer, const PreviewRect& bounds, PreviewPoint position) {
    // With the anchor in the corner, `position` means the layer's origin and not its centre. Just
    // the size of `bounds` is used; its origin has to come in through `position`.
    layer.anchorPoint = {0, 0};
    layer.bounds = {0, 0, bounds.width, bounds.height};
    layer.position = position;
}

}  // namespace

// MARK: registry

void GlassClassRegistry::add(GlassClass glassClass) {
    std::lock_guard guard(lock);
    // An entry of the same name is replaced. The key is taken from the name before the assignment
    // moves the class away.
    classes[glassClass.name] = std::move(glassClass);
}

void GlassClassRegistry::addProtocol(std::string name) {
    std::lock_guard guard(lock);
    protocols.insert(std::move(name));
}

std::optional<GlassClass> GlassClassRegistry::find(const std::string& name) const {
    std::lock_guard guard(lock);
    const auto found = classes.find(name);
    if (found == classes.end()) return std::nullopt;
    // The caller gets a copy, which stays valid after the lock is released even if the entry is
    // replaced.
    return found->second;
}

bool GlassClassRegistry::hasProtocol(const std::string& name) const {
    std::lock_guard guard(lock);
    return protocols.count(name) > 0;
}

GlassClassRegistry& GlassClassRegistry::shared() {
    // Never destroyed on purpose: capsules may be built until the process exits.
    static GlassClassRegistry* const registry = new GlassClassRegistry();
    return *registry;
}

// Makes a registry that holds each class and protocol looked up in this code, so missingPieces
// finds nothing missing in it. The property lists matter as much as the names: a property left out
// here is silently skipped when a layer is built.
std::unique_ptr<GlassClassRegistry> GlassClassRegistry::complete() {
    auto made = std::make_unique<GlassClassRegistry>();
    GlassClassRegistry& registry = *made;
    registry.add({"CABackdropLayer", "CALayer",
                  {"windowServerAware", "tracksLuma", "allowsFilteredLuma", "scale", "lumaUpdateRate", "lumaSubrect"},
                  false, {}});
    registry.add({"CASDFLayer", "CALayer", {"smoothness", "effect"}, false, {}});
    registry.add({"CASDFElementLayer", "CALayer", {"gradientOvalization", "mode", "operation", "delegate"}, false, {}});
    registry.add({"CASDFOutputEffect", "NSObject", {"minimum", "maximum"}, false, {}});
    registry.add({"CASDFGlassHighlightEffect", "NSObject", {"amount", "angle", "color", "curvature", "height", "spread"},
                  false, {}});
    registry.add({"CASDFLayerDelegate", "NSObject", {}, false, {}});
    registry.add({"CAFilter", "NSObject", {}, true,
                  {{"glassBackground",
                    {"inputSourceSublayerName", "inputInnerRefractionAmount", "inputInnerRefractionHeight",
                     "inputOuterRefractionAmount", "inputOuterRefractionHeight", "inputRefractionDistance0",
                     "inputRefractionDistance1", "inputRefractionOpacity", "inputBlurRadius", "inputBlurDistance0",
                     "inputBlurOpacity0", "inputBlurDistance1", "inputBlurOpacity1", "inputBlurDistance2",
                     "inputBlurOpacity2", "inputBlurDistance3", "inputBlurOpacity3", "inputBlurDistance4",
                     "inputBlurOpacity4", "inputFaceOpacity", "inputFaceColorMatrixWhite",
                     "inputFaceColorMatrixBlack", "inputFaceColorMatrixSaturation", "inputFaceColorMatrixFillColor",
                     "inputSDRHoldingToneEnabled", "inputMaxHeadroom", "inputSDRGradientDistance0",
                     "inputSDRGradientDistance1", "inputSDRShadowOpacity"}},
                   {"vibrantColorMatrix", {"inputColorMatrix"}}}});
    registry.addProtocol("CABackdropLayerDelegate");
    return made;
}

// Gate for setIfPresent: a property exists only if the class lists it, whatever `values` already
// holds.
bool GlassObject::respondsToSetter(const std::string& key) const { return glassClass.properties.count(key) > 0; }

// MARK: tokens

double PreviewBackdropTokens::innerRefractionAmount = -70;
double PreviewBackdropTokens::innerRefractionHeight = 7;
double PreviewBackdropTokens::outerRefractionHeight = 7;
double PreviewBackdropTokens::blurRadius = 1.5;
// The index of a step becomes the digit in the filter's key names, so the order counts and the
// five steps fill digits 0 to 4. Two steps share distance 0, which takes the opacity there from
// 0.3 to 1.
std::vector<PreviewBackdropTokens::BlurStep> PreviewBackdropTokens::blurRamp = {
    {-25, 0}, {-1, 0}, {0, 0.3}, {0, 1}, {10, 1}};
double PreviewBackdropTokens::faceFillAlpha = 0.02;
double PreviewBackdropTokens::highlightAmount = 0.5;
// The two angles, 45 and -135 degrees, lie half a turn apart, so the highlights face each other.
std::vector<double> PreviewBackdropTokens::highlightAngles = {std::numbers::pi / 4, -3 * std::numbers::pi / 4};
std::optional<double> PreviewBackdropTokens::plateAlphaOverride;
double PreviewBackdropTokens::gradientOvalization = 0;
bool PreviewBackdropTokens::highlightUsesVibrantMatrix = false;

// Repeats the initial values above; a default changed in one place must be changed in the other
// too. Layers and filters that already exist keep their values, because the tokens are read while
// building and in applyFilter.
void PreviewBackdropTokens::reset() {
    innerRefractionAmount = -70;
    innerRefractionHeight = 7;
    outerRefractionHeight = 7;
    blurRadius = 1.5;
    blurRamp = {{-25, 0}, {-1, 0}, {0, 0.3}, {0, 1}, {10, 1}};
    faceFillAlpha = 0.02;
    highlightAmount = 0.5;
    highlightAngles = {std::numbers::pi / 4, -3 * std::numbers::pi / 4};
    plateAlphaOverride.reset();
    gradientOvalization = 0;
    highlightUsesVibrantMatrix = false;
}

// MARK: runtime

std::shared_ptr<GlassObject> PrivateGlassRuntime::makeFilter(const std::string& type,
                                                             const GlassClassRegistry& registry) {
    // Gives null when the filter class is absent, is of another kind or makes no filters, and also
    // when the type is unknown or has no input keys. A filter returned from here therefore has at
    // least one key.
    const std::optional<GlassClass> filterClass = registry.find("CAFilter");
    if (!isKindOf(filterClass, "NSObject") || !filterClass->makesFilters) return nullptr;
    const auto keys = filterClass->filterInputKeys.find(type);
    if (keys == filterClass->filterInputKeys.end() || keys->second.empty()) return nullptr;
    auto filter = std::make_shared<GlassObject>();
    filter->glassClass = *filterClass;
    filter->filterType = type;
    filter->inputKeys.insert(keys->second.begin(), keys->second.end());
    return filter;
}

// Names the pieces a capsule cannot do without. The highlight effect, the shape delegate and the
// luma protocol are not among them, since the builders simply leave those parts out when they are
// absent.
std::vector<std::string> PrivateGlassRuntime::missingPieces(const GlassClassRegistry& registry) {
    std::vector<std::string> missing;
    if (!isKindOf(registry.find("CABackdropLayer"), "CALayer")) missing.push_back("CABackdropLayer");
    if (!isKindOf(registry.find("CASDFLayer"), "CALayer")) missing.push_back("CASDFLayer");
    if (!isKindOf(registry.find("CASDFElementLayer"), "CALayer")) missing.push_back("CASDFElementLayer");
    if (!isKindOf(registry.find("CASDFOutputEffect"), "NSObject")) missing.push_back("CASDFOutputEffect");
    const std::shared_ptr<GlassObject> filter = makeFilter("glassBackground", registry);
    if (!filter) {
        missing.push_back("CAFilter(glassBackground)");
        // The two key checks below need a filter, so the list ends here without one.
        return missing;
    }
    // Of the filter's inputs just these two are required; applyFilter skips any other that is
    // unknown.
    if (!filter->inputKeys.count("inputSourceSublayerName")) missing.push_back("inputSourceSublayerName");
    if (!filter->inputKeys.count("inputInnerRefractionAmount")) missing.push_back("inputInnerRefractionAmount");
    return missing;
}

bool PrivateGlassRuntime::isSupported() {
    // The answer is worked out on the first call and kept until the process ends. The shared
    // registry must be filled before that, as classes added later do not change the result.
    static const bool supported = missingPieces(GlassClassRegistry::shared()).empty();
    return supported;
}

std::string PrivateGlassRuntime::unsupportedReason(const GlassClassRegistry& registry) {
    const std::vector<std::string> missing = missingPieces(registry);
    // A dash stands for nothing missing, so the text is never empty. Otherwise the names follow
    // the order of the checks, as in "CASDFLayer,CAFilter(glassBackground)".
    if (missing.empty()) return "-";
    std::string reason;
    for (const std::string& piece : missing) {
        if (!reason.empty()) reason += ",";
        reason += piece;
    }
    return reason;
}

void PrivateGlassRuntime::setIfPresent(GlassObject& object, const std::string& key,
                                       const std::optional<GlassValue>& value) {
    if (!object.respondsToSetter(key)) return;
    // An absent value removes the entry, which is different from storing a zero or false.
    if (!value) {
        object.values.erase(key);
        return;
    }
    object.values[key] = *value;
}

std::shared_ptr<GlassLayer> PrivateGlassRuntime::makeBackdropLayer(const GlassClassRegistry& registry) {
    const std::optional<GlassClass> backdropClass = registry.find("CABackdropLayer");
    if (!isKindOf(backdropClass, "CALayer")) return nullptr;
    auto layer = makeLayer(*backdropClass);
    layer->name = "@0";
    layer->allowsGroupOpacity = false;
    // These are starting values: PreviewLumaTracker::attach later turns allowsFilteredLuma off
    // when tracking is supported, and otherwise it stays on.
    setIfPresent(*layer, "windowServerAware", true);
    setIfPresent(*layer, "tracksLuma", true);
    setIfPresent(*layer, "allowsFilteredLuma", true);
    setIfPresent(*layer, "scale", 1.0);
    return layer;
}

std::shared_ptr<GlassLayer> PrivateGlassRuntime::makeShapeHolder(const PreviewRect& bounds, const PreviewRect& shape,
                                                                 double cornerRadius,
                                                                 const GlassClassRegistry& registry) {
    // Returns a plain layer with exactly one element layer inside, which carries the capsule's
    // rounded shape. moveShape relies on that element being the first sublayer.
    const std::optional<GlassClass> elementClass = registry.find("CASDFElementLayer");
    if (!isKindOf(elementClass, "CALayer")) return nullptr;
    auto holder = makeLayer(plainLayerClass());
    place(*holder, bounds, {bounds.x, bounds.y});
    auto element = makeLayer(*elementClass);
    // The shape's origin is measured inside the holder, so it includes the margin.
    place(*element, shape, {shape.x, shape.y});
    element->cornerRadius = cornerRadius;
    setIfPresent(*element, "gradientOvalization", PreviewBackdropTokens::gradientOvalization);
    setIfPresent(*element, "mode", std::string("bounds"));
    setIfPresent(*element, "operation", std::string("union"));
    // The delegate needs both its class and the element's property; without either one the element
    // is still usable.
    if (registry.find("CASDFLayerDelegate") && element->respondsToSetter("delegate")) {
        element->delegateClass = "CASDFLayerDelegate";
    }
    holder->sublayers.push_back(element);
    return holder;
}

std::shared_ptr<GlassLayer> PrivateGlassRuntime::makeRefractionSDF(const PreviewRect& bounds,
                                                                   std::shared_ptr<GlassLayer> holder,
                                                                   const GlassClassRegistry& registry) {
    const std::optional<GlassClass> sdfClass = registry.find("CASDFLayer");
    const std::optional<GlassClass> outputClass = registry.find("CASDFOutputEffect");
    if (!isKindOf(sdfClass, "CALayer") || !isKindOf(outputClass, "NSObject")) return nullptr;
    auto layer = makeLayer(*sdfClass);
    place(*layer, bounds, {bounds.x, bounds.y});
    // applyFilter names this string as the filter's source sublayer, so the two must stay equal or
    // the filter would refer to a sublayer that is not there.
    layer->name = "@0";
    setIfPresent(*layer, "smoothness", 8.0);
    auto effect = std::make_shared<GlassObject>();
    effect->glassClass = *outputClass;
    setIfPresent(*effect, "minimum", -1000.0);
    setIfPresent(*effect, "maximum", 1.0);
    // Without an `effect` property the layer is still returned, just with no effect on it.
    if (layer->respondsToSetter("effect")) layer->effect = effect;
    // The holder goes in by shared pointer. The model keeps a pointer to the same object, which is
    // how relayout reaches the shape without searching the tree.
    layer->sublayers = {std::move(holder)};
    return layer;
}

std::shared_ptr<GlassObject> PrivateGlassRuntime::vibrantMatrixFilter(const GlassClassRegistry& registry) {
    auto filter = makeFilter("vibrantColorMatrix", registry);
    // Requiring the key as well means a returned filter always carries its matrix.
    if (!filter || !filter->inputKeys.count("inputColorMatrix")) return nullptr;
    // Read as a four by five colour matrix, each of the first three rows has weights that add up
    // to 1.45 and an offset of 0.05. Grey therefore stays grey: 0.5 in all channels becomes 0.775.
    // The last row leaves alpha as it is.
    filter->values["inputColorMatrix"] = std::vector<double>{
        2.6705, -1.1088, -0.1117, 0, 0.05,   //
        -0.3295, 1.8914, -0.1119, 0, 0.05,   //
        -0.3297, -1.1084, 2.8881, 0, 0.05,   //
        0, 0, 0, 1, 0};
    return filter;
}

std::shared_ptr<GlassLayer> PrivateGlassRuntime::makeHighlightSDF(const PreviewRect& bounds, const PreviewRect& shape,
                                                                  double cornerRadius, const std::string& name,
                                                                  double angle, const GlassClassRegistry& registry) {
    // Null means no highlight and is no failure of the capsule: create skips it. An amount of zero
    // or less switches the highlights off for capsules built from then on.
    if (PreviewBackdropTokens::highlightAmount <= 0) return nullptr;
    const std::optional<GlassClass> sdfClass = registry.find("CASDFLayer");
    const std::optional<GlassClass> highlightClass = registry.find("CASDFGlassHighlightEffect");
    if (!isKindOf(sdfClass, "CALayer") || !isKindOf(highlightClass, "NSObject")) return nullptr;
    // Each highlight gets a holder of its own instead of sharing the refraction's, so relayout has
    // to move every one of them.
    auto holder = makeShapeHolder(bounds, shape, cornerRadius, registry);
    if (!holder) return nullptr;
    auto layer = makeLayer(*sdfClass);
    place(*layer, bounds, {bounds.x, bounds.y});
    layer->name = name;
    setIfPresent(*layer, "smoothness", 8.0);
    auto effect = std::make_shared<GlassObject>();
    effect->glassClass = *highlightClass;
    setIfPresent(*effect, "amount", PreviewBackdropTokens::highlightAmount);
    setIfPresent(*effect, "angle", angle);
    setIfPresent(*effect, "color", std::vector<double>{1, 1, 1, 1});
    setIfPresent(*effect, "curvature", 1.7);
    setIfPresent(*effect, "height", 1.0);
    setIfPresent(*effect, "spread", 1.59);
    if (layer->respondsToSetter("effect")) layer->effect = effect;
    if (PreviewBackdropTokens::highlightUsesVibrantMatrix) {
        // If the matrix filter cannot be made, the highlight is drawn without it.
        if (auto matrix = vibrantMatrixFilter(registry)) layer->filters = {matrix};
    }
    layer->sublayers = {std::move(holder)};
    return layer;
}

void PrivateGlassRuntime::moveShape(GlassLayer& holder, const PreviewRect& bounds, const PreviewRect& shape,
                                    double cornerRadius) {
    // Works on an existing holder in place, so the layers that contain it need no rebuilding. An
    // empty holder is placed too, but has no shape to move.
    place(holder, bounds, {bounds.x, bounds.y});
    if (holder.sublayers.empty()) return;
    GlassLayer& element = *holder.sublayers.front();
    place(element, shape, {shape.x, shape.y});
    element.cornerRadius = cornerRadius;
}

// MARK: tone

PreviewGlassTone::State PreviewGlassTone::state(std::optional<double> luma, std::optional<bool> previousDarkText,
                                                double userAlpha) {
    // A negative user alpha counts as 0. The final cap of 0.75 applies to the user's part as well,
    // so 0.9 comes out as 0.75.
    const double base = std::max(userAlpha, 0.0);
    // Without a measurement the previous text colour stays, or light text at the start, and the
    // plate gets a fixed extra: a user alpha of 0.15 gives 0.4.
    if (!luma) return {previousDarkText.value_or(false), round3(std::min(base + 0.25, 0.75))};
    // The threshold leans towards the current colour so that the text does not flicker near the
    // middle. A brightness of 0.55 keeps dark text dark, being above 0.52, and keeps light text
    // light, being below 0.62.
    const double threshold = !previousDarkText ? 0.57 : (*previousDarkText ? 0.52 : 0.62);
    const bool darkText = *luma > threshold;
    // The need for a plate, greatest where the background is closest to the text. For dark text it
    // falls from 1 at a brightness of 0.66 to 0 at 0.92; for light text it rises from 0 at 0.18 to
    // 1 at 0.5. The clamp covers what lies outside those spans.
    double t = darkText ? (0.92 - *luma) / 0.26 : (*luma - 0.18) / 0.32;
    t = std::clamp(t, 0.0, 1.0);
    // The smoothstep curve eases both ends of the span and adds at most 0.35. Light text at a
    // brightness of 0.34 has t = 0.5 and an extra of 0.175, so a user alpha of 0.3 becomes 0.475.
    const double extra = round3(0.35 * t * t * (3 - 2 * t));
    return {darkText, round3(std::min(base + extra, 0.75))};
}

// MARK: luma tracker

bool PreviewLumaTracker::isSupported(const GlassLayer& layer, const GlassClassRegistry& registry) {
    return layer.respondsToSetter("tracksLuma") && registry.hasProtocol("CABackdropLayerDelegate");
}

void PreviewLumaTracker::attach(GlassLayer& layer, const std::optional<PreviewRect>& subrect, double rate,
                                const GlassClassRegistry& registry) {
    // On an unsupported layer nothing is changed, and hasTrackerDelegate is not set.
    if (!isSupported(layer, registry)) return;
    PrivateGlassRuntime::setIfPresent(layer, "tracksLuma", true);
    PrivateGlassRuntime::setIfPresent(layer, "allowsFilteredLuma", false);
    PrivateGlassRuntime::setIfPresent(layer, "lumaUpdateRate", rate);
    if (subrect) setSubrect(*subrect, layer);
    layer.hasTrackerDelegate = true;
}

void PreviewLumaTracker::setSubrect(const PreviewRect& rect, GlassLayer& layer) {
    // Checked here again because relayout calls this whether or not attach succeeded. The
    // rectangle is in the layer's own coordinates, with the margin included.
    if (!layer.respondsToSetter("lumaSubrect")) return;
    layer.values["lumaSubrect"] = rect;
}

void PreviewLumaTracker::backdropLayerDidChangeLuma(double luma) {
    // Keeps the reported value within 0 to 1: -0.2 becomes 0 and 1.3 becomes 1.
    const double clamped = luma <= 0 ? 0.0 : std::min(luma, 1.0);
    // On the main queue the value is delivered before this call returns; from elsewhere it arrives
    // later.
    if (platform::DispatchQueue::main().isCurrent()) {
        deliver(clamped);
        return;
    }
    // The weak pointer keeps a waiting block from prolonging the tracker's life; if the tracker is
    // gone by then, the value is dropped. This works only for a tracker owned by a shared pointer,
    // as create makes it.
    platform::DispatchQueue::main().async([weak = weak_from_this(), clamped] {
        if (auto self = weak.lock()) self->deliver(clamped);
    });
}

void PreviewLumaTracker::deliver(double luma) {
    // Stored before the callback runs, so a handler that reads lastLuma sees the new value.
    lastLuma = luma;
    if (std::getenv("VELMORA_HUD_TRACE")) QorLogger::shared().log(fmt::format("LUMA {:.3f}", luma));
    if (onLuma) onLuma(luma);
}

// MARK: capsule model

std::unique_ptr<PreviewBackdropCapsuleModel> PreviewBackdropCapsuleModel::create(PreviewSize size,
                                                                               const GlassClassRegistry& registry) {
    // Tested first, so an incomplete registry gives null before anything is built.
    if (!PrivateGlassRuntime::missingPieces(registry).empty()) return nullptr;
    const PreviewRect outer{0, 0, size.width + 2 * kMargin, size.height + 2 * kMargin};
    const PreviewRect shape{kMargin, kMargin, size.width, size.height};
    std::unique_ptr<PreviewBackdropCapsuleModel> model(new PreviewBackdropCapsuleModel());
    model->tracker = std::make_shared<PreviewLumaTracker>();
    model->backdropLayer = PrivateGlassRuntime::makeBackdropLayer(registry);
    model->filter = PrivateGlassRuntime::makeFilter("glassBackground", registry);
    model->holder = PrivateGlassRuntime::makeShapeHolder(outer, shape, 10, registry);
    // applyFilter and relayout use these pointers without a check, so no model may leave this
    // function with one of them null.
    if (!model->backdropLayer || !model->filter || !model->holder) return nullptr;
    model->refractionSDF = PrivateGlassRuntime::makeRefractionSDF(outer, model->holder, registry);
    if (!model->refractionSDF) return nullptr;
    // The refraction layer must sit directly under the backdrop, because the backdrop's filter
    // looks for its source among the sublayers.
    model->backdropLayer->sublayers = {model->refractionSDF};
    model->tracker->attach(*model->backdropLayer, shape, 10, registry);
    // The names "@1" and "@2" follow "@0" of the refraction layer. With fewer than two angles in
    // the tokens, the missing one counts as 0, and a third is ignored.
    for (std::size_t i = 0; i < 2; ++i) {
        const double angle = i < PreviewBackdropTokens::highlightAngles.size() ? PreviewBackdropTokens::highlightAngles[i] : 0;
        auto highlight = PrivateGlassRuntime::makeHighlightSDF(outer, shape, 10, "@" + std::to_string(i + 1), angle,
                                                               registry);
        // relayout takes the first sublayer of each highlight without a test, so one without a
        // holder is kept out here.
        if (highlight && !highlight->sublayers.empty()) model->highlights.push_back(highlight);
    }
    model->applyFilter();
    // Records the size and replaces the corner radius of 10 used while building with the model's
    // own. A size that is not positive is refused there, which leaves the frames as built.
    model->relayout(size);
    return model;
}

void PreviewBackdropCapsuleModel::applyFilter() {
    GlassObject& f = *filter;
    // Writes just the keys the filter knows. Going around this helper could store values under
    // keys the filter does not have.
    const auto set = [&f](const std::string& key, GlassValue value) {
        if (f.inputKeys.count(key)) f.values[key] = std::move(value);
    };
    // A radius of zero or less turns the blur off completely: the radius and all ramp opacities
    // are then written as 0, while the distances stay.
    const bool blurOn = PreviewBackdropTokens::blurRadius > 0;
    set("inputSourceSublayerName", std::string("@0"));
    set("inputInnerRefractionAmount", PreviewBackdropTokens::innerRefractionAmount);
    set("inputInnerRefractionHeight", PreviewBackdropTokens::innerRefractionHeight);
    set("inputOuterRefractionAmount", 10.0);
    set("inputOuterRefractionHeight", PreviewBackdropTokens::outerRefractionHeight);
    set("inputRefractionDistance0", -1.0);
    set("inputRefractionDistance1", -0.5);
    set("inputRefractionOpacity", 1.0);
    set("inputBlurRadius", blurOn ? PreviewBackdropTokens::blurRadius : 0.0);
    // A ramp longer than the filter's numbered keys does no harm, since the extra steps find no
    // key and are skipped.
    for (std::size_t i = 0; i < PreviewBackdropTokens::blurRamp.size(); ++i) {
        const auto& step = PreviewBackdropTokens::blurRamp[i];
        set("inputBlurDistance" + std::to_string(i), step.distance);
        set("inputBlurOpacity" + std::to_string(i), blurOn ? step.opacity : 0.0);
    }
    set("inputFaceOpacity", 1.0);
    set("inputFaceColorMatrixWhite", 1.0);
    set("inputFaceColorMatrixBlack", 0.0);
    set("inputFaceColorMatrixSaturation", 1.0);
    set("inputFaceColorMatrixFillColor", std::vector<double>{1, 1, 1, PreviewBackdropTokens::faceFillAlpha});
    // The filter described in GlassClassRegistry::complete has none of these keys, so there the
    // loop writes nothing. A filter that does have them gets zeros.
    for (const char* key : {"inputBleedAmount", "inputBleedHeight", "inputBleedBlurRadius", "inputBleedOpacity",
                            "inputShadowAmount", "inputShadowOpacity", "inputShadowHeight", "inputShadowBlurRadius",
                            "inputShadowRadius"}) {
        set(key, 0.0);
    }
    set("inputSDRHoldingToneEnabled", true);
    set("inputMaxHeadroom", 9999.0);
    set("inputSDRGradientDistance0", -1.0);
    set("inputSDRGradientDistance1", -0.5);
    set("inputSDRShadowOpacity", 0.12);
    // Layer and model share this one filter object; the assignment replaces any filters the layer
    // had before.
    backdropLayer->filters = {filter};
}

void PreviewBackdropCapsuleModel::relayout(PreviewSize newSize) {
    // Written as a negated comparison so that NaN is refused too. The last valid size and frames
    // then stay in place.
    if (!(newSize.width > 0) || !(newSize.height > 0)) return;
    size = newSize;
    const PreviewRect outer{0, 0, size.width + 2 * kMargin, size.height + 2 * kMargin};
    const PreviewRect shape{kMargin, kMargin, size.width, size.height};
    // The negative offset cancels the margin: for 200 × 40 the layer starts at (-24, -24) and the
    // shape inside it at (24, 24), so the shape lands on the capsule's origin.
    place(*backdropLayer, outer, {-kMargin, -kMargin});
    tracker->setSubrect(shape, *backdropLayer);
    // This layer lies inside the backdrop, which is already shifted, so a second offset would move
    // the refraction away from the shape.
    place(*refractionSDF, outer, {0, 0});
    PrivateGlassRuntime::moveShape(*holder, outer, shape, radius);
    for (const auto& highlight : highlights) {
        // The highlights are not sublayers of the backdrop and need the offset themselves to line
        // up with it.
        place(*highlight, outer, {-kMargin, -kMargin});
        PrivateGlassRuntime::moveShape(*highlight->sublayers.front(), outer, shape, radius);
    }
}

void PreviewBackdropCapsuleModel::setCornerRadius(double newRadius) {
    if (newRadius == radius) return;
    // Has to be set before relayout, which reads it. If no valid size is known yet, the radius
    // takes effect at the next successful relayout.
    radius = newRadius;
    relayout(size);
}

// The user's alpha counts until the first setTone; from then on the tone's alpha takes its place.
double PreviewBackdropCapsuleModel::effectivePlateAlpha() const { return toneAlpha.value_or(userPlateAlpha); }

void PreviewBackdropCapsuleModel::setPlateAlpha(double alpha) {
    // Infinity and NaN become 0 before the comparison; a stored NaN would never compare equal
    // again.
    const double clamped = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
    if (clamped == userPlateAlpha) return;
    userPlateAlpha = clamped;
}

void PreviewBackdropCapsuleModel::setTone(const PreviewGlassTone::State& state) {
    // Dark text goes with a white plate, so colour and alpha are taken from the same state
    // together.
    plateWhite = state.darkText;
    toneAlpha = state.plateAlpha;
}

}  // namespace qor
