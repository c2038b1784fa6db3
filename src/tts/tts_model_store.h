#pragma once

#include "tts/tts_discovery.h"
#include "tts/tts_engine.h"
#include "tts/tts_model_state.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qor {

class Qwen3TTSEngine;
class SupertonicEngine;

/// The single owner of the two model engines and of their models' lifecycle: on disk or not,
/// downloading and loading in the background with progress, cancelling, deleting, the last
/// error per kind, and the last discovery of models and servers already on the machine. Every
/// change is reported through `onChange` on the main queue.
/// Queue: main (every member; background loads and scans return to the main queue). The static
/// file-system functions run on any thread.
class TTSModelStore final {
public:
    /// The process-wide store, created on first use and never destroyed.
    static TTSModelStore& shared();

    TTSModelStore();
    ~TTSModelStore();
    TTSModelStore(const TTSModelStore&) = delete;
    TTSModelStore& operator=(const TTSModelStore&) = delete;

    /// First rule that applies: system loaded; a load under way downloading; a last error
    /// failed; the engine loaded; the files complete in the cache, or a model of the kind found
    /// by discovery, on disk; else not on disk.
    TTSModelState state(TTSEngineKind kind) const;
    /// The Supertonic or Qwen3-TTS engine; nullptr for `system`. The engine lives as long as
    /// the store (and as long as a load or synthesis that holds it).
    std::shared_ptr<TTSEngine> engine(TTSEngineKind kind) const;
    /// Starts the download and load unless the model is loaded or a load is under way; a model
    /// not in the cache but found by discovery is linked in first. Returns at once.
    void ensureLoaded(TTSEngineKind kind);
    /// Stops a running load: its progress is forgotten at once and its late finish is dropped,
    /// even when a newer load of the kind has started meanwhile. Nothing without a load.
    void cancel(TTSEngineKind kind);
    /// Cancels, unloads and deletes the kind's cache folders; the bytes freed (measured before).
    /// `delete` in the store's vocabulary.
    std::int64_t deleteModel(TTSEngineKind kind);
    /// Reruns discovery in the background unless a scan is running.
    void rescan();
    /// Discovery found a model of this kind (linked or not).
    bool isAdopted(TTSEngineKind kind) const;

    const TTSDiscoveryResult& discovery() const { return discoveryResult; }
    bool scanning() const { return isScanning; }

    /// Called on the main queue after every change of progress, state, errors, scanning or
    /// discovery; setting it replaces the previous one.
    std::function<void()> onChange;
    /// The discovery `rescan` runs (on a background queue); `TTSDiscovery::scan()` unless a
    /// test replaces it.
    std::function<TTSDiscoveryResult()> scanner;

    /// The speech cache folder ("qwen3-speech" in the model-hub cache) of a repository id;
    /// nullopt for an id that could leave the cache.
    static std::optional<std::filesystem::path> cacheDir(const std::string& repoId);
    /// All of the Supertonic files, in the completeness order, exist in `dir`.
    static bool supertonicComplete(const std::filesystem::path& dir);
    /// The Qwen3-TTS model and its tokenizer each hold "model.safetensors" and "config.json".
    static bool qwen3Complete();
    static bool onDisk(TTSEngineKind kind);
    /// Bytes the kind's cache folders occupy: the allocated sizes of their files, symbolic links
    /// counting nothing and never followed; unreadable entries skipped.
    static std::int64_t diskBytes(TTSEngineKind kind);
    /// Links a discovered hub snapshot's entries into the store's cache (links that resolve to
    /// the hub's stored files); existing entries are kept; failures are skipped.
    static void adopt(const TTSFoundModel& found);

private:
    struct Task {
        std::uint64_t generation = 0;
        std::shared_ptr<TTSLoadCancellation> cancellation;
    };

    void finish(TTSEngineKind kind, std::uint64_t generation, std::optional<std::string> message);
    void notify();

    // Shared with the background load that runs on them; the store never replaces them.
    std::shared_ptr<SupertonicEngine> supertonic;
    std::shared_ptr<Qwen3TTSEngine> qwen3;
    TTSDiscoveryResult discoveryResult;
    bool isScanning = false;
    std::map<TTSEngineKind, Task> tasks;
    std::map<TTSEngineKind, double> progress;
    std::map<TTSEngineKind, std::string> errors;
    // Bumped for every load started; a finish or progress report of an older load is dropped.
    std::uint64_t engineLoadGeneration = 0;
    // Lifetime token: background work holds it weakly and does nothing once the store is gone.
    std::shared_ptr<void> lifetime;
};

}  // namespace qor
