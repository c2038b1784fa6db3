#pragma once

#include "tts/tts_engine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// A speech model another tool already put into the model-hub cache.
struct TTSFoundModel {
    TTSEngineKind kind = TTSEngineKind::supertonic;  // only supertonic or qwen3tts
    std::string repo;                                // "org/name"
    std::filesystem::path snapshot;                  // the snapshot folder examined
    std::optional<std::filesystem::path> tokenizerSnapshot;  // qwen3tts: the tokenizer's snapshot

    bool operator==(const TTSFoundModel&) const = default;
};

/// A local speech server that answered on the loopback interface.
struct TTSFoundServer {
    std::string name;  // from the port table
    int port = 0;
    bool hasSpeechAPI = false;  // it listed voices on "/v1/audio/voices" (not only a model list)

    bool operator==(const TTSFoundServer&) const = default;
};

/// The models and servers one discovery found.
struct TTSDiscoveryResult {
    std::vector<TTSFoundModel> models;
    std::vector<TTSFoundServer> servers;

    bool operator==(const TTSDiscoveryResult&) const = default;
};

/// Finds speech models already in the model-hub cache and local speech servers on the IPv4
/// loopback address. Servers are only listed: the probes are the only requests sent to them.
/// Nothing here reports an error; every failure shrinks the result.
/// Queue: any (no state); `scan`, `scanHub` and `scanServers` block, so they run on a
/// background queue (the model store's task).
namespace TTSDiscovery {

/// The outcome of one HTTP probe.
enum class Probe { none, version, voices, ttsModels };

/// One probed server: its port and its name.
struct KnownPort {
    int port = 0;
    std::string name;
};

/// 11434 "Ollama", 8880 "Kokoro-FastAPI", 8000 "mlx-audio", 8080 "LocalAI", 4123 and 8004
/// "Chatterbox".
const std::vector<KnownPort>& knownPorts();

/// The loopback address every probe goes to and servers are shown with.
inline constexpr const char* kLoopbackHost = "127.0.0.1";
/// The tokenizer repository paired with Qwen3-TTS.
inline constexpr const char* kQwen3TokenizerRepo = "Qwen/Qwen3-TTS-Tokenizer-12Hz";
/// Configuration files of this size or more are not parsed.
inline constexpr std::uintmax_t kMaxConfigBytes = 2'000'000;

/// What a scan looks at; the defaults are the application's.
struct ScanOptions {
    std::map<std::string, std::string> environment;  // empty: the process environment
    std::vector<KnownPort> ports = knownPorts();
    double timeoutSec = 0.3;
};

/// The whole discovery (hub cache, then servers) with one log line. Never fails.
TTSDiscoveryResult scan(const ScanOptions& options = {});

/// `HF_HUB_CACHE` when set and not empty, else `HF_HOME`/hub, else ~/.cache/huggingface/hub.
std::filesystem::path hubCacheDir(const std::map<std::string, std::string>& env);
/// The usable models in one hub cache folder, in folder-name order.
std::vector<TTSFoundModel> scanHub(const std::filesystem::path& hub);
/// Which engine a snapshot serves, from its entry names and parsed "config.json" (the id takes
/// no part); nullopt when none.
std::optional<TTSEngineKind> classifyRepo(std::string_view repo, const std::set<std::string>& files,
                                          const nlohmann::json* config);
/// Probes every row concurrently (request time-out `timeoutSec`, whole request three times
/// that, no proxy); the servers found, by port ascending.
std::vector<TTSFoundServer> scanServers(double timeoutSec, const std::vector<KnownPort>& ports = knownPorts());
/// Judges one HTTP answer.
Probe classifyServer(std::string_view path, int status, std::string_view body);
/// True when the lower-cased id contains a speech-model keyword ("tts", "kokoro", …).
bool looksLikeTTS(std::string_view id);

}  // namespace TTSDiscovery

}  // namespace qor
