#pragma once

#include <array>
#include <functional>
#include <memory>

namespace qor {

namespace platform {
class DispatchWorkItem;
}

/// The motion and colour constants of answer cards that are not tied to a view.
/// Queue: any (pure functions).
namespace CardFX {

/// sRGB colour with alpha, resolved for the light or the dark appearance.
struct Colour {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const Colour&) const = default;
};

enum class Appearance { light, dark };

Colour accent(Appearance appearance);
Colour accentSoft(Appearance appearance);
Colour accentGlow(Appearance appearance);
Colour neutralChip(Appearance appearance);

/// A cubic Bézier timing curve from (0, 0) to (1, 1) with the control points (x1, y1) and
/// (x2, y2): exactly 0 for a progress of 0 or less and 1 for 1 or more.
double bezier(double progress, double x1, double y1, double x2, double y2);
/// The cards' ease-out curve: control points (0.16, 1) and (0.3, 1).
double easeOut(double progress);

/// The chip's width for a label of `labelWidth` points: icon, padding and label, rounded up,
/// never above `maxWidth`.
double chipWidth(double labelWidth, double maxWidth);

}  // namespace CardFX

/// Animates one value from 0 to 1 on the main queue at 60 steps a second. A new `run` stops the
/// running one, whose `done` then never comes.
/// Queue: main.
class CardTween final {
public:
    using Curve = std::function<double(double)>;

    CardTween() = default;
    ~CardTween();
    CardTween(const CardTween&) = delete;
    CardTween& operator=(const CardTween&) = delete;

    /// With a duration of 0 or less, or with `reduceMotion`, `step(1)` and `done` run at once.
    void run(double durationSec, std::function<void(double)> step, std::function<void()> done = nullptr,
             Curve curve = CardFX::easeOut, bool reduceMotion = false);
    void stop();
    bool isRunning() const { return timer != nullptr; }

private:
    void tick();

    std::shared_ptr<platform::DispatchWorkItem> timer;
    double start = 0;
    double duration = 0;
    Curve curve;
    std::function<void(double)> step;
    std::function<void()> done;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

/// The microphone level bars of a card's voice band.
/// Queue: main.
namespace CardVoiceBars {

inline constexpr int kCount = 9;
inline constexpr double kRest = 4;
inline constexpr double kMax = 22;
inline constexpr double kMinIntervalSec = 0.09;

/// 1 in the middle bar, 0.4 at the ends.
double shape(int index);
/// The level's brightness: min(√max(level, 0) × 4, 1).
double brightness(float level);
/// Bar heights for a level at `nowSec`; `random` gives a number in [0.55, 1.0] per bar (not
/// used under Reduce Motion, where the bars follow the level alone).
std::array<double, kCount> heights(float level, double nowSec, bool reduceMotion, const std::function<double()>& random);

}  // namespace CardVoiceBars

}  // namespace qor
