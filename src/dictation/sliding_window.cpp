/*
 * Places the audio window of each pass and tracks how far the committed text reaches in the audio.
 * `noteMerge` and `commitAnchor` update the anchor, the checkpoints and `startTime`, which `plan`
 * and `committedKept` only read.
 */
#include "dictation/sliding_window.h"

#include <algorithm>
#include <cmath>

namespace qor {

SlidingWindow::Plan SlidingWindow::plan(double totalSeconds, bool extendToNow) const {
    const double a = anchor();
    // With anchor 20, `startTime` 5 and the default lengths, `s0` is 17 and the length limit gives
    // 8.5: the window starts at 8.5 and, not extended, ends by 20.5, still past the anchor.
    const double s0 = std::max(a - overlap, 0.0);
    // Back to `startTime` when that lies before, but never more than the longest window allows.
    const double start = std::max({std::min(s0, startTime), std::min(a + 0.5 - hardMax, s0), 0.0});
    const double length = extendToNow ? hardMax * 1.5 : hardMax;
    const double end = std::min(start + length, totalSeconds);
    return Plan{start, end, a, end < totalSeconds - 1e-9};
}

void SlidingWindow::commitAnchor(double committedAudioSec, int committedKept) {
    strongAnchor = std::max(strongAnchor, committedAudioSec);
    noteCheckpoint(committedAudioSec, committedKept);
    startTime = std::max(startTime, std::max(committedAudioSec - overlap, 0.0));
}

void SlidingWindow::noteCheckpoint(double audioSec, int committedKept) {
    if (audioSec <= ownTextFrom || committedKept <= 0) return;
    while (!checkpoints.empty() && checkpoints.back().first >= audioSec) checkpoints.pop_back();
    // Counts never fall from one checkpoint to the next, so interpolation cannot run backwards.
    // Later checkpoints are already dropped by now, even when nothing is added.
    if (!checkpoints.empty() && checkpoints.back().second > committedKept) return;
    checkpoints.emplace_back(audioSec, committedKept);
    if (checkpoints.size() > maxCheckpoints) {
        checkpoints.erase(checkpoints.begin(),
                          checkpoints.begin() + static_cast<std::ptrdiff_t>(checkpoints.size() - maxCheckpoints));
    }
}

std::optional<int> SlidingWindow::committedKept(double atAudioSec) const {
    if (checkpoints.empty()) return std::nullopt;
    if (atAudioSec <= ownTextFrom) return 0;
    const auto [lastSec, lastKept] = checkpoints.back();
    if (atAudioSec >= lastSec) {
        if (lastSec <= ownTextFrom) return lastKept;
        // With `ownTextFrom` 0 and a last checkpoint of 40 units at 10 s, 12 s gives 40 + 8 = 48.
        return lastKept + static_cast<int>(std::lround((atAudioSec - lastSec) * lastKept / (lastSec - ownTextFrom)));
    }
    // The first stretch runs from zero units at `ownTextFrom`.
    double prevSec = ownTextFrom;
    int prevKept = 0;
    for (const auto& [sec, kept] : checkpoints) {
        if (atAudioSec <= sec) {
            if (sec == prevSec) return kept;
            const double fraction = (atAudioSec - prevSec) / (sec - prevSec);
            return prevKept + static_cast<int>(std::lround(fraction * (kept - prevKept)));
        }
        prevSec = sec;
        prevKept = kept;
    }
    return lastKept;
}

void SlidingWindow::noteMerge(double winStart, double winEnd, int seamEnd, int windowKept, int keptBefore,
                              int keptAfter) {
    if (windowKept < 1 || winStart >= winEnd) return;
    const int covered = std::max(seamEnd, 0) + std::max(keptAfter - keptBefore, 0);
    // For a window from 10 to 20 with 20 units, `seamEnd` 8 and 7 newly kept units cover 15, so
    // `t` is 17.5. With overlap 3 the target is 14.5, and a `startTime` of 10 moves to 12.25.
    const double t = winStart + (winEnd - winStart) * std::min(covered, windowKept) / windowKept;
    // The estimate may move back; `anchor()` still never falls below `strongAnchor`.
    weakEst = t;
    noteCheckpoint(t, keptAfter);
    const double target = std::min(std::max(t - overlap, 0.0), std::max(winEnd - overlap, 0.0));
    startTime = std::max(startTime, startTime + (target - startTime) * 0.5);
}

}  // namespace qor
