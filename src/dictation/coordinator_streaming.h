#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
}  // namespace platform
class StreamingDictation;

/// The small pieces the coordinator's realtime-typing files share: sample counts as seconds,
/// character and unit counts, slices of a take, and where engines answer.
/// Queue: any (pure functions, but for the queue, which is a process-wide global queue).
namespace CoordinatorStreaming {

/// Samples of 16 kHz audio as seconds.
double seconds(std::size_t samples);
/// Where engines answer streaming, speculative and streaming-final decodes; every result then
/// moves to the stream queue (or continues the final pass there).
platform::DispatchQueue& replyQueue();
/// User-perceived characters.
int charCount(const std::string& text);
/// Characters that are neither whitespace nor punctuation.
int unitCount(const std::string& text);
/// The characters a session shows, without walking its text.
int committedChars(const StreamingDictation& session);
/// The last `n` characters of `text` (all of it when shorter).
std::string lastChars(const std::string& text, std::size_t n);
/// The samples of [fromSec, toSec) of `take`, clamped to it.
std::span<const float> spanOf(const std::vector<float>& take, double fromSec, double toSec);
/// Those samples copied, in a buffer of at least `capacitySamples`.
std::vector<float> sliceOf(const std::vector<float>& take, double fromSec, double toSec,
                           std::size_t capacitySamples = 0);
/// On the stream queue, before the first take: builds what the queue's first merge, first
/// commit, first wake-word match and first log line would otherwise build inside the first
/// takes' passes (this thread's character iterators, case mapping and timestamp formatter) and
/// runs the merge's and the live commit's code once, on short hypotheses in a session of its
/// own, so their pages are in place. Logs nothing, types nothing.
void warmStreamThread();
/// On the audio I/O queue, before the first take: leaves a window's room of
/// `capacitySamples` in this thread's heap and runs the window copy and trim once on a quiet
/// block, so the first pass finds its memory and its code in place.
void warmWindowPath(std::size_t capacitySamples);

}  // namespace CoordinatorStreaming

}  // namespace qor
