/*
 * Turns one finished utterance into a line of JSON and appends it to a file chosen by day. A flush
 * takes the context's snapshot on the caller's thread, then hands it with the metric fields to a
 * serial queue. There the terminal route is waited for, the record is built and serialised, and
 * the line is written. Because the queue is serial, a slow route delays the records behind it but
 * their lines do not interleave. Failures end in a log line or a null result passed to the
 * completion, not in an exception from serialisation.
 */
#include "settings/journal.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/text/date_format.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/qor_logger.h"
#include "settings/settings.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <unistd.h>

namespace qor::Journal {

namespace {

constexpr std::string_view kITermBundleId = "com.googlecode.iterm2";
constexpr double kSessionIdTimeoutSec = 1.5;
constexpr double kCaptureWaitSec = 2.0;

nlohmann::json optionalString(const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json optionalTimestamp(const std::optional<platform::WallTime>& value) {
    return value ? nlohmann::json(platform::DateFormat::iso8601(*value)) : nlohmann::json(nullptr);
}

/// Two decimals, halves away from zero (0.125 gives 0.13).
double roundToHundredths(double value) { return std::round(value * 100.0) / 100.0; }

// Blocks when a capture exists: up to 1.5 s for the session id plus 2.0 s for the route, hence the
// 3.5 s bound. It must therefore stay on the journal queue. Without a capture, a known typed
// bundle id gives a placeholder route, and no id at all gives nullopt, which becomes a null
// "route".
std::optional<nlohmann::json> routeFor(const JournalContext::Snapshot& snapshot) {
    if (snapshot.routeCapture) {
        std::optional<std::string> sessionId;
        // The session id is asked for just when the text went into iTerm; for other targets the
        // first wait is skipped and the id stays nullopt.
        if (snapshot.typedBundleId == kITermBundleId) {
            sessionId = snapshot.routeCapture->currentSessionId(kSessionIdTimeoutSec);
        }
        return snapshot.routeCapture->route(kCaptureWaitSec, snapshot.typedBundleId, sessionId);
    }
    if (snapshot.typedBundleId) return uncapturedRoute(*snapshot.typedBundleId);
    return std::nullopt;
}

void writeRecord(const JournalMetricFields& fields, const JournalContext::Snapshot& snapshot,
                 const Completion& completion) {
    const nlohmann::json record = buildRecord(fields, snapshot, routeFor(snapshot));
    std::string line;
    if (record.is_object()) {
        try {
            // The default dump is strict and throws on a string that is not valid UTF-8, so
            // transcript text can make this fail.
            line = record.dump();  // compact; keys sorted by the object type; "/" left as is
        } catch (const nlohmann::json::exception&) {
            line.clear();  // text that is not UTF-8
        }
    }
    // An empty line is the marker for failure, which is why the newline is added after this check.
    if (line.empty()) {
        logLine("학습 기록 직렬화 실패(id=" + std::to_string(fields.id) + ")");
        if (completion) completion(std::nullopt);
        return;
    }
    line += '\n';
    std::optional<std::filesystem::path> url = append(line, fields.startAt, directory());
    if (completion) completion(url);
}

// Returns nullopt so that a failing step can log and leave in one statement.
std::optional<std::filesystem::path> writeFailed(const std::string& description) {
    logLine("학습 기록 쓰기 실패: " + description);
    return std::nullopt;
}

}  // namespace

bool isHarnessArguments(const std::vector<std::string>& arguments) {
    return QorLogger::isHarnessArguments(arguments);
}

void setProcessArguments(const std::vector<std::string>& arguments) {
    QorLogger::setProcessArguments(arguments);
}

bool isHarness() { return QorLogger::isHarnessArguments(QorLogger::processArguments()); }

std::filesystem::path directory() { return directory(isHarness()); }

// Harness runs get a sibling folder, so their records do not mix with the real journal.
std::filesystem::path directory(bool harness) {
    return velmoraConfigDir() / (harness ? "journal-harness" : "journal");
}

const std::shared_ptr<platform::DispatchQueue>& queue() {
    static const std::shared_ptr<platform::DispatchQueue> journalQueue =
        platform::DispatchQueue::serial("velmora.journal");
    return journalQueue;
}

void flush(const std::shared_ptr<JournalContext>& context, JournalMetricFields fields,
           Completion completion) {
    // Taking the snapshot uses up the context even when journaling is not allowed: allowing it
    // afterwards and flushing again still writes nothing.
    std::optional<JournalContext::Snapshot> snapshot = context->takeOnce();
    if (!snapshot || !snapshot->allowed) {
        if (completion) completion(std::nullopt);
        return;
    }
    // The task owns the fields and the snapshot, including a shared reference to the route
    // capture, so the caller may drop the context as soon as this returns.
    queue()->async([fields = std::move(fields), snapshot = std::move(*snapshot),
                    completion = std::move(completion)] {
        writeRecord(fields, snapshot, completion);
    });
}

// Works through descriptors: the configuration folder is opened first, the journal folder inside
// it, then the file inside that. Each descriptor is closed right after its last use and before the
// result is checked, so the failure paths leak none.
std::optional<std::filesystem::path> append(std::string_view bytes, platform::WallTime at,
                                            const std::filesystem::path& dir) {
    // The journal lies in the configuration folder: none is kept in one that is not ours, and
    // the folder and its files are opened in the folder that was judged, never through a link.
    std::string error;
    // A bare relative `dir` such as "journal" has no parent path, so "." stands in for it.
    const int config = ConfigFolder::open(dir.has_parent_path() ? dir.parent_path() : std::filesystem::path("."), &error);
    // A refusal that leaves `error` empty returns nullopt without logging; one with a reason is
    // logged.
    if (config < 0) return error.empty() ? std::nullopt : writeFailed(error);
    // The folder holds what the user said: owner only, also when it existed with wider modes.
    const int journal = platform::FileSystem::openPrivateSubfolder(config, dir, 0700, &error);
    ::close(config);
    if (journal < 0) return writeFailed(error);

    // The name follows the time passed in, which for a flush is the utterance's start: one begun
    // at 23:59 and finished at 00:01 lands in the earlier day's file.
    const std::filesystem::path file = dir / fileName(at);
    // Owner only, also for a daily file that existed with wider modes; a record cut short by a
    // full disk is taken back, so the next one starts on a line of its own.
    const bool appended = platform::FileSystem::appendRecordIn(journal, file, bytes, 0600, &error);
    ::close(journal);
    if (!appended) return writeFailed(error);
    return file;
}

std::string fileName(platform::WallTime date, std::string_view timeZone) {
    return platform::DateFormat::format(date, "yyyy-MM-dd", timeZone) + ".jsonl";
}

// The order of the tests decides overlaps: a command with no final text is "command", and a
// filtered utterance with empty text is "empty", not "filtered".
std::string resolveKind(const std::optional<std::string>& kind, const JournalMetricFields& fields,
                        const std::optional<std::string>& finalText) {
    if (kind) return *kind;
    if (fields.command) return "command";
    if (!finalText || finalText->empty()) return "empty";
    if (fields.filtered) return "filtered";
    return "dictation";
}

// Missing values are written as null instead of being dropped, so every record has the same keys.
// The command's text and `committedChars` are not stored; the command shows up through "kind" at
// most.
nlohmann::json buildRecord(const JournalMetricFields& fields,
                           const JournalContext::Snapshot& snapshot,
                           const std::optional<nlohmann::json>& route) {
    nlohmann::json record = nlohmann::json::object();
    record["v"] = 1;
    record["id"] = fields.id;
    record["startAt"] = platform::DateFormat::iso8601(fields.startAt);
    record["specReadyAt"] = optionalTimestamp(snapshot.specReadyAt);
    record["vadEndAt"] = optionalTimestamp(fields.vadEndAt);
    record["finalAt"] = optionalTimestamp(fields.finalAt);
    record["specText"] = optionalString(snapshot.specText);
    record["specMatched"] =
        snapshot.specMatched ? nlohmann::json(*snapshot.specMatched) : nlohmann::json(nullptr);
    record["finalText"] = optionalString(snapshot.finalText);
    record["kind"] = resolveKind(snapshot.kind, fields, snapshot.finalText);
    record["engine"] = fields.engine;
    // Rounded before storing, so 1.239 s is written as 1.24.
    record["durSec"] =
        fields.durSec ? nlohmann::json(roundToHundredths(*fields.durSec)) : nlohmann::json(nullptr);
    record["frontBundleId"] = optionalString(snapshot.frontBundleId);
    record["autoEnter"] = fields.autoEnter;
    record["route"] = route ? *route : nlohmann::json(nullptr);
    return record;
}

// The list of key and value pairs becomes a JSON object; "candidates" is an explicit empty array,
// so readers can iterate it without a null check.
nlohmann::json uncapturedRoute(const std::string& typedBundleId) {
    return nlohmann::json{
        {"candidates", nlohmann::json::array()},
        {"capturedAt", nullptr},
        {"captureMs", nullptr},
        {"typedBundleId", typedBundleId},
        {"typedSessionId", nullptr},
        {"error", "not-captured"},
    };
}

}  // namespace qor::Journal
