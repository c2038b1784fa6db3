/*
 * Collects what is learned about an utterance while it runs and hands it out a single time.
 * Setters may arrive from different threads in any order, each replacing its own fields under the
 * shared lock; one that arrives after the take changes no record.
 */
#include "settings/journal_context.h"

namespace qor {

void JournalContext::setAllowed(bool allowed) {
    std::lock_guard guard(lock);
    fields.allowed = allowed;
}

void JournalContext::setFrontBundleId(std::optional<std::string> id) {
    std::lock_guard guard(lock);
    fields.frontBundleId = std::move(id);
}

void JournalContext::setRouteCapture(std::shared_ptr<JournalRouteCapture> job) {
    std::lock_guard guard(lock);
    fields.routeCapture = std::move(job);
}

void JournalContext::recordSpec(std::string text, platform::WallTime at) {
    std::lock_guard guard(lock);
    fields.specText = std::move(text);
    fields.specReadyAt = at;
}

void JournalContext::setSpecMatched(bool matched) {
    std::lock_guard guard(lock);
    fields.specMatched = matched;
}

void JournalContext::noteFinal(std::string text, std::string kind,
                               std::optional<std::string> typedBundleId) {
    std::lock_guard guard(lock);
    fields.finalText = std::move(text);
    fields.kind = std::move(kind);
    fields.typedBundleId = std::move(typedBundleId);
}

// The flag is tested and set under the same lock, so of two racing flushes one gets the fields.
// The snapshot is a copy but shares the route capture.
std::optional<JournalContext::Snapshot> JournalContext::takeOnce() {
    std::lock_guard guard(lock);
    if (flushed) return std::nullopt;
    flushed = true;
    return fields;
}

}  // namespace qor
