#pragma once

#include "platform/geometry/geometry.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace qor {

/// The dwell arithmetic of hover to listen for one card: the pointer charges the card while it
/// rests in the card's body (a full charge takes 0.45 s and starts listening) and the charge
/// drains in 0.3 s once it leaves. The drawn centre of the spiral follows the pointer smoothly.
/// Queue: main (a value owned by the card's hover view).
struct HoverListenModel {
    enum class Event { listen, release };

    static constexpr double kDwellSec = 0.45;
    static constexpr double kDrainSec = 0.3;
    static constexpr double kMaxStepSec = 0.05;
    static constexpr double kResumeSec = 0.3;

    double charge = 0;  // 0 to 1
    bool inside = false;
    bool listening = false;
    /// Listening was ended from outside while the pointer stayed: it must leave first.
    bool suppressed = false;
    double cx = 0, cy = 0;  // drawn centre
    double tx = 0, ty = 0;  // target centre: the pointer in the view
    /// Media time at which listening resumes by itself (after a delivered reply).
    std::optional<double> resumeAt;

    /// Advances one frame of `dt` seconds (at most 0.05 s counts); `reduce` is Reduce Motion.
    std::optional<Event> step(double dt, bool reduce, double now);
    /// The pointer has left; `release` when the card was listening.
    std::optional<Event> leave();
    /// The card's selection as the voice target changed from outside.
    void sync(bool selected, bool delivered, double now);
};

/// One dot of the spiral drawn around the pointer.
struct HoverDot {
    double angle = 0;   // radians
    double radius = 0;  // points from the centre
    double order = 0;   // 0 to 1: the dot's place in the spiral (outer dots appear later)
    double size = 0;    // the dot's radius in points
};

/// Where one dot is drawn in a frame (view coordinates, y up).
struct HoverDotFrame {
    bool visible = false;
    double x = 0, y = 0;
    double diameter = 0;
    double opacity = 0;
};

/// The fixed dot layout of hover to listen and how a frame draws it.
/// Queue: any (pure functions).
namespace HoverSpiral {

inline constexpr int kDotCount = 64;
inline constexpr double kRingRadius = 38;

/// The golden angle π(3 − √5).
double golden();
/// The 64 dots, built once: angle i × golden, radius 4.2 √(i + 1.5), order i / 64, size
/// 1.7 − 1.1 i / 64.
const std::array<HoverDot, kDotCount>& dots();
/// Dot `index` at media time `t` with the drawn microphone `level`.
HoverDotFrame place(const HoverListenModel& model, int index, double level, double t, bool reduce);
/// The ring's clockwise sweep in radians from the top, shown only while charging; none when it
/// is hidden.
std::optional<double> ringSweep(const HoverListenModel& model);

}  // namespace HoverSpiral

/// Makes sure only one card listens at a time: the hover view that holds it, and where the
/// pointer was when that view last took or renewed it.
/// Queue: main (a plain shared object; its single owner is the exclusion).
class HoverListenLock final {
public:
    static HoverListenLock& shared();
    HoverListenLock() = default;
    HoverListenLock(const HoverListenLock&) = delete;
    HoverListenLock& operator=(const HoverListenLock&) = delete;

    /// The owning view's lifetime token; expired or empty when no view holds the lock.
    std::weak_ptr<const void> owner;
    /// A screen point (any one orientation: only distances to it are taken).
    platform::Point anchor;
    /// Whether an utterance is being taken by a card right now; the card centre sets it.
    std::function<bool()> speaking = [] { return false; };
    /// The pointer's screen position; unset, the card window layer asks the window system.
    std::function<platform::Point()> mouseLocation;

    bool isOwner(const std::shared_ptr<const void>& token) const;
    bool hasOwner() const { return !owner.expired(); }
    /// The distance between `mouseLocation()` and `anchor`, in points (0 when unset).
    double moved() const;
};

}  // namespace qor
