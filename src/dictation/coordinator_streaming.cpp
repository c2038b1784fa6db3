// The points where realtime typing and the speculative final plug into the take handling.
// Until the streaming passes are built here, `streamingPassesAvailable()` answers false: no
// streaming session opens, every take ends in the batch final pass, and the hooks below are
// reached only through the paths that stay inactive without a session.
#include "dictation/coordinator.h"

namespace qor {

bool Coordinator::streamingPassesAvailable() const { return false; }

/// Opens the streaming session of a take that starts (audio queue).
void Coordinator::beginStreaming(double startLead) { (void)startLead; }

/// Reports the catching-up status while the typed text lags the speech (audio queue).
void Coordinator::maybeEmitCatchingUp() {}

/// Starts a catch-up pass over the part of the take the window left behind (audio queue).
void Coordinator::maybeCatchupPass(const std::vector<float>& take) { (void)take; }

/// Types the held-back words once the user pauses (audio queue).
void Coordinator::maybePauseFlush() {}

/// Starts the next streaming pass on the stream queue when one is due (audio queue).
void Coordinator::maybeStreamPass(const std::vector<float>& take) { (void)take; }

/// Counts a speculative run that speech overtook on the take's metric (audio queue).
void Coordinator::markSpecShadowResumed() {}

/// Starts the speculative final once part of the trailing silence has passed (audio queue).
void Coordinator::maybeSpeculativeFinal(const std::vector<float>& take) { (void)take; }

/// The final pass of a take typed while spoken. Without streaming passes no session is ever
/// active at the end of a take, so this is never reached; should it be, the take is not lost.
void Coordinator::finalizeStreaming(std::vector<float> take, std::optional<SpecStreamHandOver> spec) {
    (void)spec;
    finalize(std::move(take), std::nullopt);
}

}  // namespace qor
