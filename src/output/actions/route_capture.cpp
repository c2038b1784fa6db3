#include "output/actions/route_capture.h"

#include "output/actions/external_tools.h"
#include "output/actions/secret_redactor.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/date_format.h"
#include "platform/text/text.h"
#include "settings/journal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace qor {

namespace RouteCapture {

namespace {

constexpr char kRecordSeparator = '\x1e';
constexpr char kUnitSeparator = '\x1f';
constexpr std::size_t kStandardErrorChars = 160;

std::int64_t millisecondsOf(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1000.0)); }

std::vector<std::string_view> split(std::string_view text, char separator, std::size_t maxFields) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < maxFields) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) break;
        fields.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    fields.push_back(text);
    return fields;
}

}  // namespace

bool isItermRunning() {
    const auto running = platform::Desktop::current().workspace().runningApplications();
    return std::any_of(running.begin(), running.end(),
                       [](const platform::RunningApplication& app) { return app.bundleID == kITermBundleID; });
}

std::string captureScript() {
    return "tell application id \"com.googlecode.iterm2\"\n"
           "    set ids to unique id of every session of every tab of every window\n"
           "    set nms to name of every session of every tab of every window\n"
           "    set tys to tty of every session of every tab of every window\n"
           "    set cts to contents of every session of every tab of every window\n"
           "end tell\n"
           "set RS to (character id 30)\n"
           "set US to (character id 31)\n"
           "set out to \"\"\n"
           "repeat with w from 1 to count of ids\n"
           "    repeat with t from 1 to count of item w of ids\n"
           "        repeat with s from 1 to count of item t of item w of ids\n"
           "            set c to item s of item t of item w of cts\n"
           "            if c is missing value then set c to \"\"\n"
           "            set c to c as text\n"
           "            if (length of c) > 2000 then set c to text -2000 thru -1 of c\n"
           "            set out to out & (item s of item t of item w of ids) & US & (item s of item t of item w of nms)"
           " & US & (item s of item t of item w of tys) & US & c & RS\n"
           "        end repeat\n"
           "    end repeat\n"
           "end repeat\n"
           "return out";
}

Captured captureNow(double timeoutSec) {
    Captured captured;
    captured.capturedAt = platform::wallNow();
    const double started = platform::uptime();
    if (!isItermRunning()) {
        captured.error = "iterm-not-running";
        return captured;
    }
    auto [output, error] = runOsascript(captureScript(), timeoutSec);
    captured.captureMs = millisecondsOf(platform::uptime() - started);
    if (output) {
        captured.candidates = parse(*output);
    } else {
        captured.error = error ? std::move(*error) : std::string("unknown");
    }
    return captured;
}

std::optional<std::string> currentSessionId(double timeoutSec) {
    if (!isItermRunning()) return std::nullopt;
    const auto [output, error] = runOsascript(
        "tell application id \"com.googlecode.iterm2\" to return unique id of current session of current window",
        timeoutSec);
    if (!output) return std::nullopt;
    std::string id = platform::Text::trim(*output);
    if (id.empty()) return std::nullopt;
    return id;
}

nlohmann::json routeJSON(const std::optional<Captured>& captured, const std::optional<std::string>& typedBundleId,
                         const std::optional<std::string>& typedSessionId) {
    const auto orNull = [](const std::optional<std::string>& value) {
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    };
    if (!captured) {
        nlohmann::json route = Journal::uncapturedRoute(typedBundleId.value_or(std::string()));
        route["typedBundleId"] = orNull(typedBundleId);
        route["typedSessionId"] = orNull(typedSessionId);
        return route;
    }
    nlohmann::json candidates = nlohmann::json::array();
    for (const Candidate& candidate : captured->candidates) {
        // Only the session that received the text belongs in the journal.
        if (!typedSessionId || candidate.id != *typedSessionId) continue;
        candidates.push_back(
            {{"id", candidate.id}, {"name", candidate.name}, {"tty", candidate.tty}, {"tail", candidate.tail}});
    }
    nlohmann::json route{
        {"candidates", std::move(candidates)},
        {"capturedAt", platform::DateFormat::iso8601(captured->capturedAt)},
        {"captureMs", captured->captureMs},
        {"typedBundleId", orNull(typedBundleId)},
        {"typedSessionId", orNull(typedSessionId)},
    };
    if (captured->error) route["error"] = *captured->error;
    return route;
}

