#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace qor {

/// Plans the audio window of each streaming pass of one take: the window starts a few seconds
/// before the point up to which text is committed, never before `startTime` unless that lies
/// further back than the longest window allows, and is at most `hardMax` seconds long. Keeps
/// checkpoints of how many committed units the text had reached at which audio time, so a pass
/// can tell how much committed text lies inside its window. Times are seconds from the take's
/// first sample.
/// Queue: a plain value; a streamed take's `StreamSession` keeps it under its lock.
struct SlidingWindow {
    struct Plan {
        double start = 0;
        double end = 0;
        double anchor = 0;
        bool endPulledBack = false;  // the end lies before the available audio
    };

    double overlap = 3;        // seconds kept before the commit point
    double hardMax = 12;       // seconds, longest window
    double startTime = 0;      // earliest start a window may have; only moves forward
    double strongAnchor = 0;   // audio time up to which committed text is certain
    double weakEst = 0;        // estimated audio time of the committed text's end
    std::vector<std::pair<double, int>> checkpoints;  // (audioSec, committedKept), increasing
    /// Audio time before which the take has no text of its own: a take after the length cap's
    /// cut begins with the cut take's last seconds heard again, which its typed text leaves out.
    double ownTextFrom = 0;
    std::size_t maxCheckpoints = 128;

    double anchor() const { return strongAnchor > weakEst ? strongAnchor : weakEst; }
    /// The window of a pass over `totalSeconds` of audio; `extendToNow` widens it by half.
    Plan plan(double totalSeconds, bool extendToNow) const;
    /// An early commit made the text certain up to `committedAudioSec`.
    void commitAnchor(double committedAudioSec, int committedKept);
    /// Nothing for a time or count of 0 or less; drops later checkpoints and never records a
    /// count below an earlier one.
    void noteCheckpoint(double audioSec, int committedKept);
    /// Committed units reached at `atAudioSec`, interpolated between checkpoints and extrapolated
    /// at the take's average rate after the last one; none without checkpoints.
    std::optional<int> committedKept(double atAudioSec) const;
    /// After a successful merge of the window [winStart, winEnd] whose `windowKept` units are
    /// covered up to `seamEnd` by text committed before it (`keptBefore` units), `keptAfter`
    /// units being committed now: moves the estimate, notes a checkpoint and moves `startTime`
    /// halfway towards `overlap` seconds before the new commit point.
    void noteMerge(double winStart, double winEnd, int seamEnd, int windowKept, int keptBefore, int keptAfter);
};

}  // namespace qor
