#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {
class DispatchQueue;
}

namespace qor {

/// Remembers short final texts so that a recogniser's repeated noise phrase is dropped: a short
/// text heard again within `windowSec` becomes a known ghost, and stays one for `ttlSec`, across
/// restarts (kept in "ghost-ring.json").
/// Queue: any (guarded by lock); file writes run on `ioQueue` ("velmora-qor.ghost-ring").
class GhostRing final {
public:
    struct KnownGhost {
        std::string text;
        double at = 0;  // seconds since 1970 when it became known
        bool operator==(const KnownGhost&) const = default;
    };

    /// The values the dictation core uses.
    struct Config {
        std::optional<std::filesystem::path> url;  // none: memory only
        double windowSec = 30;
        int liveCap = 3;
        double ttlSec = 604'800;  // 7 days
        int knownCap = 64;
        int maxLen = 5;                       // characters (grapheme clusters)
        std::uint64_t maxFileBytes = 262'144;  // 256 KiB
    };

    /// `velmoraConfigDir()` / "ghost-ring.json".
    static std::filesystem::path defaultURL();

    /// Reads the file once, on the calling thread, with the current wall-clock time. A null
    /// `ioQueue` gets a serial queue "velmora-qor.ghost-ring".
    explicit GhostRing(Config config,
                       std::shared_ptr<platform::DispatchQueue> ioQueue = nullptr);
    GhostRing(const GhostRing&) = delete;
    GhostRing& operator=(const GhostRing&) = delete;

    /// Records one final text; true when it is a ghost (heard within the window, or known).
    /// `monotonicNow` in seconds of uptime, `wallNow` in seconds since 1970. A text longer
    /// than `maxLen` characters, or empty, gives false and leaves no trace.
    bool note(std::string_view text, double monotonicNow, double wallNow);

    /// The known ghosts now (unordered).
    std::vector<KnownGhost> knownGhosts() const;

    /// The comparison key: trimmed and lower-cased; punctuation stays.
    static std::string key(std::string_view text);

private:
    struct LiveEntry {
        std::string text;
        double at = 0;
    };

    void load(double wallNow);
    void pruneKnownLocked(double wallNow);
    void trimKnownLocked();
    std::vector<KnownGhost> knownArrayLocked() const;
    void persist(std::vector<KnownGhost> entries, std::uint64_t generation);

    const Config config;
    const std::shared_ptr<platform::DispatchQueue> ioQueue;
    mutable std::mutex lock;
    std::deque<LiveEntry> live;          // oldest first
    std::map<std::string, double> known;  // key → seconds since 1970
    // Taken with each snapshot under `lock`: two promotions racing to `ioQueue` may arrive in
    // either order, and a write older than one already made is dropped.
    std::uint64_t persistGeneration = 0;
    // The generation last written; only `ioQueue` touches it. Shared with the queued writes,
    // which may outlive the ring.
    std::shared_ptr<std::uint64_t> writtenGeneration = std::make_shared<std::uint64_t>(0);
};

}  // namespace qor
