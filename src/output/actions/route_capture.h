#pragma once

#include "platform/clock/clock.h"
#include "settings/journal_context.h"

#include <nlohmann/json_fwd.hpp>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

/// Where dictated text went when the front application is the terminal: its sessions (id,
/// name, tty and the end of the contents, secrets masked), captured through osascript at the
/// start of an utterance, and the route object the journal stores for it.
/// Queue: any; `captureNow`, `currentSessionId` and `runOsascript` block the caller for at most
/// their time-out.
namespace RouteCapture {

inline constexpr std::string_view kITermBundleID = "com.googlecode.iterm2";
inline constexpr double kCaptureTimeoutSec = 1.5;
inline constexpr std::size_t kTailChars = 450;

/// One terminal session.
/// Queue: a plain value.
struct Candidate {
    std::string id;
    std::string name;
    std::string tty;
    std::string tail;  // the end of its contents, secrets masked
    bool operator==(const Candidate&) const = default;
};

/// The result of one capture.
/// Queue: a plain value.
struct Captured {
    std::vector<Candidate> candidates;  // window, tab, session order
    platform::WallTime capturedAt;      // when the capture began
    std::int64_t captureMs = 0;
    std::optional<std::string> error;   // "iterm-not-running", "timeout", "launch-failed: …", "osascript-…", "unknown"
};

/// Whether an application with the terminal's bundle id runs on the desktop.
bool isItermRunning();
/// Captures every session now; the script is given `timeoutSec`. Never fails: a failure is a
/// result without candidates and with an error.
Captured captureNow(double timeoutSec = kCaptureTimeoutSec);
/// The unique id of the terminal's current session, or nullopt (not running, no answer).
std::optional<std::string> currentSessionId(double timeoutSec);
/// The journal's route object. Only the session that received the text (`typedSessionId`) is
/// kept among the candidates; the other sessions' contents never reach the journal.
nlohmann::json routeJSON(const std::optional<Captured>& captured, const std::optional<std::string>& typedBundleId,
                         const std::optional<std::string>& typedSessionId);
/// The sessions in the capture script's output: records ended by character 30, fields split
/// by character 31; records with fewer than three fields or a blank id are dropped.
std::vector<Candidate> parse(std::string_view output);
/// `text` trimmed, then at most its last `count` characters.
std::string tail(std::string_view text, std::size_t count);
/// Runs `script` with osascript -e; the output (one trailing line feed removed, malformed
/// UTF-8 replaced) or the error text.
std::pair<std::optional<std::string>, std::optional<std::string>> runOsascript(const std::string& script,
                                                                               double timeoutSec);
/// The capture script (one text, lines separated by line feeds).
std::string captureScript();

}  // namespace RouteCapture

/// One asynchronous capture, started at the start of an utterance and attached to its journal
/// context, which asks it for the route when the record is written.
/// Queue: the capture runs on the global utility queue; `wait` blocks its caller (the
/// journal's queue) for at most its time-out, measured on the clock. `lock` guards the result.
class RouteCaptureJob final : public JournalRouteCapture, public std::enable_shared_from_this<RouteCaptureJob> {
public:
    /// A new job whose capture already runs.
    static std::shared_ptr<RouteCaptureJob> start();
    RouteCaptureJob(const RouteCaptureJob&) = delete;
    RouteCaptureJob& operator=(const RouteCaptureJob&) = delete;

    /// The capture's result once it has finished, or, when `timeoutSec` of clock time pass
    /// first, a result without candidates: `capturedAt` now, `captureMs` the time-out and the
    /// error "timeout". A later wait on a finished job returns at once.
    RouteCapture::Captured wait(double timeoutSec);

    // JournalRouteCapture
    std::optional<std::string> currentSessionId(double timeoutSec) override;
    nlohmann::json route(double timeoutSec, const std::optional<std::string>& typedBundleId,
                         const std::optional<std::string>& typedSessionId) override;

private:
    RouteCaptureJob() = default;
    void finish(RouteCapture::Captured captured);
    void expire(std::uint64_t waitId);

    std::mutex lock;
    std::condition_variable changed;
    std::optional<RouteCapture::Captured> result;
    std::uint64_t nextWaitId = 0;
    std::vector<std::uint64_t> expiredWaits;
};

}  // namespace qor
