#pragma once

#include "dictation/engines/stt_engine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// The engine in use while the start's load runs, so the microphone can open beside the load:
/// it holds every decode asked of it until `release` names the engine that is to hear them (the
/// one loaded, the fallback that took its place, or the failed one, whose error is then the
/// answer), and hands them on in order, so a take spoken before the recogniser is ready is
/// decoded once it is, never by a recogniser still without its model. Later calls go straight on.
/// The vocabulary hint, load and its cancellation go to the loading engine; a keep-warm before
/// the release warms nothing.
/// Queue: any (guarded by lock).
class PendingEngine final : public STTEngine {
public:
    explicit PendingEngine(std::shared_ptr<STTEngine> loading);

    /// Hands the held decodes, and every later call, to `target`; a second call does nothing.
    void release(std::shared_ptr<STTEngine> target);
    /// The engine whose load this one stands in for.
    const std::shared_ptr<STTEngine>& loadingEngine() const { return loading; }

    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override;
    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override;
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override;
    void transcribeDetailedUnlessStale(std::vector<float> audio, std::shared_ptr<const std::atomic<bool>> stale,
                                       platform::DispatchQueue& replyQueue, DetailedCompletion done) override;
    void transcribeForced(std::vector<float> audio, std::string forcedPrefix, platform::DispatchQueue& replyQueue,
                          TextCompletion done) override;
    void setVocabPrompt(std::optional<std::string> prompt) override;
    void warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) override;
    void cancelLoad() override;
    std::string displayName() const override;
    /// Before the release, `ready` waits for it and runs on the releasing thread.
    bool whenReady(std::function<void()> ready) override;

private:
    using Call = std::function<void(STTEngine&)>;
    /// Runs `call` on the released engine now, or keeps it for `release`.
    void forward(Call call);

    const std::shared_ptr<STTEngine> loading;
    mutable std::mutex lock;
    std::shared_ptr<STTEngine> target;  // guarded by lock; null until released
    std::vector<Call> held;             // guarded by lock
    std::vector<std::function<void()>> readyWaiters;  // guarded by lock; run once released
};

}  // namespace qor
