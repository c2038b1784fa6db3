/*
 * Decides from three uptimes whether an idle engine is due a warm-up, and words that verdict for
 * the log.
 */
#include "dictation/engines/warmup_gate.h"

#include "platform/text/printf_format.h"

namespace qor {

bool WarmupDecision::shouldWarm() const {
    return kind == Kind::warm || kind == Kind::firstWarm;
}

std::string WarmupDecision::reason() const {
    switch (kind) {
    case Kind::warm: return platform::formatPrintf("유휴 %.0fs", {seconds});
    case Kind::firstWarm: return "최초(디코드 이력 없음)";
    case Kind::stillHot: return platform::formatPrintf("아직 뜨거움(유휴 %.0fs)", {seconds});
    case Kind::recentlyWarmed: return platform::formatPrintf("직전 워밍 %.0fs 전", {seconds});
    }
    return {};
}

WarmupDecision WarmupGate::decide(double now, std::optional<double> lastDecode, std::optional<double> lastWarm) const {
    // Tested before idleness, so a recent warm-up wins: with the default 90 s interval, now 1000
    // and last warm-up 950 give recentlyWarmed(50), even if the last decode was at 800.
    if (lastWarm && now - *lastWarm < minIntervalSeconds) return WarmupDecision::recentlyWarmed(now - *lastWarm);
    if (!lastDecode) return WarmupDecision::firstWarm();
    const double idle = now - *lastDecode;
    return idle >= minIdleSeconds ? WarmupDecision::warm(idle) : WarmupDecision::stillHot(idle);
}

}  // namespace qor
