/*
 * Changes a take's shared state, each method holding the session's lock for its own few field
 * accesses. Being current and being active are separate: makeStale only marks the session, while
 * end shuts down one that is still current.
 */
#include "dictation/core/stream_session.h"

#include "dictation/streaming_dictation.h"
#include "dictation/take_typing_sink.h"
#include "settings/utterance_metric.h"

#include <utility>

namespace qor {

StreamSession::StreamSession(std::shared_ptr<StreamingDictation> dictation, std::shared_ptr<TakeTypingSink> sink,
                             std::shared_ptr<TakeTypingSink> cutPredecessor)
    : sink(std::move(sink)), cutPredecessor(std::move(cutPredecessor)) {
    state.dictation = std::move(dictation);
}

StreamSession::~StreamSession() = default;

bool StreamSession::isCurrent() { return locked()->current; }

void StreamSession::makeStale() { locked()->current = false; }

void StreamSession::endPass() { locked()->passInFlight = false; }

std::shared_ptr<UtteranceMetric> StreamSession::currentMetric() {
    Locked s = locked();
    return s->current ? s->metric : nullptr;
}

void StreamSession::end() {
    Locked s = locked();
    // A stale session is left as it is, its typing logic included.
    if (!s->current) return;
    s->active = false;
    s->dictation.reset();
    s->passInFlight = false;
    s->fellBack = false;
}

}  // namespace qor
