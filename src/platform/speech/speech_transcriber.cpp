/*
 * Holds the process-wide transcriber pointer, a fallback that refuses requests, and a scripted
 * pair that records what callers do and plays back results on demand. The scripted transcriber
 * answers from its script and keeps a shared reference to each analysis it starts, through which
 * results or failures can be sent. A mutex guards the state of each scripted object, while
 * handlers and completion callbacks run after it is released, so they can call back into the
 * object.
 */
#include "platform/speech/speech_transcriber.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<SpeechTranscriberSystem*> installedSystem{nullptr};

/// A system without the speech framework.
class AbsentSpeechTranscriber final : public SpeechTranscriberSystem {
public:
    bool isPresent() const override { return false; }
    bool isAvailable() override { return false; }
    std::optional<std::string> supportedLocale(const std::string&) override { return std::nullopt; }
    AssetRequest assetInstallationRequest(const std::string&) override { return std::string("no speech framework"); }
    std::optional<std::string> downloadAndInstall(const std::string&) override { return "no speech framework"; }
    void reserve(const std::string&) override {}
    std::optional<SpeechAudioFormat> bestAvailableAudioFormat(const std::string&) override { return std::nullopt; }
    StartResult startAnalyzer(const std::string&, const SpeechAudioFormat&, Handlers) override {
        return std::string("no speech framework");
    }
};

}  // namespace

SpeechTranscriberSystem& SpeechTranscriberSystem::current() {
    // Read once into a local, so an install on another thread cannot turn the pointer null between
    // the test and the return.
    if (SpeechTranscriberSystem* system = installedSystem.load()) return *system;
    // Never destroyed on purpose: a preview source may still ask while the process exits.
    static AbsentSpeechTranscriber* const absent = new AbsentSpeechTranscriber();
    return *absent;
}

void SpeechTranscriberSystem::install(SpeechTranscriberSystem* system) { installedSystem.store(system); }

ScriptedSpeechAnalysis::ScriptedSpeechAnalysis(SpeechTranscriberSystem::Handlers handlers, bool holdFinalize)
    : handlers(std::move(handlers)), holdFinalize(holdFinalize) {}

// Buffers that arrive after the input finished or was cancelled are dropped, so yielded() and
// yieldedSamples() show only accepted audio.
void ScriptedSpeechAnalysis::yield(std::vector<float> samples) {
    std::lock_guard guard(lock);
    if (finished || wasCancelled) return;
    buffers.push_back(std::move(samples));
}

void ScriptedSpeechAnalysis::finishInput() {
    std::lock_guard guard(lock);
    finished = true;
}

// With holdFinalize set, the callback is parked until completeFinalize; otherwise it runs on the
// calling thread before this returns. The request is counted either way.
void ScriptedSpeechAnalysis::finalize(std::function<void()> done) {
    {
        std::lock_guard guard(lock);
        ++finalizations;
        if (holdFinalize) {
            heldFinalize.push_back(std::move(done));
            return;
        }
    }
    if (done) done();
}

// Parked finalize callbacks are left alone; completeFinalize still runs them after a cancel.
void ScriptedSpeechAnalysis::cancelAndFinishNow() {
    std::lock_guard guard(lock);
    wasCancelled = true;
    finished = true;
}

// Only a cancel silences results; they still go out after finishInput, as late results of a real
// recogniser would. The inner scope ends the lock before the handler runs, since a handler that
// calls yield or finalize would need the same mutex.
void ScriptedSpeechAnalysis::emit(const SpeechResult& result) {
    {
        std::lock_guard guard(lock);
        if (wasCancelled) return;
    }
    if (handlers.onResult) handlers.onResult(result);
}

void ScriptedSpeechAnalysis::failResults(const std::string& description) {
    {
        std::lock_guard guard(lock);
        if (wasCancelled) return;
    }
    if (handlers.onResultsFailed) handlers.onResultsFailed(description);
}

// Swapping empties the held list under the lock, so a callback runs once, in the order of the
// finalize calls. One that calls finalize again is parked for the next round instead of changing
// the list being walked.
void ScriptedSpeechAnalysis::completeFinalize() {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard guard(lock);
        pending.swap(heldFinalize);
    }
    for (auto& done : pending) {
        if (done) done();
    }
}

