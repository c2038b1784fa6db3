/*
 * Looks for usable speech models in the hub cache folder and for speech servers on known loopback
 * ports. `scan` runs both halves in turn: the hub walk reads entry names and small configuration
 * files and hands them to `classifyRepo`, while the server half probes the ports in parallel and
 * hands each answer to `classifyServer`. Those two judges touch neither disk nor network, so they
 * can be exercised with plain data. Anything unreadable or unexpected counts as not found.
 */
#include "tts/tts_discovery.h"

#include "platform/asr_runtime/model_hub_cache.h"
#include "platform/files/file_system.h"
#include "platform/http/http_client.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace qor {

namespace {

// Every graph and every companion must be present for a snapshot to count as Supertonic. The names
// are compared exactly, including case, and may be folders as well as files.
constexpr const char* kSupertonicGraphs[] = {"DurationPredictor.mlpackage", "TextEncoder.mlpackage",
                                             "VectorEstimator.mlpackage", "Vocoder.mlpackage"};
constexpr const char* kSupertonicCompanions[] = {"tts.json", "unicode_indexer.json", "voice_styles"};
constexpr const char* kTTSKeywords[] = {"tts", "kokoro", "speech", "voice", "chatterbox", "phonon", "supertonic", "orpheus"};
// Probe answers are a few hundred bytes; a server that floods is cut off.
constexpr std::size_t kMaxProbeBytes = 1024 * 1024;

// Directory iteration has no defined order, so the names are sorted to make scans repeatable. A
// folder that is missing or cannot be opened gives an empty list.
std::vector<std::string> sortedNames(const std::filesystem::path& folder, bool* failed = nullptr) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        if (failed) *failed = true;
        return names;
    }
    for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        // An error midway ends the walk but keeps the names read so far.
        if (error) break;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps empty pieces and returns at least one piece: "org--name" split at "--" gives "org" and
// "name", and a text without the separator comes back whole. The separator must not be empty, or
// `start` would never advance.
std::vector<std::string> splitAll(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + separator.size();
    }
}

std::optional<nlohmann::json> readSnapshotConfig(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before reading, so an oversized file is never brought into memory. The
    // limit itself is already too large: 1,999,999 bytes pass, 2,000,000 do not.
    if (error || size >= TTSDiscovery::kMaxConfigBytes) return std::nullopt;
    const auto bytes = platform::FileSystem::readFile(path);
    if (!bytes) return std::nullopt;
    auto json = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

// A missing key or a value of another type is simply a mismatch; the type test must come before
// `get_ref`, which throws on a wrong type.
bool isString(const nlohmann::json& config, const char* key, std::string_view expected) {
    const auto it = config.find(key);
    return it != config.end() && it->is_string() && it->get_ref<const std::string&>() == expected;
}

std::string processVariable(const char* name) {
    const char* value = std::getenv(name);
    // `getenv` gives null for an unset variable, and a string must not be built from null; unset
    // and empty therefore look the same to callers.
    return value ? std::string(value) : std::string();
}

TTSDiscovery::Probe probe(const platform::HttpClient& client, int port, const char* path) {
    platform::HttpRequest request;
    request.url = fmt::format("http://{}:{}{}", TTSDiscovery::kLoopbackHost, port, path);
    const platform::HttpResult result = client.perform(request);
    // No response at all, as with a closed port or a time-out, is the ordinary case and means
    // nothing was found there.
    if (!result.response) return TTSDiscovery::Probe::none;
    return TTSDiscovery::classifyServer(path, result.response->status, result.response->body);
}

std::optional<TTSFoundServer> probeServer(const platform::HttpClient& client, const TTSDiscovery::KnownPort& row) {
    using TTSDiscovery::Probe;
    // The row's name, not its port, selects this stricter test. Both answers are required: the
    // version shows that the expected server is there, and the model list that it has a speech
    // model. Voices are not asked for, so `hasSpeechAPI` stays false.
    if (row.name == "Ollama") {
        if (probe(client, row.port, "/api/version") != Probe::version) return std::nullopt;
        if (probe(client, row.port, "/v1/models") != Probe::ttsModels) return std::nullopt;
        return TTSFoundServer{row.name, row.port, false};
    }
    // The voice list is tried first because it is the stronger sign and sets `hasSpeechAPI`; the
    // model list is only a fallback, so a row costs at most two requests.
    if (probe(client, row.port, "/v1/audio/voices") == Probe::voices) return TTSFoundServer{row.name, row.port, true};
    if (probe(client, row.port, "/v1/models") == Probe::ttsModels) return TTSFoundServer{row.name, row.port, false};
    return std::nullopt;
}

}  // namespace

