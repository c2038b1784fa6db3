/*
 * Tracks what each speech model is doing and moves it between absent, on disk, loading, loaded and
 * failed. ensureLoaded records a task on the main queue, runs the blocking engine load on a
 * background queue, and brings progress and the outcome back to main, where finish settles the
 * maps that state reads. Each report carries the generation of its load and a weak lifetime token,
 * so those from a cancelled load or a destroyed store are dropped. The maps have no lock and rely
 * on being touched on the main queue only. The static functions work on the cache folders alone.
 */
#include "tts/tts_model_store.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/tts_runtime/speech_model_runtime.h"
#include "settings/log_line.h"
#include "tts/file_size_text.h"
#include "tts/qwen3_tts_engine.h"
#include "tts/supertonic_engine.h"
#include "tts/tts_catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <sys/stat.h>
#include <system_error>

namespace qor {

namespace {

// Names that must all be present before a Supertonic folder counts as complete. Only existence is
// tested, so an entry may be a file, a folder or a link to either.
constexpr const char* kSupertonicFiles[] = {"tts.json", "unicode_indexer.json", "voice_styles",
                                            "DurationPredictor.mlpackage", "TextEncoder.mlpackage",
                                            "VectorEstimator.mlpackage", "Vocoder.mlpackage"};

// Follows links, so a link whose target is gone counts as absent. An unreadable path gives false
// instead of throwing.
bool entryExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The main repository first, then the extras. Completeness of Qwen3-TTS, size and deletion all
// walk this list, so a repository added to the spec is covered by all three.
std::vector<std::string> repositories(const TTSModelSpec& spec) {
    std::vector<std::string> repos{spec.modelId};
    repos.insert(repos.end(), spec.extraModelIds.begin(), spec.extraModelIds.end());
    return repos;
}

// Allocated bytes of the files below `folder`; a symbolic link adds nothing and is not followed.
std::int64_t allocatedBytes(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::none, error);
    // A folder that does not exist or cannot be opened counts as 0 bytes.
    if (error) return 0;
    std::int64_t total = 0;
    for (std::filesystem::recursive_directory_iterator end; it != end; it.increment(error)) {
        // An error during the walk ends it, and the total so far is returned.
        if (error) break;
        struct stat info {};
        // lstat describes the link itself, not its target, which is what lets the next test
        // recognise links.
        if (::lstat(it->path().c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) continue;
        // A folder has no allocated file size of its own (the platform reports none), so it adds 0.
        if (S_ISDIR(info.st_mode)) continue;
        // Allocated size can differ from file length: a 100-byte file that occupies 8 blocks adds
        // 4096.
        total += static_cast<std::int64_t>(info.st_blocks) * 512;  // st_blocks counts 512-byte units
    }
    return total;
}

}  // namespace

TTSModelStore& TTSModelStore::shared() {
    // Never destroyed: background loads may still report while the process exits.
    static TTSModelStore* const instance = new TTSModelStore();
    return *instance;
}

TTSModelStore::TTSModelStore()
    : scanner([] { return TTSDiscovery::scan(); }),
      supertonic(std::make_shared<SupertonicEngine>()),
      qwen3(std::make_shared<Qwen3TTSEngine>()),
      lifetime(std::make_shared<int>(0)) {}

TTSModelStore::~TTSModelStore() {
    lifetime.reset();  // first: late replies see the store gone
    // Running loads hold their own references to engine and cancellation, so they can end after
    // the store is gone; the flag makes them discard their model.
    for (auto& [kind, task] : tasks) task.cancellation->cancel();
}

// The order matters. A running load hides an old error, and an error hides files that are on disk,
// so a model that failed to load shows as failed, and is not usable for routing, until a new load
// starts or the model is deleted.
TTSModelState TTSModelStore::state(TTSEngineKind kind) const {
    if (kind == TTSEngineKind::system) return TTSModelState::loaded();
    if (const auto it = progress.find(kind); it != progress.end()) return TTSModelState::downloading(it->second);
    if (const auto it = errors.find(kind); it != errors.end()) return TTSModelState::failed(it->second);
    if (const auto engine = this->engine(kind); engine && engine->isLoaded()) return TTSModelState::loaded();
    if (onDisk(kind)) return TTSModelState::onDisk();
    if (isAdopted(kind)) return TTSModelState::onDisk();
    return TTSModelState::notOnDisk();
}

std::shared_ptr<TTSEngine> TTSModelStore::engine(TTSEngineKind kind) const {
    switch (kind) {
        case TTSEngineKind::system: return nullptr;
        case TTSEngineKind::supertonic: return supertonic;
        case TTSEngineKind::qwen3tts: return qwen3;
    }
    return nullptr;
}

bool TTSModelStore::isAdopted(TTSEngineKind kind) const {
    return std::any_of(discoveryResult.models.begin(), discoveryResult.models.end(),
                       [kind](const TTSFoundModel& model) { return model.kind == kind; });
}

// The system kind has no engine here and returns at once, as does a kind that is loading or
// loaded, so at most one task per kind is recorded.
void TTSModelStore::ensureLoaded(TTSEngineKind kind) {
    const std::shared_ptr<TTSEngine> target = engine(kind);
    if (!target || tasks.contains(kind) || target->isLoaded()) return;
    // Adoption comes before the on-disk test below, because linking the found files may complete
    // the cache and turn a download into a plain load.
    if (!onDisk(kind)) {
        const auto found = std::find_if(discoveryResult.models.begin(), discoveryResult.models.end(),
                                        [kind](const TTSFoundModel& model) { return model.kind == kind; });
        if (found != discoveryResult.models.end()) adopt(*found);
    }
    const bool wasOnDisk = onDisk(kind);
    errors.erase(kind);
    // Files already on disk start at 1.0, since nothing is left to download; otherwise the bar
    // starts at 0.0. The entry also makes state report downloading from this moment.
    progress[kind] = wasOnDisk ? 1.0 : 0.0;
    // One counter serves all kinds, so a number is not reused when a kind is cancelled and started
    // again.
    const std::uint64_t generation = ++engineLoadGeneration;
    auto cancellation = std::make_shared<TTSLoadCancellation>();
    tasks[kind] = Task{generation, cancellation};
    notify();

    const double startedAt = platform::uptime();
    const std::weak_ptr<void> alive = lifetime;
    // Runs on whichever thread the component reports from, so it touches no member there and only
    // posts to the main queue. The token is tested before any use of this.
    auto report = [this, alive, kind, generation](double fraction) {
        platform::DispatchQueue::main().async([this, alive, kind, generation, fraction] {
            if (alive.expired()) return;
            const auto task = tasks.find(kind);
            if (task == tasks.end() || task->second.generation != generation || !progress.contains(kind)) return;
            // Out-of-range fractions are pulled in, so 1.2 is stored as 1.0.
            progress[kind] = std::clamp(fraction, 0.0, 1.0);
            notify();
        });
    };
    // The closure holds the engine by shared pointer, so the blocking load stays valid even if the
    // store is destroyed meanwhile.
    platform::DispatchQueue::global(platform::QoS::utility).async([this, alive, target, kind, generation, wasOnDisk,
                                                                   startedAt, cancellation, report] {
        const std::optional<TTSEngineError> failure = target->load(report, cancellation);
        std::optional<std::string> message;
        if (!failure) {
            logLine(fmt::format("알림 음성 모델 {} {} {:.1f}초", rawValue(kind), wasOnDisk ? "올림" : "받고 올림",
                                platform::uptime() - startedAt));
        } else if (failure->kind != TTSEngineError::Kind::cancelled) {
            message = failure->description();
            logLine(fmt::format("알림 음성 모델 {} 실패: {}", rawValue(kind), *message));
        }
        platform::DispatchQueue::main().async([this, alive, kind, generation, message] {
            if (alive.expired()) return;
            finish(kind, generation, message);
        });
    });
}

// Ends a load on the main queue: no message means success and clears the error, a message becomes
// the failed state. Example: load 1 is cancelled and load 2 starts; when load 1 reports, the task
// holds generation 2, so load 2 keeps its task and progress.
void TTSModelStore::finish(TTSEngineKind kind, std::uint64_t generation, std::optional<std::string> message) {
    const auto task = tasks.find(kind);
    // A cancelled load ends after its task was removed, possibly after a newer load started.
    if (task == tasks.end() || task->second.generation != generation) return;
    tasks.erase(task);
    progress.erase(kind);
    if (message) {
        errors[kind] = *message;
    } else {
        errors.erase(kind);
    }
    notify();
}

void TTSModelStore::cancel(TTSEngineKind kind) {
    const auto task = tasks.find(kind);
    if (task == tasks.end()) return;
    // Only sets a flag. The component call runs on until it returns, and the engine then discards
    // the result. Since the task is erased here, ensureLoaded can start a new load without
    // waiting.
    task->second.cancellation->cancel();
    tasks.erase(task);
    progress.erase(kind);
    logLine(fmt::format("알림 음성 모델 {} 받기 취소", rawValue(kind)));
    notify();
}

// Cancelling comes first, so that a load still under way does not publish its model after the
// unload. The discovery result stays untouched, so a kind that discovery found still reports on
// disk afterwards.
std::int64_t TTSModelStore::deleteModel(TTSEngineKind kind) {
    cancel(kind);
    const auto spec = TTSCatalog::spec(kind);
    if (!spec) return 0;
    // Measured before removal, as the folders are gone afterwards. Links count nothing, so a model
    // that was only linked in from the hub frees 0 bytes.
    const std::int64_t freed = diskBytes(kind);
    if (kind == TTSEngineKind::supertonic) supertonic->unload();
    if (kind == TTSEngineKind::qwen3tts) qwen3->unload();
    for (const std::string& repo : repositories(*spec)) {
        const auto dir = cacheDir(repo);
        if (!dir) continue;
        std::error_code error;
        std::filesystem::remove_all(*dir, error);  // removes links, never what they point at
    }
    errors.erase(kind);
    logLine(fmt::format("알림 음성 모델 {} 지움({})", rawValue(kind), FileSizeText::megabytesOrGigabytes(freed)));
    notify();
    return freed;
}

void TTSModelStore::rescan() {
    // One scan at a time; a request made during a scan is dropped, not queued.
    if (isScanning) return;
    isScanning = true;
    notify();
    const std::weak_ptr<void> alive = lifetime;
    // The scanner is copied into the closure, so replacing the member during a scan does not
    // affect the one running. An empty scanner yields an empty result, which still ends the scan.
    platform::DispatchQueue::global(platform::QoS::utility).async([this, alive, scan = scanner] {
        TTSDiscoveryResult result = scan ? scan() : TTSDiscoveryResult{};
        platform::DispatchQueue::main().async([this, alive, result = std::move(result)]() mutable {
            // The result and the flag change together on the main queue, so a listener never sees
            // the new discovery with scanning still set.
            if (alive.expired()) return;
            discoveryResult = std::move(result);
            isScanning = false;
            notify();
        });
    });
}

void TTSModelStore::notify() {
    // Calls a copy, so a listener that replaces onChange does not destroy the function that is
    // still executing.
    const std::function<void()> listener = onChange;
    if (!listener) return;
    if (platform::DispatchQueue::main().isCurrent()) {
        listener();
        return;
    }
    // Away from the main queue the call is posted, and onChange is read again on arrival, so the
    // listener set at that time is the one called.
    const std::weak_ptr<void> alive = lifetime;
    platform::DispatchQueue::main().async([this, alive] {
        if (alive.expired() || !onChange) return;
        onChange();
    });
}

std::optional<std::filesystem::path> TTSModelStore::cacheDir(const std::string& repoId) {
    return platform::SpeechModelCache::cacheDir(repoId);
}

bool TTSModelStore::supertonicComplete(const std::filesystem::path& dir) {
    return std::all_of(std::begin(kSupertonicFiles), std::end(kSupertonicFiles),
                       [&dir](const char* name) { return entryExists(dir / name); });
}

// Needs every repository, so a model without its tokenizer is incomplete. A repository id without
// a cache folder also gives false.
bool TTSModelStore::qwen3Complete() {
    for (const std::string& repo : repositories(TTSCatalog::qwen3())) {
        const auto dir = cacheDir(repo);
        if (!dir || !entryExists(*dir / "model.safetensors") || !entryExists(*dir / "config.json")) return false;
    }
    return true;
}

bool TTSModelStore::onDisk(TTSEngineKind kind) {
    switch (kind) {
        case TTSEngineKind::system: return true;
        case TTSEngineKind::supertonic: {
            const auto dir = cacheDir(TTSCatalog::supertonic().modelId);
            return dir && supertonicComplete(*dir);
        }
        case TTSEngineKind::qwen3tts: return qwen3Complete();
    }
    return false;
}

// Sums all repositories of the kind; a kind without a catalog entry, or an id without a cache
// folder, adds 0.
std::int64_t TTSModelStore::diskBytes(TTSEngineKind kind) {
    const auto spec = TTSCatalog::spec(kind);
    if (!spec) return 0;
    std::int64_t total = 0;
    for (const std::string& repo : repositories(*spec)) {
        if (const auto dir = cacheDir(repo)) total += allocatedBytes(*dir);
    }
    return total;
}

// Does nothing when the cache is already complete. Otherwise it pairs each snapshot with the
// repository whose cache folder receives its links.
void TTSModelStore::adopt(const TTSFoundModel& found) {
    const auto spec = TTSCatalog::spec(found.kind);
    if (onDisk(found.kind) || !spec) return;
    std::vector<std::pair<std::filesystem::path, std::string>> pairs{{found.snapshot, spec->modelId}};
    // The tokenizer is paired with the first extra repository, and only if discovery found one and
    // the spec names one.
    if (found.tokenizerSnapshot && !spec->extraModelIds.empty()) {
        pairs.emplace_back(*found.tokenizerSnapshot, spec->extraModelIds.front());
    }
    for (const auto& [snapshot, repo] : pairs) {
        const auto dir = cacheDir(repo);
        if (!dir) continue;
        std::error_code error;
        std::filesystem::create_directories(*dir, error);
        std::filesystem::directory_iterator it(snapshot, error);
        if (error) continue;
        // Walks only the top level, so a subfolder such as voice_styles becomes a single link to
        // the whole folder.
        for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
            if (error) break;
            // The link keeps the snapshot's entry name even if the target is stored under another,
            // because the completeness tests look for these names.
            const std::filesystem::path link = *dir / it->path().filename();
            std::error_code linkError;
            // symlink_status does not follow links, so even a link whose target is missing counts
            // as existing and is left alone.
            if (std::filesystem::exists(std::filesystem::symlink_status(link, linkError))) continue;
            // Resolved all the way, so the link points at the hub's stored file itself.
            const std::filesystem::path target = std::filesystem::canonical(it->path(), linkError);
            // An entry that cannot be resolved, such as a broken link in the snapshot, is skipped
            // and the rest are still linked.
            if (linkError) continue;
            std::filesystem::create_symlink(target, link, linkError);
        }
    }
    logLine(fmt::format("알림 음성 모델 {}: 허브 캐시에서 들임", rawValue(found.kind)));
}

}  // namespace qor
