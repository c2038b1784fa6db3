#pragma once

#include "dictation/sliding_window.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

class StreamingDictation;
class TakeTypingSink;
class UtteranceMetric;

/// One streamed take: what its passes, early commits and final share, from its speech start
/// until a newer take streams or the take is abandoned (it is then stale, and nothing of it
/// touches the newer take). The coordinator keeps the newest take's session; the take's final
/// pass keeps its own; every other piece of queued work holds it weakly and checks
/// `State::current` before it changes what the take typed.
/// Queue: any (guarded by lock); its `State::dictation` is driven on "com.velmora.qor.stream".
class StreamSession final {
public:
    /// The take's shared state: read and written only through `locked`.
    struct State {
        /// False once a newer take streams or this one was abandoned.
        bool current = true;
        /// Passes may start: false from the take's end.
        bool active = true;
        /// The session's typing logic; none once the session ended.
        std::shared_ptr<StreamingDictation> dictation;
        std::shared_ptr<UtteranceMetric> metric;
        /// A pass, a catch-up or a speculative run holds the engine for this take.
        bool passInFlight = false;
        /// A pass failed: no further pass starts for this take.
        bool fellBack = false;
        bool didPreviewCommand = false;
        double lastPassUptime = 0;
        std::string bestHypothesis;
        int bestHypothesisKept = 0;  // the units of bestHypothesis
        std::string committedSnapshot;  // the typed text after the last merge of a window
        std::string committedNow;       // the typed text after the last commit
        int seamFailStreak = 0;
        bool hadStall = false;
        bool extendWindowOnce = false;
        bool hadSeamHold = false;
        double lastCommitUptime = 0;
        bool catchingUpActive = false;
        /// Bumped when a speculative run of this take is overtaken (speech resumed, the take
        /// ended): an early commit still on its way with an older token is dropped.
        std::uint64_t specRunToken = 0;
        std::optional<SlidingWindow> slidingWindow;  // none: whole-take passes
        /// Set to stop the running catch-up, whose result the take's final replaces (its engine
        /// stops the decode, which would take cores from the final).
        std::shared_ptr<std::atomic<bool>> catchupStale;
    };

    /// `State` under the session's lock, for a few field accesses: never kept across a call
    /// into another component, and never taken with another of the core's locks held.
    class Locked {
    public:
        explicit Locked(StreamSession& session) : guard(session.lock), state(session.state) {}
        State* operator->() { return &state; }
        State& operator*() { return state; }

    private:
        std::lock_guard<std::mutex> guard;
        State& state;
    };

    /// `sink` is this take's typing; `cutPredecessor` the typing of the take the length cap cut
    /// just before it, whose text this take's words must follow (none otherwise).
    StreamSession(std::shared_ptr<StreamingDictation> dictation, std::shared_ptr<TakeTypingSink> sink,
                  std::shared_ptr<TakeTypingSink> cutPredecessor);
    ~StreamSession();
    StreamSession(const StreamSession&) = delete;
    StreamSession& operator=(const StreamSession&) = delete;

    Locked locked() { return Locked(*this); }

    bool isCurrent();
    /// A newer take streams, or this one was abandoned.
    void makeStale();
    /// The pass (or catch-up, or speculative run) that held the take's slot has ended.
    void endPass();
    /// The take's metric while it is current; none once stale.
    std::shared_ptr<UtteranceMetric> currentMetric();
    /// Ends a current session: no pass starts, its typing logic goes. Nothing once stale.
    void end();

    const std::shared_ptr<TakeTypingSink> sink;
    const std::shared_ptr<TakeTypingSink> cutPredecessor;

private:
    std::mutex lock;
    State state;  // guarded by lock
};

}  // namespace qor
