/*
 * Works out the colours, easing and sizes of cards, drives a timed value on the main queue and
 * shapes the microphone bars. A tween's run stores the callbacks and the start time; after that
 * each tick takes its progress from the clock, calls step and arms the next one-shot timer until
 * progress reaches 1. Progress follows elapsed time, not a count of ticks, so a late tick skips
 * ahead. The timer blocks hold the lifetime token weakly and do nothing once the tween is gone.
 */
#include "cards/card_fx.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"

#include <algorithm>
#include <cmath>

namespace qor {

namespace CardFX {

namespace {

Colour hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

}  // namespace

Colour accent(Appearance a) { return a == Appearance::dark ? hex(0x5B8FF5, 1) : hex(0x2F6FEA, 1); }
Colour accentSoft(Appearance a) { return a == Appearance::dark ? hex(0x5B8FF5, 0.18) : hex(0x2F6FEA, 0.14); }
Colour accentGlow(Appearance a) { return a == Appearance::dark ? hex(0x5B8FF5, 0.38) : hex(0x2F6FEA, 0.32); }
Colour neutralChip(Appearance a) { return a == Appearance::dark ? Colour{1, 1, 1, 0.07} : hex(0x141820, 0.06); }

double bezier(double x, double x1, double y1, double x2, double y2) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const auto along = [](double t, double c1, double c2) {
        const double u = 1 - t;
        return t * t * t + 3 * t * u * u * c1 + 3 * t * t * u * c2;
    };
    // Bisects for the t whose x coordinate equals the progress, then returns the y at that t. This
    // needs x1 and x2 within [0, 1], where x never falls as t grows; outside that range the
    // halving could settle on a wrong t.
    double lo = 0, hi = 1, t = x;
    for (int round = 0; round < 30; ++round) {
        const double at = along(t, x1, x2);
        if (std::fabs(at - x) < 0.00001) break;
        if (at < x) {
            lo = t;
        } else {
            hi = t;
        }
        t = (lo + hi) / 2;
    }
    return along(t, y1, y2);
}

double easeOut(double progress) { return bezier(progress, 0.16, 1.0, 0.3, 1.0); }

// A label of 40.2 points gives 75.2 with the 35 points of extras, rounded up to 76.
double chipWidth(double labelWidth, double maxWidth) { return std::ceil(std::min(labelWidth + 26 + 9, maxWidth)); }

}  // namespace CardFX

CardTween::~CardTween() {
    lifetime.reset();
    stop();
}

void CardTween::stop() {
    if (timer) timer->cancel();
    timer.reset();
}

void CardTween::run(double durationSec, std::function<void(double)> stepFn, std::function<void()> doneFn, Curve curveFn,
                    bool reduceMotion) {
    stop();
    if (durationSec <= 0 || reduceMotion) {
        if (stepFn) stepFn(1);  // the raw end value, not passed through the curve
        if (doneFn) doneFn();
        return;
    }
    start = platform::uptime();
    duration = durationSec;
    curve = std::move(curveFn);
    step = std::move(stepFn);
    done = std::move(doneFn);
    timer = platform::DispatchQueue::main().asyncAfter(1.0 / 60, [this, weak = std::weak_ptr<int>(lifetime)] {
        if (!weak.expired()) tick();
    });
    // The timer is armed first, so isRunning is already true inside the first step.
    if (step) step(0);
}

void CardTween::tick() {
    // run lets only durations above 0 get this far, so the division is defined; 0.15 s into a 0.3
    // s run gives 0.5.
    const double p = std::min((platform::uptime() - start) / duration, 1.0);
    if (step) step(curve ? curve(p) : p);
    if (p >= 1) {
        // Cleared before done is called, so isRunning is false inside it and it can start a new
        // run. done is moved to a local first because such a run overwrites the member.
        timer.reset();
        auto finished = std::move(done);
        done = nullptr;
        if (finished) finished();
        return;
    }
    timer = platform::DispatchQueue::main().asyncAfter(1.0 / 60, [this, weak = std::weak_ptr<int>(lifetime)] {
        if (!weak.expired()) tick();
    });
}

namespace CardVoiceBars {

double shape(int i) { return 1 - 0.25 * 0.6 * std::abs(i - 4); }

// Full brightness is reached at a level of 0.0625 (root 0.25, times 4); a level of 0.01 gives 0.4.
double brightness(float level) { return std::min(std::sqrt(std::max(static_cast<double>(level), 0.0)) * 4, 1.0); }

std::array<double, kCount> heights(float level, double nowSec, bool reduceMotion, const std::function<double()>& random) {
    const double b = brightness(level);
    const double t = nowSec * 1000;
    std::array<double, kCount> h{};
    for (int i = 0; i < kCount; ++i) {
        // At full brightness the still middle bar is 8 + 4 = 12 and the end bars 3.2 + 4 = 7.2,
        // while the moving middle bar peaks at 2 + 14 + 4 = 20. The 0.7 * i phase keeps
        // neighbouring bars out of step.
        const double raw = reduceMotion
                               ? 8 * b * shape(i) + kRest
                               : shape(i) * (2 * b + b * 14 * std::fabs(std::sin(t / 180 + 0.7 * i)) * random()) + kRest;
        h[static_cast<std::size_t>(i)] = std::clamp(raw, kRest, kMax);
    }
    return h;
}

}  // namespace CardVoiceBars

}  // namespace qor
