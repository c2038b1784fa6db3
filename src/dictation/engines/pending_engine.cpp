/*
 * Stands between callers and an engine that is still loading. Decodes pass through forward, which
 * stores them until release sets the target and runs them directly on it afterwards. One mutex
 * covers the target, the held calls and the ready callbacks, so a call is either stored before the
 * release or sees the target, and none falls between. Loading does not release by itself: the
 * owner has to call release, or the held decodes and their completions wait for ever.
 */
#include "dictation/engines/pending_engine.h"

#include <utility>

namespace qor {

PendingEngine::PendingEngine(std::shared_ptr<STTEngine> loading) : loading(std::move(loading)) {}

void PendingEngine::release(std::shared_ptr<STTEngine> engine) {
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard guard(lock);
        // The first engine named stays for good, and a null one leaves the calls held for a later
        // release.
        if (target || !engine) return;
        target = engine;
        // Handed on under the lock, so a decode asked meanwhile on another thread comes after
        // them; each call only queues work on the engine's own queue and never calls back in.
        for (Call& call : held) call(*engine);
        held.clear();
        // Swapped out so the callbacks run after the lock is dropped: one that calls back into
        // this object would otherwise deadlock on the mutex, which is not recursive.
        waiters.swap(readyWaiters);
    }
    for (auto& ready : waiters) ready();
}

// Returns true when the callback was stored for later, and false when it has already run on the
// calling thread.
bool PendingEngine::whenReady(std::function<void()> ready) {
    {
        std::lock_guard guard(lock);
        if (!target) {
            readyWaiters.push_back(std::move(ready));
            return true;
        }
    }
    ready();
    return false;
}

// Each call moves its audio and completion out when it runs, so it may run only once. The reply
// queue is held by reference and has to outlive the wait for the release.
void PendingEngine::forward(Call call) {
    std::shared_ptr<STTEngine> now;
    {
        std::lock_guard guard(lock);
        if (!target) {
            held.push_back(std::move(call));
            return;
        }
        now = target;
    }
    // Runs outside the lock on a copied pointer, so a slow engine does not block other callers.
    call(*now);
}

void PendingEngine::load(platform::DispatchQueue& replyQueue, LoadCompletion done) {
    loading->load(replyQueue, std::move(done));
}

void PendingEngine::transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) {
    forward([audio = std::move(audio), &replyQueue, done = std::move(done)](STTEngine& engine) mutable {
        engine.transcribe(std::move(audio), replyQueue, std::move(done));
    });
}

void PendingEngine::transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                                       DetailedCompletion done) {
    forward([audio = std::move(audio), &replyQueue, done = std::move(done)](STTEngine& engine) mutable {
        engine.transcribeDetailed(std::move(audio), replyQueue, std::move(done));
    });
}

void PendingEngine::transcribeDetailedUnlessStale(std::vector<float> audio,
                                                  std::shared_ptr<const std::atomic<bool>> stale,
                                                  platform::DispatchQueue& replyQueue, DetailedCompletion done) {
    forward([audio = std::move(audio), stale = std::move(stale), &replyQueue,
             done = std::move(done)](STTEngine& engine) mutable {
        // The stale flag is not read here; a held take that went stale is still handed on, and the
        // flag goes with it to the engine.
        engine.transcribeDetailedUnlessStale(std::move(audio), std::move(stale), replyQueue, std::move(done));
    });
}

void PendingEngine::transcribeForced(std::vector<float> audio, std::string forcedPrefix,
                                     platform::DispatchQueue& replyQueue, TextCompletion done) {
    forward([audio = std::move(audio), forcedPrefix = std::move(forcedPrefix), &replyQueue,
             done = std::move(done)](STTEngine& engine) mutable {
        engine.transcribeForced(std::move(audio), std::move(forcedPrefix), replyQueue, std::move(done));
    });
}

void PendingEngine::setVocabPrompt(std::optional<std::string> prompt) {
    std::shared_ptr<STTEngine> now;
    {
        std::lock_guard guard(lock);
        // Not held like the decodes: before the release the prompt goes straight to the loading
        // engine, so it gets there ahead of the held takes.
        now = target ? target : loading;
    }
    now->setVocabPrompt(std::move(prompt));
}

void PendingEngine::warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) {
    std::shared_ptr<STTEngine> engine;
    {
        std::lock_guard guard(lock);
        engine = target;
    }
    if (!engine) {
        // The completion still gets its answer, false, through the reply queue, so a caller
        // waiting for it is not left hanging.
        postReply(replyQueue, std::move(done), false);  // nothing loaded to keep warm yet
        return;
    }
    engine->warmupIfIdle(now, force, replyQueue, std::move(done));
}

// Needs no lock because the loading pointer is const, and it still addresses that engine after a
// release to another one.
void PendingEngine::cancelLoad() { loading->cancelLoad(); }

std::string PendingEngine::displayName() const {
    std::lock_guard guard(lock);
    return (target ? target : loading)->displayName();
}

}  // namespace qor