const std::vector<TTSDiscovery::KnownPort>& TTSDiscovery::knownPorts() {
    static const std::vector<KnownPort>* const rows = new std::vector<KnownPort>{
        {11434, "Ollama"}, {8880, "Kokoro-FastAPI"}, {8000, "mlx-audio"},
        {8080, "LocalAI"}, {4123, "Chatterbox"},     {8004, "Chatterbox"},
    };
    return *rows;
}

std::filesystem::path TTSDiscovery::hubCacheDir(const std::map<std::string, std::string>& env) {
    return platform::ModelHubCache::hubRoot([&env](const char* name) {
        const auto it = env.find(name);
        // A variable absent from the map is reported as empty, and the process environment is not
        // consulted here.
        return it == env.end() ? std::string() : it->second;
    });
}

std::optional<TTSEngineKind> TTSDiscovery::classifyRepo(std::string_view, const std::set<std::string>& files,
                                                        const nlohmann::json* config) {
    const auto has = [&files](const char* name) { return files.contains(name); };
    // Supertonic is recognised by entry names alone, so it needs no configuration and is tested
    // first.
    if (std::all_of(std::begin(kSupertonicCompanions), std::end(kSupertonicCompanions), has) &&
        std::all_of(std::begin(kSupertonicGraphs), std::end(kSupertonicGraphs), has)) {
        return TTSEngineKind::supertonic;
    }
    // `config` may be null. All three configuration values must match and a weights file, whole or
    // as the index of a split one, must be there; another size or type of the same model family is
    // not accepted.
    if (config && config->is_object() && isString(*config, "model_type", "qwen3_tts") &&
        isString(*config, "tts_model_type", "custom_voice") &&
        (has("model.safetensors") || has("model.safetensors.index.json")) && isString(*config, "tts_model_size", "0b6")) {
        return TTSEngineKind::qwen3tts;
    }
    return std::nullopt;
}

std::vector<TTSFoundModel> TTSDiscovery::scanHub(const std::filesystem::path& hub) {
    struct Found {
        std::string repo;
        std::filesystem::path snapshot;
        TTSEngineKind kind;
    };
    // Collected during the walk and paired afterwards, since a model's folder can sort before the
    // tokenizer's.
    std::optional<std::filesystem::path> tokenizerSnapshot;
    std::vector<Found> found;
    constexpr std::string_view kPrefix = "models--";
    for (const std::string& entry : sortedNames(hub)) {
        if (entry.rfind(kPrefix, 0) != 0) continue;
        const std::vector<std::string> pieces = splitAll(std::string_view(entry).substr(kPrefix.size()), "--");
        // A folder such as "models--name" has no organisation part and is skipped.
        if (pieces.size() < 2) continue;
        std::string repo = pieces.front();
        // Rebuilds the repository id: "models--Qwen--Qwen3-TTS-Tokenizer-12Hz" becomes
        // "Qwen/Qwen3-TTS-Tokenizer-12Hz".
        for (std::size_t i = 1; i < pieces.size(); ++i) repo += "/" + pieces[i];

        const std::filesystem::path snapshots = hub / entry / "snapshots";
        const std::vector<std::string> revisions = sortedNames(snapshots);
        if (revisions.empty()) continue;
        // Only this one revision is examined; if it is incomplete, the others are not tried.
        const std::filesystem::path snapshot = snapshots / revisions.back();  // by name, not by date
        std::set<std::string> files;
        for (std::string& name : sortedNames(snapshot)) files.insert(std::move(name));

        if (repo == kQwen3TokenizerRepo && files.contains("model.safetensors")) {
            tokenizerSnapshot = snapshot;
            // The tokenizer is a part of another model and is not listed as one itself.
            continue;
        }
        std::optional<nlohmann::json> config;
        if (files.contains("config.json")) config = readSnapshotConfig(snapshot / "config.json");
        if (const auto kind = classifyRepo(repo, files, config ? &*config : nullptr)) {
            found.push_back({repo, snapshot, *kind});
        }
    }
    std::vector<TTSFoundModel> models;
    for (const Found& item : found) {
        TTSFoundModel model{item.kind, item.repo, item.snapshot, std::nullopt};
        if (item.kind == TTSEngineKind::qwen3tts) {
            if (!tokenizerSnapshot) continue;  // useless without its tokenizer
            model.tokenizerSnapshot = tokenizerSnapshot;
        }
        models.push_back(std::move(model));
    }
    return models;
}

