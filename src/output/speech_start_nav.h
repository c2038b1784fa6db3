#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

/// What was in front when the user started to speak: the front application's bundle id, taken
/// at once, and its window title or terminal session, filled in later by a background capture.
/// A spoken registration names that place rather than whatever is in front when it runs.
/// Each speech start has a number; a capture that finishes after a newer start is dropped.
/// Queue: any (guarded by lock).
class SpeechStartNav final {
public:
    struct Snapshot {
        std::optional<std::string> bundleID;
        std::optional<std::string> title;
        std::optional<std::string> itermSession;
        bool operator==(const Snapshot&) const = default;
    };

    static SpeechStartNav& shared();
    SpeechStartNav() = default;
    SpeechStartNav(const SpeechStartNav&) = delete;
    SpeechStartNav& operator=(const SpeechStartNav&) = delete;

    /// A new speech start: stores the bundle id, clears title and session; the new number.
    std::uint64_t begin(std::optional<std::string> bundleID);
    /// Stores the capture of speech start `seq` (absent values clear); an older `seq` is ignored.
    void fillAsync(std::uint64_t seq, std::optional<std::string> title,
                   std::optional<std::string> itermSession);
    Snapshot snapshot();

private:
    std::mutex lock;
    std::uint64_t seq = 0;
    Snapshot current;
};

}  // namespace qor
