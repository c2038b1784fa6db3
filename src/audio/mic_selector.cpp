/*
 * Picks a microphone by walking the ranking from the top and returning the first one that passes
 * the test for its position relative to the current choice. `MonitorReading::level` supplies the
 * sound and silence durations those tests compare. The tests are deliberately uneven: holding the
 * current input is easy, while displacing it from above takes proof of sound, which prevents
 * flapping between devices. Nothing is remembered between calls, so the caller brings all history
 * in the observations.
 */
#include "audio/mic_selector.h"

#include <algorithm>

namespace qor {

MicLevel MonitorReading::level(double now) const {
    // Gaps of up to 0.5 s do not end a run of sound. With a start at 10 and the last non-zero word
    // at 12, a reading at 12.4 is still sound, and one at 13 is silent for 1 s. Before any
    // non-zero word the maximum falls back to the start time.
    if (lastNonZero == kNeverUptime || now - lastNonZero > 0.5) return MicLevel::silent(now - std::max(startedAt, lastNonZero));
    return MicLevel::sound(now - runStart);
}

namespace MicSelector {

namespace {

constexpr double kYoungSec = 1.0;
constexpr double kSilentLimitSec = 4.0;
constexpr double kTakeoverSoundSec = 1.5;

// An unknown level never counts as too long silent, so an unmonitorable microphone can be kept.
bool silentTooLong(const MicLevel& level) {
    return level.kind == MicLevel::Kind::silent && level.seconds >= kSilentLimitSec;
}

bool challengerAccepted(const MicObservation& o) {
    if (!o.connected || o.connectedFor < kYoungSec) return false;
    return (o.level.kind == MicLevel::Kind::sound && o.level.seconds >= kTakeoverSoundSec) ||
           o.level.kind == MicLevel::Kind::unknown;
}

}  // namespace

std::vector<std::string> ranks(const std::optional<std::string>& primary, const std::optional<std::string>& secondary) {
    if (!primary) return {};
    if (!secondary || *secondary == *primary) return {*primary};
    return {*primary, *secondary};
}

std::optional<std::string> choose(const std::optional<std::string>& primary, const std::optional<std::string>& secondary,
                                  const std::map<std::string, MicObservation>& observations,
                                  const std::optional<MicChoice>& current) {
    const std::vector<std::string> ranked = ranks(primary, secondary);
    // Stays empty both for the system default and for a device that is no longer ranked; either
    // way each ranked microphone must then qualify as a challenger.
    std::optional<std::size_t> c;
    if (current && current->isDevice()) {
        const auto it = std::find(ranked.begin(), ranked.end(), current->uid);
        if (it != ranked.end()) c = static_cast<std::size_t>(it - ranked.begin());
    }
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const auto found = observations.find(ranked[i]);
        // A microphone without an observation counts as disconnected and is passed over.
        const MicObservation o = found != observations.end() ? found->second : MicObservation{};
        bool accepted = false;
        // At the first opening nothing can be interrupted, so even a just-connected microphone is
        // taken.
        if (!current) {
            accepted = o.connected && !silentTooLong(o.level);
        } else if (c) {
            // With the second-ranked open and silent for 2 s, a first-ranked one with 1.2 s of
            // sound is refused and the second stays; at 1.5 s the first wins. A lower rank is
            // reached only after the current one failed, so it needs no proof of sound.
            if (i < *c) accepted = challengerAccepted(o);
            else if (i == *c) accepted = o.connected && !silentTooLong(o.level);
            else accepted = o.connected && o.connectedFor >= kYoungSec && !silentTooLong(o.level);
        } else {
            accepted = challengerAccepted(o);
        }
        if (accepted) return ranked[i];
    }
    return std::nullopt;
}

std::optional<int> rank(const std::optional<MicChoice>& choice, const std::optional<std::string>& primary,
                        const std::optional<std::string>& secondary) {
    if (!primary || !choice || !choice->isDevice()) return std::nullopt;
    // The primary is tested first, so a UID set as both ranks gives 1.
    if (choice->uid == *primary) return 1;
    if (secondary && choice->uid == *secondary) return 2;
    return std::nullopt;
}

std::optional<std::string> systemDefaultTarget(const std::optional<std::string>& defaultUID,
                                               const std::vector<std::string>& ranks,
                                               const std::vector<std::string>& listedUIDs) {
    const auto isRanked = [&](const std::string& uid) { return std::find(ranks.begin(), ranks.end(), uid) != ranks.end(); };
    // An unknown default does not return here: it is treated like a ranked one and the search
    // below runs.
    if (defaultUID && !isRanked(*defaultUID)) return std::nullopt;
    for (const std::string& uid : listedUIDs)
        if (!isRanked(uid)) return uid;
    return std::nullopt;
}

}  // namespace MicSelector

}  // namespace qor