std::vector<Candidate> parse(std::string_view output) {
    std::vector<Candidate> candidates;
    for (const std::string_view record : split(output, kRecordSeparator, std::string_view::npos)) {
        if (record.empty()) continue;
        const auto fields = split(record, kUnitSeparator, 4);
        if (fields.size() < 3) continue;
        std::string id = platform::Text::trim(fields[0]);
        if (id.empty()) continue;
        const std::string_view contents = fields.size() > 3 ? fields[3] : std::string_view();
        candidates.push_back({std::move(id), std::string(fields[1]), std::string(fields[2]),
                              tail(SecretRedactor::redact(contents), kTailChars)});
    }
    return candidates;
}

std::string tail(std::string_view text, std::size_t count) {
    const std::string trimmed = platform::Text::trim(text);
    if (platform::Text::graphemeCount(trimmed) <= count) return trimmed;
    return platform::Text::graphemeSuffix(trimmed, count);
}

std::pair<std::optional<std::string>, std::optional<std::string>> runOsascript(const std::string& script,
                                                                               double timeoutSec) {
    const auto result = runTool(ExternalTools::shared().osascript, {"-e", script}, timeoutSec);
    if (!result || !result->launched) return {std::nullopt, "launch-failed: " + launchFailure(result)};
    if (result->timedOut) return {std::nullopt, std::string("timeout")};
    if (result->exitStatus != 0) {
        const std::string message =
            platform::Text::graphemePrefix(platform::Text::trim(result->standardError), kStandardErrorChars);
        return {std::nullopt, "osascript-" + std::to_string(result->exitStatus) + ": " + message};
    }
    std::string output = platform::Text::fromUtf32(platform::Text::toUtf32(result->standardOutput));
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return {std::move(output), std::nullopt};
}

}  // namespace RouteCapture

// ---- The job ----

std::shared_ptr<RouteCaptureJob> RouteCaptureJob::start() {
    std::shared_ptr<RouteCaptureJob> job(new RouteCaptureJob());
    platform::DispatchQueue::global(platform::QoS::utility).async(
        [job] { job->finish(RouteCapture::captureNow(RouteCapture::kCaptureTimeoutSec)); });
    return job;
}

void RouteCaptureJob::finish(RouteCapture::Captured captured) {
    {
        std::lock_guard guard(lock);
        result = std::move(captured);
    }
    changed.notify_all();
}

void RouteCaptureJob::expire(std::uint64_t waitId) {
    {
        std::lock_guard guard(lock);
        expiredWaits.push_back(waitId);
    }
    changed.notify_all();
}

RouteCapture::Captured RouteCaptureJob::wait(double timeoutSec) {
    std::unique_lock guard(lock);
    if (!result && timeoutSec > 0) {
        const std::uint64_t waitId = ++nextWaitId;
        guard.unlock();
        // The deadline is a clock timer, so a manual clock in tests decides when it passes.
        platform::Clock& clock = platform::Clock::current();
        const auto timer = clock.schedule(clock.uptime() + timeoutSec, [weak = weak_from_this(), waitId] {
            if (auto self = weak.lock()) self->expire(waitId);
        });
        guard.lock();
        changed.wait(guard, [this, waitId] {
            return result || std::find(expiredWaits.begin(), expiredWaits.end(), waitId) != expiredWaits.end();
        });
        std::erase(expiredWaits, waitId);
        guard.unlock();
        clock.cancel(timer);
        guard.lock();
    }
    if (result) return *result;
    guard.unlock();
    RouteCapture::Captured timedOut;
    timedOut.capturedAt = platform::wallNow();
    timedOut.captureMs = RouteCapture::millisecondsOf(timeoutSec);
    timedOut.error = "timeout";
    return timedOut;
}

std::optional<std::string> RouteCaptureJob::currentSessionId(double timeoutSec) {
    return RouteCapture::currentSessionId(timeoutSec);
}

nlohmann::json RouteCaptureJob::route(double timeoutSec, const std::optional<std::string>& typedBundleId,
                                      const std::optional<std::string>& typedSessionId) {
    return RouteCapture::routeJSON(wait(timeoutSec), typedBundleId, typedSessionId);
}

}  // namespace qor