std::vector<std::vector<float>> ScriptedSpeechAnalysis::yielded() const {
    std::lock_guard guard(lock);
    return buffers;
}

std::size_t ScriptedSpeechAnalysis::yieldedSamples() const {
    std::lock_guard guard(lock);
    std::size_t total = 0;
    for (const auto& buffer : buffers) total += buffer.size();
    return total;
}

int ScriptedSpeechAnalysis::finalizeCount() const {
    std::lock_guard guard(lock);
    return finalizations;
}

bool ScriptedSpeechAnalysis::inputFinished() const {
    std::lock_guard guard(lock);
    return finished;
}

bool ScriptedSpeechAnalysis::cancelled() const {
    std::lock_guard guard(lock);
    return wasCancelled;
}

bool ScriptedSpeechTranscriber::isAvailable() {
    std::lock_guard guard(lock);
    return script.available;
}

// Returns the mapped value, not the identifier asked for; an identifier missing from the script's
// table is unsupported.
std::optional<std::string> ScriptedSpeechTranscriber::supportedLocale(const std::string& localeID) {
    std::lock_guard guard(lock);
    const auto found = script.supportedLocales.find(localeID);
    if (found == script.supportedLocales.end()) return std::nullopt;
    return found->second;
}

// A scripted error wins over the installed state. Otherwise true means a download is still needed,
// and the answer turns false once downloadAndInstall succeeds.
SpeechTranscriberSystem::AssetRequest ScriptedSpeechTranscriber::assetInstallationRequest(const std::string&) {
    std::lock_guard guard(lock);
    if (script.assetRequestError) return *script.assetRequestError;
    return !script.assetsInstalled;
}

std::optional<std::string> ScriptedSpeechTranscriber::downloadAndInstall(const std::string&) {
    std::lock_guard guard(lock);
    // Counted before the outcome is decided, so failed attempts are included. A scripted error
    // leaves assetsInstalled as it was and recurs until the script changes.
    ++downloadCount;
    if (script.downloadError) return script.downloadError;
    script.assetsInstalled = true;
    return std::nullopt;
}

void ScriptedSpeechTranscriber::reserve(const std::string&) {
    std::lock_guard guard(lock);
    ++reserveCount;
}

std::optional<SpeechAudioFormat> ScriptedSpeechTranscriber::bestAvailableAudioFormat(const std::string&) {
    std::lock_guard guard(lock);
    return script.format;
}

// A scripted error returns before anything is recorded, so analyses() lists only successful
// starts. The holdFinalize value is handed over at this point, and a later setScript does not
// reach analyses already started.
SpeechTranscriberSystem::StartResult ScriptedSpeechTranscriber::startAnalyzer(const std::string&,
                                                                             const SpeechAudioFormat&,
                                                                             Handlers handlers) {
    std::lock_guard guard(lock);
    if (script.startError) return *script.startError;
    auto analysis = std::make_shared<ScriptedSpeechAnalysis>(std::move(handlers), script.holdFinalize);
    started.push_back(analysis);
    return std::shared_ptr<SpeechAnalysis>(analysis);
}

// Replaces the whole script, including an assetsInstalled flag set by an earlier download; the
// counters and the started analyses are kept.
void ScriptedSpeechTranscriber::setScript(Script newScript) {
    std::lock_guard guard(lock);
    script = std::move(newScript);
}

std::vector<std::shared_ptr<ScriptedSpeechAnalysis>> ScriptedSpeechTranscriber::analyses() const {
    std::lock_guard guard(lock);
    return started;
}

// Returns nullptr until a start has succeeded.
std::shared_ptr<ScriptedSpeechAnalysis> ScriptedSpeechTranscriber::lastAnalysis() const {
    std::lock_guard guard(lock);
    return started.empty() ? nullptr : started.back();
}

int ScriptedSpeechTranscriber::downloads() const {
    std::lock_guard guard(lock);
    return downloadCount;
}

int ScriptedSpeechTranscriber::reservations() const {
    std::lock_guard guard(lock);
    return reserveCount;
}

}  // namespace qor::platform