// Judges by the path asked and the shape of the JSON, so an unrelated service that merely answers
// 200 on the port is not taken for a speech server. An unknown path gives `none`.
TTSDiscovery::Probe TTSDiscovery::classifyServer(std::string_view path, int status, std::string_view body) {
    if (status != 200) return Probe::none;
    const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return Probe::none;
    if (path == "/api/version") {
        const auto it = json.is_object() ? json.find("version") : json.end();
        return json.is_object() && it != json.end() && it->is_string() ? Probe::version : Probe::none;
    }
    if (path == "/v1/audio/voices") {
        // Two shapes are accepted, a bare array or an object with a "voices" array. An empty list
        // gives `none`, which lets the caller go on to the model list.
        if (json.is_array()) return json.empty() ? Probe::none : Probe::voices;
        if (!json.is_object()) return Probe::none;
        const auto it = json.find("voices");
        return it != json.end() && it->is_array() && !it->empty() ? Probe::voices : Probe::none;
    }
    if (path == "/v1/models") {
        if (!json.is_object()) return Probe::none;
        const auto data = json.find("data");
        if (data == json.end() || !data->is_array()) return Probe::none;
        // One entry that is not an object rejects the whole answer: {"data":[{"id":"kokoro"},3]}
        // gives `none`. An empty array passes this test and ends as `none` after the loop.
        if (!std::all_of(data->begin(), data->end(), [](const nlohmann::json& item) { return item.is_object(); })) {
            return Probe::none;
        }
        for (const auto& item : *data) {
            const auto id = item.find("id");
            // A missing or non-text id becomes an empty string, which contains no keyword, so the
            // search moves on to the next entry.
            const std::string text = id != item.end() && id->is_string() ? id->get<std::string>() : std::string();
            if (looksLikeTTS(text)) return Probe::ttsModels;
        }
        return Probe::none;
    }
    return Probe::none;
}

bool TTSDiscovery::looksLikeTTS(std::string_view id) {
    const std::string lowered = platform::Text::lower(id);
    // The keywords are lower case, so the id must be lowered first; a keyword counts anywhere
    // inside it, as in "My-TTS-1".
    return std::any_of(std::begin(kTTSKeywords), std::end(kTTSKeywords),
                       [&lowered](const char* keyword) { return lowered.find(keyword) != std::string::npos; });
}

std::vector<TTSFoundServer> TTSDiscovery::scanServers(double timeoutSec, const std::vector<KnownPort>& ports) {
    platform::HttpClientOptions options;
    options.requestTimeoutSec = timeoutSec;
    // With the default 0.3 s this allows 0.9 s for a request, so a row with two requests in
    // sequence may take about 1.8 s.
    options.resourceTimeoutSec = 3 * timeoutSec;
    options.maxResponseBytes = kMaxProbeBytes;
    const platform::HttpClient client(options);
    // Every port at once, each on a thread of its own that the scan joins: the probes block in
    // the HTTP client, and the time-outs bound each of them, so the scan ends within a few
    // resource time-outs even when every port stays silent. One slot per row, no shared state.
    std::vector<std::optional<TTSFoundServer>> slots(ports.size());
    std::vector<std::thread> probes;
    probes.reserve(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // `i` is captured by value because the loop changes it while threads run; the references
        // hold because the threads are joined before this function returns.
        probes.emplace_back([&client, &slots, &ports, i] { slots[i] = probeServer(client, ports[i]); });
    }
    // Joining also makes the threads' writes visible, so the slots may be read only after this
    // loop.
    for (std::thread& thread : probes) thread.join();
    std::vector<TTSFoundServer> servers;
    for (auto& slot : slots) {
        if (slot) servers.push_back(std::move(*slot));
    }
    // Slots are in table order, so the sort is needed: a table with 11434 first still lists 4123
    // before it. Rows with equal ports keep their table order.
    std::stable_sort(servers.begin(), servers.end(),
                     [](const TTSFoundServer& a, const TTSFoundServer& b) { return a.port < b.port; });
    return servers;
}

TTSDiscoveryResult TTSDiscovery::scan(const ScanOptions& options) {
    std::map<std::string, std::string> env = options.environment;
    // A map with any entry is used as it stands and never mixed with the process environment, so a
    // caller can point the scan at another cache.
    if (env.empty()) {
        for (const char* name : {"HF_HUB_CACHE", "HF_HOME"}) env[name] = processVariable(name);
    }
    // The caller's background task runs the hub walk first; the probes start once it is done.
    TTSDiscoveryResult result;
    result.models = scanHub(hubCacheDir(env));
    result.servers = scanServers(options.timeoutSec, options.ports);

    std::string kinds;
    for (const TTSFoundModel& model : result.models) {
        if (!kinds.empty()) kinds += ",";
        kinds += rawValue(model.kind);
    }
    std::string servers;
    for (const TTSFoundServer& server : result.servers) {
        if (!servers.empty()) servers += ", ";
        servers += fmt::format("{} ({}:{})", server.name, kLoopbackHost, server.port);
    }
    logLine(fmt::format("음성 자동 발견: 모델 {}개({}) · 서버 {}개({})", result.models.size(), kinds,
                        result.servers.size(), servers));
    return result;
}

}  // namespace qor
