/*
 * Guards settings at the point of use: a value out of range is swapped for the one a
 * default-constructed Settings holds, so fallbacks are not written out here.
 */
#include "settings/setting_values.h"

#include "settings/settings.h"

#include <cmath>
#include <limits>

namespace qor::SettingValues {

namespace {

const Settings& defaults() {
    // Built on first use and never destroyed, so threads still running at exit can read it.
    static const Settings* const record = new Settings();
    return *record;
}

/// `seconds` when it is a number in (0, `maxSec`], else `fallback`.
double positiveUpTo(double seconds, double maxSec, double fallback) {
    return std::isfinite(seconds) && seconds > 0 && seconds <= maxSec ? seconds : fallback;
}

}  // namespace

double vadSilence(double seconds) { return positiveUpTo(seconds, kMaxVadSilenceSec, defaults().vadSilence); }

double autoEnterDelay(double seconds) {
    if (std::isnan(seconds)) return defaults().autoEnterDelay;
    // Negative infinity ends here too; 0 passes on as a real delay, which positiveUpTo would
    // refuse.
    if (seconds < 0) return -1.0;
    return seconds <= kMaxAutoEnterDelaySec ? seconds : defaults().autoEnterDelay;
}

double callSilenceTimeout(double seconds) {
    return positiveUpTo(seconds, kMaxCallSilenceTimeoutSec, defaults().callSilenceTimeout);
}

std::uint16_t pttKeyCode(std::int64_t code) {
    // The range test must precede the narrowing: the cast alone would turn 65536 into key code 0.
    if (code < 0 || code > std::numeric_limits<std::uint16_t>::max()) return static_cast<std::uint16_t>(defaults().pttKeyCode);
    return static_cast<std::uint16_t>(code);
}

}  // namespace qor::SettingValues
