/*
 * Turns pointer dwell into listen and release events, and computes the dots and ring that show its
 * progress. Each frame, step() moves the charge that place() and ringSweep() then read, so drawing
 * changes no state. Events come only from step() and leave(); sync() takes in selection changes
 * made elsewhere and reports nothing back. A separate shared lock records which view owns
 * listening and how far the pointer has moved since.
 */
#include "cards/hover_listen_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

// A dwell summed from display-link frames lands a hair below 1 (27 × 1/60 ÷ 0.45); counting
// that as full keeps the dwell at 0.45 s instead of one frame more.
constexpr double kFullEpsilon = 1e-9;

}  // namespace

std::optional<HoverListenModel::Event> HoverListenModel::step(double dt, bool reduce, double now) {
    // A stalled frame counts as 0.05 s at most, so a full dwell takes at least nine steps; a
    // negative dt counts as zero.
    const double d = std::clamp(dt, 0.0, kMaxStepSec);
    if (reduce) {
        charge = inside ? 1 : 0;
        cx = tx;
        cy = ty;
    } else {
        charge = inside ? std::min(charge + d / kDwellSec, 1.0) : std::max(charge - d / kDrainSec, 0.0);
        if (charge > 1 - kFullEpsilon) charge = 1;
        // Closes a share of the remaining distance: at 1/60 s, 14/60 or about 23% per frame.
        const double f = std::min(14 * d, 1.0);
        cx += (tx - cx) * f;
        cy += (ty - cy) * f;
    }
    // While a resume is pending, a full charge alone starts nothing: the time must come first, and
    // leaving cancels it.
    if (resumeAt) {
        if (!inside) {
            resumeAt.reset();
            return std::nullopt;
        }
        if (now < *resumeAt) return std::nullopt;
        resumeAt.reset();
        suppressed = false;
        charge = 1;
    } else if (!inside || charge < 1) {
        return std::nullopt;
    }
    if (listening || suppressed) return std::nullopt;
    listening = true;
    return Event::listen;
}

std::optional<HoverListenModel::Event> HoverListenModel::leave() {
    inside = false;
    suppressed = false;
    resumeAt.reset();
    if (!listening) return std::nullopt;
    listening = false;
    return Event::release;
}

void HoverListenModel::sync(bool selected, bool delivered, double now) {
    if (listening) {
        if (selected) {
            resumeAt.reset();
            return;
        }
        listening = false;
        suppressed = inside;  // no new start under a resting pointer
        // Without a delivered reply no resume is set, so suppression lasts until leave() clears
        // it.
        if (delivered && inside) resumeAt = now + kResumeSec;
        return;
    }
    if (!selected) return;
    resumeAt.reset();
    if (inside) {
        // A click under the pointer selected the card: it shows as listening at once.
        listening = true;
        charge = 1;
    }
}

namespace HoverSpiral {

double golden() { return std::numbers::pi * (3 - std::sqrt(5.0)); }

const std::array<HoverDot, kDotCount>& dots() {
    static const std::array<HoverDot, kDotCount> all = [] {
        std::array<HoverDot, kDotCount> out{};
        for (int i = 0; i < kDotCount; ++i) {
            out[i] = {i * golden(), 4.2 * std::sqrt(i + 1.5), double(i) / kDotCount, 1.7 - 1.1 * i / kDotCount};
        }
        return out;
    }();
    return all;
}

HoverDotFrame place(const HoverListenModel& model, int index, double level, double t, bool reduce) {
    HoverDotFrame frame;
    if (index < 0 || index >= kDotCount || model.charge <= 0) return frame;
    const HoverDot& dot = dots()[index];
    // Each dot grows over its own 0.3 of charge: order 0.5 starts at charge 0.35 and is full at
    // 0.65.
    const double c = std::clamp((model.charge - 0.7 * dot.order) / 0.3, 0.0, 1.0);
    const double r = 1 - std::pow(1 - c, 3);
    if (r <= 0) return frame;
    // Arriving dots close in from up to 1.6 times their radius; after the pointer leaves they
    // shrink into the centre.
    double rho = model.inside ? dot.radius * (1 + 0.6 * (1 - r)) : dot.radius * r;
    const bool pulse = model.listening && !reduce;
    if (pulse) rho *= 1 + 0.1 * level * std::sin(5 * t - 0.18 * dot.radius);
    const double theta = dot.angle + (reduce ? 0 : 0.25 * t);
    frame.visible = true;
    frame.x = model.cx + rho * std::cos(theta);
    frame.y = model.cy - 0.92 * rho * std::sin(theta);
    frame.diameter = 2 * dot.size * (pulse ? 1 + 0.35 * level : 1);
    frame.opacity = (1 - 0.35 * dot.order) * r * (model.listening ? 0.95 : 0.75);
    return frame;
}

std::optional<double> ringSweep(const HoverListenModel& model) {
    if (model.charge <= 0 || !model.inside || model.listening) return std::nullopt;
    // Cubic ease-out: half a charge already sweeps 1 − 0.5³ = 0.875 of the circle.
    return 2 * std::numbers::pi * (1 - std::pow(1 - std::min(model.charge, 1.0), 3));
}

}  // namespace HoverSpiral

HoverListenLock& HoverListenLock::shared() {
    // Never destroyed: views and the card centre may still reach it while the process exits.
    static HoverListenLock* const instance = new HoverListenLock();
    return *instance;
}

bool HoverListenLock::isOwner(const std::shared_ptr<const void>& token) const {
    // An expired owner locks to null, so an empty token must not count as a match.
    return token && !owner.expired() && owner.lock() == token;
}

double HoverListenLock::moved() const {
    if (!mouseLocation) return 0;
    const platform::Point p = mouseLocation();
    return std::hypot(p.x - anchor.x, p.y - anchor.y);
}

}  // namespace qor
