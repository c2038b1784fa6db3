#include "output/speech_start_nav.h"

namespace qor {

SpeechStartNav& SpeechStartNav::shared() {
    // Never destroyed on purpose: a capture may still land from a background queue at exit.
    static SpeechStartNav* const instance = new SpeechStartNav();
    return *instance;
}

std::uint64_t SpeechStartNav::begin(std::optional<std::string> bundleID) {
    std::lock_guard guard(lock);
    ++seq;
    current = Snapshot{std::move(bundleID), std::nullopt, std::nullopt};
    return seq;
}

void SpeechStartNav::fillAsync(std::uint64_t forSeq, std::optional<std::string> title,
                               std::optional<std::string> itermSession) {
    std::lock_guard guard(lock);
    if (forSeq != seq) return;  // a newer speech start has begun; this capture is stale
    current.title = std::move(title);
    current.itermSession = std::move(itermSession);
}

SpeechStartNav::Snapshot SpeechStartNav::snapshot() {
    std::lock_guard guard(lock);
    return current;
}

}  // namespace qor
