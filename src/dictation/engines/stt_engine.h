#pragma once

#include "dictation/engines/transcription_confidence.h"
#include "platform/dispatch/dispatch_queue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qor {

/// Why an engine operation failed: the error domain ("Qwen3Engine", "Transcriber",
/// "CloudOpenAIEngine" …), a code within it and the user-readable description.
struct EngineError {
    std::string domain;
    int code = 0;
    std::string description;

    bool operator==(const EngineError&) const = default;
};

template <typename T>
using EngineResult = std::variant<T, EngineError>;

/// A final transcription: the text ("" when nothing usable was heard) and, when the engine
/// has one, its confidence.
struct DetailedTranscript {
    std::string text;
    std::optional<TranscriptionConfidence> confidence;

    bool operator==(const DetailedTranscript&) const = default;
};

/// Load progress: a fraction (0 to 1) and a status text; called on any thread.
using EngineProgress = std::function<void(double fraction, const std::string& status)>;

using LoadCompletion = std::function<void(std::optional<EngineError> failure)>;  // nullopt: loaded
using TextCompletion = std::function<void(EngineResult<std::string> result)>;
using DetailedCompletion = std::function<void(EngineResult<DetailedTranscript> result)>;
using WarmupCompletion = std::function<void(bool warmed)>;

/// A recogniser. Engines are actors: each owns a serial queue on which all its state lives,
/// every operation but `displayName` returns at once and does its work there, and each result
/// is posted to the queue the caller names. That queue must stay alive until the reply lands
/// (the main queue, a global queue, or a serial queue its owner keeps). An empty completion
/// means the caller does not want the result. Engines are shared by `std::shared_ptr`; work in
/// flight keeps its engine alive.
/// Queue: the engine's own serial queue.
class STTEngine {
public:
    virtual ~STTEngine() = default;

    /// Prepares the engine for decoding (downloads and loads a model, checks a server's
    /// settings); replies at once when already loaded.
    virtual void load(platform::DispatchQueue& replyQueue, LoadCompletion done) = 0;
    /// 16 kHz mono samples in [-1, 1] → text; "" means nothing usable was heard.
    virtual void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) = 0;
    /// The final-pass decode: text and, when the engine has them, confidence figures.
    virtual void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                                    DetailedCompletion done) = 0;
    /// `transcribeDetailed` of a decode its caller may give up on (a speculative final that the
    /// user's speaking again made stale): once `stale` is set the engine may stop the decode and
    /// reply an error. By default the flag is not watched.
    virtual void transcribeDetailedUnlessStale(std::vector<float> audio, std::shared_ptr<const std::atomic<bool>> stale,
                                               platform::DispatchQueue& replyQueue, DetailedCompletion done) {
        (void)stale;
        transcribeDetailed(std::move(audio), replyQueue, std::move(done));
    }
    /// Decodes with the decoder made to begin with `forcedPrefix` and gives only what follows.
    /// By default the prefix is ignored and this is `transcribe`.
    virtual void transcribeForced(std::vector<float> audio, std::string forcedPrefix,
                                  platform::DispatchQueue& replyQueue, TextCompletion done) {
        (void)forcedPrefix;
        transcribe(std::move(audio), replyQueue, std::move(done));
    }
    /// Replaces the vocabulary hint (nullopt clears it); takes effect for later decodes.
    virtual void setVocabPrompt(std::optional<std::string> prompt) = 0;
    /// Warms an idle engine up; `now` is the caller's uptime, `force` skips the idle rules.
    /// Replies true when a warm-up decode ran. By default nothing runs and the reply is false.
    virtual void warmupIfIdle(double now, bool force, platform::DispatchQueue& replyQueue, WarmupCompletion done) {
        (void)now;
        (void)force;
        if (done) replyQueue.async([done = std::move(done)] { done(false); });
    }
    /// Gives up a load in progress (a download a newer engine load has made pointless): the load
    /// then fails soon. Callable from any thread; by default nothing happens.
    virtual void cancelLoad() {}
    /// The engine's name in log lines and the menu. Callable from any thread.
    virtual std::string displayName() const = 0;
    /// Calls `ready` once the engine decodes what it is asked, and says whether that is later:
    /// an engine that decodes now calls it at once, on the calling thread, and returns false; the
    /// stand-in of a load still running keeps it until the load ends. Callable from any thread.
    virtual bool whenReady(std::function<void()> ready) {
        ready();
        return false;
    }
};

/// Posts `done(value)` to `queue`; nothing when `done` is empty.
template <typename Completion, typename Value>
void postReply(platform::DispatchQueue& queue, Completion done, Value value) {
    if (!done) return;
    queue.async([done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); });
}

}  // namespace qor
