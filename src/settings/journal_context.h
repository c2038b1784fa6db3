#pragma once

#include "platform/clock/clock.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

/// The running terminal-route capture of one utterance, as the journal needs it. The text
/// output area implements it around its `RouteCaptureJob` and `RouteCapture`; tests use a fake.
/// Queue: any (the journal calls it on "velmora.journal"; both calls may block).
class JournalRouteCapture {
public:
    virtual ~JournalRouteCapture() = default;

    /// `RouteCapture.currentSessionId(timeout:)`: the terminal's current session id, or nullopt
    /// when the terminal does not answer within `timeoutSec`.
    virtual std::optional<std::string> currentSessionId(double timeoutSec) = 0;
    /// `RouteCapture.routeJSON` of `RouteCaptureJob.wait(timeout:)` with the typed ids: the
    /// record's "route" object. Never fails; a capture still running after `timeoutSec` gives
    /// its timed-out result.
    virtual nlohmann::json route(double timeoutSec, const std::optional<std::string>& typedBundleId,
                                 const std::optional<std::string>& typedSessionId) = 0;
};

/// The context half of one utterance's journal record, filled by the dictation core while the
/// utterance runs and taken once for writing.
/// Queue: any (guarded by lock).
class JournalContext final {
public:
    struct Snapshot {
        bool allowed = false;
        std::optional<std::string> frontBundleId;
        std::optional<std::string> specText;
        std::optional<platform::WallTime> specReadyAt;
        std::optional<bool> specMatched;
        std::optional<std::string> finalText;
        std::optional<std::string> kind;
        std::optional<std::string> typedBundleId;
        std::shared_ptr<JournalRouteCapture> routeCapture;
    };

    JournalContext() = default;
    JournalContext(const JournalContext&) = delete;
    JournalContext& operator=(const JournalContext&) = delete;

    void setAllowed(bool allowed);
    void setFrontBundleId(std::optional<std::string> id);
    void setRouteCapture(std::shared_ptr<JournalRouteCapture> job);
    void recordSpec(std::string text, platform::WallTime at);
    void setSpecMatched(bool matched);
    /// A later call overwrites an earlier one.
    void noteFinal(std::string text, std::string kind, std::optional<std::string> typedBundleId);

    /// The fields on the first call; nullopt on every later one, so an utterance is recorded at
    /// most once however many times it is flushed.
    std::optional<Snapshot> takeOnce();

private:
    std::mutex lock;
    bool flushed = false;
    Snapshot fields;
};

}  // namespace qor
